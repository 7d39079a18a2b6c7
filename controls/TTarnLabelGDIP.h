// A label drawn anti-aliased with an optional soft shadow and a text alpha, for headings that
// sit on the skin's pictures.
#pragma once

#include <QColor>
#include <QLabel>

// paintEvent replaces QLabel's drawing, so a pixmap or frame set on the label is not shown. Only
// text(), font, alignment, word wrap and margin are used.
class TTarnLabelGDIP : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor)
    Q_PROPERTY(int shadowOffset READ shadowOffset WRITE setShadowOffset)
    Q_PROPERTY(bool shadowVisible READ shadowVisible WRITE setShadowVisible)
    Q_PROPERTY(int textAlpha READ textAlpha WRITE setTextAlpha)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
public:
    explicit TTarnLabelGDIP(QWidget* parent = nullptr);

    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);
    int shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(int offset);
    bool shadowVisible() const { return m_shadowVisible; }
    void setShadowVisible(bool visible);
    int textAlpha() const { return m_textAlpha; }
    void setTextAlpha(int alpha);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Drawn the offset down and to the right of the text, before the text, so the text covers it.
    QColor m_shadowColor = QColor(0, 0, 0, 110);
    QColor m_textColor = Qt::white;
    int m_shadowOffset = 1;
    // Ranges from 0 to 255, clamped by setTextAlpha, and multiplies the text colour's own alpha.
    // For example, 128 on an opaque colour gives 255*128/255 = 128.
    int m_textAlpha = 255;
    // The shadow is also skipped when shadowOffset is 0, because it would sit exactly under the
    // text.
    bool m_shadowVisible = true;
};
