/*
 * Keeps three pictures for a button and draws the one the mouse state picks, stretched over the
 * whole widget. Enter, leave, press and release events switch the shown picture through
 * showPicture, which repaints only on a change. Focus events record whether the focus came from
 * the keyboard, and painting adds a dashed rounded frame only then. Every mouse-driven switch is
 * skipped while the button is disabled, so a picture set from outside stays.
 */
#include "TCorvexMouseImage3State.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TCorvexMouseImage3State::TCorvexMouseImage3State(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TCorvexMouseImage3State::setPictures(const QPixmap& normal, const QPixmap& hover, const QPixmap& active)
{
    m_normal = normal;
    // An empty hover or pressed picture falls back to the normal one.
    m_hover = hover.isNull() ? normal : hover;
    m_active = active.isNull() ? normal : active;
    // The button takes the normal picture's size in device-independent pixels: a picture of 200 by
    // 120 pixels at device pixel ratio 2 gives a 100 by 60 button.
    if (!m_normal.isNull())
        resize(m_normal.deviceIndependentSize().toSize());
    updateGeometry();
    update();
}

const QPixmap& TCorvexMouseImage3State::picture(Picture which) const
{
    switch (which) {
    case Picture::Hover:
        return m_hover;
    case Picture::Active:
        return m_active;
    case Picture::Normal:
        break;
    }
    return m_normal;
}

void TCorvexMouseImage3State::showPicture(Picture which)
{
    // Asking for the picture already shown costs no repaint.
    if (m_shown == which)
        return;
    m_shown = which;
    update();
}

void TCorvexMouseImage3State::setCaption(const QString& caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    setToolTip(caption);
}

QSize TCorvexMouseImage3State::sizeHint() const
{
    return m_normal.isNull() ? QSize(100, 60) : m_normal.deviceIndependentSize().toSize();
}

void TCorvexMouseImage3State::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap& shown = picture(m_shown);
    if (!shown.isNull())
        painter.drawPixmap(rect(), shown);
    if (hasFocus() && m_keyboardFocus) {
        // Keyboard users need to see where they are; the pictures carry no focus look of their own.
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(255, 255, 255, 200), 1.5, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 5, 5);
    }
}

void TCorvexMouseImage3State::enterEvent(QEnterEvent* event)
{
    // A disabled button keeps the picture it was given, such as the current page's Active one.
    if (isEnabled())
        showPicture(Picture::Hover);
    QAbstractButton::enterEvent(event);
}

void TCorvexMouseImage3State::leaveEvent(QEvent* event)
{
    if (isEnabled())
        showPicture(Picture::Normal);
    QAbstractButton::leaveEvent(event);
}

void TCorvexMouseImage3State::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton)
        showPicture(Picture::Active);
    QAbstractButton::mousePressEvent(event);
}

void TCorvexMouseImage3State::mouseReleaseEvent(QMouseEvent* event)
{
    // The click may disable this button (it became the current page); then it keeps its picture.
    const bool inside = rect().contains(event->position().toPoint());
    QAbstractButton::mouseReleaseEvent(event);
    // Hover only if the release was over the button; pressing, dragging off and releasing goes
    // back to Normal.
    if (isEnabled())
        showPicture(inside ? Picture::Hover : Picture::Normal);
}

void TCorvexMouseImage3State::focusInEvent(QFocusEvent* event)
{
    // Only keyboard users need the focus mark; a window that just opened does not show it.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void TCorvexMouseImage3State::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void TCorvexMouseImage3State::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // Enabling or disabling switches no picture by itself, so a repaint is asked for here.
    if (event->type() == QEvent::EnabledChange)
        update();
}
