/*
 * Paints the panel's rounded, gradient-filled background from five properties. Each setter stores
 * its value and calls update(), so a change shows on the next paint and the setters can be called
 * in any order. paintEvent rebuilds the gradient from the current rectangle every time, so a
 * resize needs no extra step.
 */
#include "TTarnGradientPanel.h"

#include <QLinearGradient>
#include <QPainter>

TTarnGradientPanel::TTarnGradientPanel(QWidget* parent) : QFrame(parent)
{
}

void TTarnGradientPanel::setColorFrom(const QColor& color)
{
    m_from = color;
    update();
}

void TTarnGradientPanel::setColorTo(const QColor& color)
{
    m_to = color;
    update();
}

void TTarnGradientPanel::setBorderColor(const QColor& color)
{
    m_border = color;
    update();
}

void TTarnGradientPanel::setHorizontal(bool horizontal)
{
    m_horizontal = horizontal;
    update();
}

void TTarnGradientPanel::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void TTarnGradientPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel antialiased border on whole pixels instead of cutting
    // it at the widget's edge.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(area.topLeft(), m_horizontal ? area.topRight() : area.bottomLeft());
    gradient.setColorAt(0, m_from);
    gradient.setColorAt(1, m_to);
    painter.setBrush(gradient);
    // An invalid or fully transparent border colour draws no outline at all.
    painter.setPen(m_border.isValid() && m_border.alpha() > 0 ? QPen(m_border, 1) : Qt::NoPen);
    painter.drawRoundedRect(area, m_radius, m_radius);
}
