// A picture button with three pictures: normal, under the mouse, and pressed. The page tabs of
// the main window are made of it; a disabled one ignores the mouse and keeps its picture.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class TCorvexMouseImage3State : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    enum class Picture
    {
        Normal,
        Hover,
        Active
    };

    explicit TCorvexMouseImage3State(QWidget* parent = nullptr);

    void setPictures(const QPixmap& normal, const QPixmap& hover, const QPixmap& active);
    const QPixmap& picture(Picture which) const;
    // Shows one of the three pictures whatever the mouse does (the current page's tab).
    void showPicture(Picture which);
    Picture shownPicture() const { return m_shown; }

    // The caption is not drawn (the picture carries it); it names the button for screen readers.
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // Whether the focus came by keyboard (it then shows its focus mark).
    bool hasKeyboardFocus() const { return hasFocus() && m_keyboardFocus; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPixmap m_normal, m_hover, m_active;
    Picture m_shown = Picture::Normal;
    QString m_caption;
    bool m_keyboardFocus = false;
};
