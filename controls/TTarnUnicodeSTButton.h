// A flat button that reads like a link: an optional glyph, its text, and a "hot" look
// (underlined, hot colour) while the mouse is over it or it has the keyboard focus.
#pragma once

#include <QColor>
#include <QPushButton>

class TTarnUnicodeSTButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor hotColor READ hotColor WRITE setHotColor)
public:
    explicit TTarnUnicodeSTButton(QWidget* parent = nullptr);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor hotColor() const { return m_hotColor; }
    void setHotColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool isHot() const;
    QColor m_textColor = QColor(0x1d, 0x4f, 0x91);
    QColor m_hotColor = QColor(0xe0, 0x6c, 0x00);
};
