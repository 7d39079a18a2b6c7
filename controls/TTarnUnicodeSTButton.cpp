/*
 * Paints a flat push button as a link: an optional icon at the left, then single-line text. While
 * the enabled button is under the mouse or has focus, the text is underlined and drawn in the hot
 * colour. event() repaints on hover enter and leave, because underMouse() changes without any
 * other repaint. sizeHint adds the same 4-pixel insets and icon gap that paintEvent uses, so the
 * two must change together.
 */
#include "TTarnUnicodeSTButton.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr int kGap = 6;
}

TTarnUnicodeSTButton::TTarnUnicodeSTButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setIconSize(QSize(16, 16));
}

void TTarnUnicodeSTButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void TTarnUnicodeSTButton::setHotColor(const QColor& color)
{
    m_hotColor = color;
    update();
}

bool TTarnUnicodeSTButton::isHot() const
{
    // A disabled button never looks hot, even when it has focus or sits under the mouse.
    return isEnabled() && (underMouse() || hasFocus());
}

QSize TTarnUnicodeSTButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The 8 covers the 4-pixel inset paintEvent leaves on each side. With text 40 wide and a 16x16
    // icon the width is 40 + 8 + 16 + 6 = 70.
    int width = metrics.horizontalAdvance(text()) + 8;
    int height = metrics.height() + 6;
    if (!icon().isNull()) {
        width += iconSize().width() + kGap;
        height = qMax(height, iconSize().height() + 4);
    }
    return {width, height};
}

bool TTarnUnicodeSTButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        // These events arrive because the constructor sets WA_Hover; the repaint picks up the
        // changed underMouse().
        update();
        break;
    default:
        break;
    }
    return QPushButton::event(event);
}

void TTarnUnicodeSTButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRect area = rect().adjusted(4, 0, -4, 0);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QRect glyph(area.left(), (height() - size.height()) / 2, size.width(), size.height());
        icon().paint(&painter, glyph, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // The text starts one gap to the right of the glyph. With a 16-pixel icon at x 4, it
        // starts at 4 + 16 + 6 = 26.
        area.setLeft(glyph.right() + 1 + kGap);
    }
    QFont shown = font();
    const bool hot = isHot();
    shown.setUnderline(hot);
    painter.setFont(shown);
    painter.setPen(!isEnabled() ? palette().color(QPalette::Disabled, QPalette::WindowText)
                   : hot        ? m_hotColor
                                : m_textColor);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}
