#include "TTarnLabelGDIP.h"

#include <QPainter>

TTarnLabelGDIP::TTarnLabelGDIP(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The label paints its text as it is; QLabel must not read it as markup either, or it would
    // lay out (and load) whatever a translated text names.
    setTextFormat(Qt::PlainText);
}

void TTarnLabelGDIP::setShadowColor(const QColor& color)
{
    m_shadowColor = color;
    update();
}

void TTarnLabelGDIP::setShadowOffset(int offset)
{
    m_shadowOffset = offset;
    update();
}

void TTarnLabelGDIP::setShadowVisible(bool visible)
{
    m_shadowVisible = visible;
    update();
}

void TTarnLabelGDIP::setTextAlpha(int alpha)
{
    m_textAlpha = qBound(0, alpha, 255);
    update();
}

void TTarnLabelGDIP::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void TTarnLabelGDIP::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    if (m_shadowVisible && m_shadowOffset != 0) {
        painter.setPen(m_shadowColor);
        painter.drawText(area.translated(m_shadowOffset, m_shadowOffset), flags, text());
    }
    QColor front = m_textColor;
    front.setAlpha(front.alpha() * m_textAlpha / 255);
    painter.setPen(front);
    painter.drawText(area, flags, text());
}
