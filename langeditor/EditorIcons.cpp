/*
 * Paints the item list's status badges and the editor's window icon with QPainter at run time.
 * badge draws a shaded disc with either a tick or an exclamation mark, and sign draws a red
 * triangle or a blue disc with a circular arrow. makeIcon and makeSign render one of these at five
 * sizes and put the same pixmap into both the Normal and Selected modes. Each public function
 * builds its icon once, in a function-local static, and returns it on every call.
 */
#include "EditorIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn once per size; QIcon picks the nearest for the list's icon size and the screen.
QPixmap badge(int size, const QColor& fill, const QColor& rim, bool tick)
{
    QPixmap pm(size, size);
    // The transparent fill lets the row's background show in the corners outside the shape.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The disc is inset by 8% on each side so the rim pen is not clipped; at size 16 it spans 1.28
    // to 14.72.
    const QRectF circle(s * 0.08, s * 0.08, s * 0.84, s * 0.84);
    // The gradient's centre is moved up and to the left, with the lighter colour there as a
    // highlight. At 32 px it sits at (11.2, 9.6) with a radius of 19.2.
    QRadialGradient grad(circle.center() - QPointF(s * 0.15, s * 0.2), s * 0.6);
    grad.setColorAt(0, fill.lighter(135));
    grad.setColorAt(1, fill);
    // The rim is s/16 wide but never under 1 px: 1 px at 16, 3 px at 48.
    p.setPen(QPen(rim, qMax<qreal>(1.0, s / 16.0)));
    p.setBrush(grad);
    p.drawEllipse(circle);

    // The white strokes are s/8 wide: 2 px at 16, 6 px at 48.
    p.setPen(QPen(Qt::white, s / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (tick) {
        QPainterPath path;
        path.moveTo(s * 0.29, s * 0.52);
        path.lineTo(s * 0.44, s * 0.67);
        path.lineTo(s * 0.72, s * 0.35);
        p.drawPath(path);
    } else {
        // The exclamation mark is a stroke from 27% to 56% of the height, with a dot at 72%.
        p.drawLine(QPointF(s * 0.5, s * 0.27), QPointF(s * 0.5, s * 0.56));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s * 0.5, s * 0.72), s * 0.07, s * 0.07);
    }
    return pm;
}

// A warning triangle with an exclamation mark, or a round badge with a circular arrow: shapes
// that differ from the round "done" and "missing" badges beyond their colour.
QPixmap sign(int size, bool triangle)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    if (triangle) {
        QPainterPath path;
        // The apex sits near the top and the base near the bottom, so the triangle fills most of
        // the square.
        path.moveTo(s * 0.5, s * 0.06);
        path.lineTo(s * 0.96, s * 0.9);
        path.lineTo(s * 0.04, s * 0.9);
        path.closeSubpath();
        p.setPen(QPen(QColor(0xa3, 0x1f, 0x1a), qMax<qreal>(1.0, s / 16.0), Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.setBrush(QColor(0xd6, 0x3a, 0x2f));
        p.drawPath(path);
        p.setPen(QPen(Qt::white, s / 8.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.5, s * 0.36), QPointF(s * 0.5, s * 0.6));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s * 0.5, s * 0.75), s * 0.065, s * 0.065);
    } else {
        const QRectF circle(s * 0.08, s * 0.08, s * 0.84, s * 0.84);
        p.setPen(QPen(QColor(0x1f, 0x4f, 0x8f), qMax<qreal>(1.0, s / 16.0)));
        p.setBrush(QColor(0x3b, 0x78, 0xc9));
        p.drawEllipse(circle);
        const QRectF arc(s * 0.27, s * 0.27, s * 0.46, s * 0.46);
        p.setPen(QPen(Qt::white, s / 9.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 90° and spanning 270° runs from twelve o'clock round to three, leaving the
        // upper-right quarter open.
        p.drawArc(arc, 90 * 16, 270 * 16);
        // The arrow head at the arc's open end (the top).
        QPainterPath head;
        // The head is centred on the arc's top point (y 0.27) and points right, along the arc's
        // open end.
        head.moveTo(s * 0.5, s * 0.15);
        head.lineTo(s * 0.66, s * 0.27);
        head.lineTo(s * 0.5, s * 0.39);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(head);
    }
    return pm;
}

QIcon makeSign(bool triangle)
{
    QIcon icon;
    // Five sizes let QIcon pick the nearest one for the list's icon size and the screen's scale.
    for (int size : {16, 20, 24, 32, 48}) {
        const QPixmap pm = sign(size, triangle);
        icon.addPixmap(pm, QIcon::Normal);
        icon.addPixmap(pm, QIcon::Selected);
    }
    return icon;
}

QIcon makeIcon(const QColor& fill, const QColor& rim, bool tick)
{
    QIcon icon;
    // The same picture on a selected row: the style's tinting would wash the colours out.
    for (int size : {16, 20, 24, 32, 48}) {
        const QPixmap pm = badge(size, fill, rim, tick);
        icon.addPixmap(pm, QIcon::Normal);
        icon.addPixmap(pm, QIcon::Selected);
    }
    return icon;
}

} // namespace

namespace editor_icons {

QIcon doneIcon()
{
    // The static is built on the first call only; every later call returns the same icon.
    static const QIcon icon = makeIcon(QColor(0x3c, 0x9a, 0x48), QColor(0x25, 0x6b, 0x2f), true);
    return icon;
}

QIcon missingIcon()
{
    static const QIcon icon = makeIcon(QColor(0xe0, 0x7b, 0x22), QColor(0xa8, 0x55, 0x10), false);
    return icon;
}

QIcon problemIcon()
{
    static const QIcon icon = makeSign(true);
    return icon;
}

QIcon reviewIcon()
{
    static const QIcon icon = makeSign(false);
    return icon;
}

QIcon programIcon()
{
    // An immediately invoked lambda lets the drawing loop run once, as the static's initializer.
    static const QIcon icon = [] {
        QIcon result;
        for (int size : {16, 32, 48, 64}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            const qreal s = size;
            // Two overlapping speech bubbles: one language, then another.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x2d, 0x6c, 0xb5));
            p.drawRoundedRect(QRectF(s * 0.04, s * 0.08, s * 0.62, s * 0.48), s * 0.1, s * 0.1);
            p.setBrush(QColor(0x3c, 0x9a, 0x48));
            // The green bubble is drawn second, so it covers the lower right of the blue one.
            p.drawRoundedRect(QRectF(s * 0.34, s * 0.40, s * 0.62, s * 0.48), s * 0.1, s * 0.1);
            QFont f;
            // The letter size is 30% of the icon but at least 6 px: 16 px gives 6 rather than 4.8,
            // and 64 px gives 19.
            f.setPixelSize(qMax(6, int(s * 0.3)));
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(s * 0.04, s * 0.08, s * 0.62, s * 0.48), Qt::AlignCenter, QStringLiteral("A"));
            p.drawText(QRectF(s * 0.34, s * 0.40, s * 0.62, s * 0.48), Qt::AlignCenter, QStringLiteral("Ä"));
            // The painter is ended before the pixmap is added, so the added pixmap holds the
            // finished drawing.
            p.end();
            // Only the Normal mode is added here, unlike the list badges.
            result.addPixmap(pm);
        }
        return result;
    }();
    return icon;
}

} // namespace editor_icons
