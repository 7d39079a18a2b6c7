/*
 * Draws the program's icons and verdict pictures with QPainter at any pixel size, using fixed
 * grids and one shared palette. canvas makes each transparent pixmap and scales its painter. Each
 * drawing function then paints, ends the painter and returns the pixmap. ActionIcons and RowIcons
 * return their pictures in a fixed order. VerdictPicture draws a shield whose colour and mark
 * follow the verdict, and DetailsPicture reuses the info drawing in another colour.
 */
#include "HostsPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace hosts_pictures {
namespace {

const QColor kNavy(0x17, 0x35, 0x55);
const QColor kBlue(0x15, 0x86, 0xbd);
const QColor kCyan(0x3c, 0xc4, 0xea);
const QColor kOrange(0xf5, 0x9e, 0x2e);
const QColor kRed(0xd2, 0x3b, 0x2f);
const QColor kGreen(0x2f, 0xa3, 0x4f);
const QColor kGrey(0x8a, 0x9b, 0xad);

// Every picture is drawn on a 16 x 16 (or 48 x 48) grid scaled to the requested size.
QPixmap canvas(int size, qreal grid, QPainter& painter, QPixmap& pixmap)
{
    // The callers here don't use the returned copy; they draw on the pixmap they passed in. The
    // painter stays active until the caller ends it.
    pixmap = QPixmap(size, size);
    pixmap.fill(Qt::transparent);
    painter.begin(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Grid units become pixels. Size 32 on the 16 grid scales by 2, so a rectangle starting at 1
    // with width 14 covers pixels 2 to 30.
    painter.scale(size / grid, size / grid);
    return pixmap;
}

QPixmap info(int size, const QColor& colour)
{
    QPixmap pixmap;
    QPainter p;
    canvas(size, 16, p, pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // A filled disc with a white dot and a white bar forms an "i".
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 4.8), 1.3, 1.3);
    p.drawRoundedRect(QRectF(6.9, 7, 2.2, 5.6), 1, 1);
    p.end();
    return pixmap;
}

QPixmap magnifier(int size)
{
    QPixmap pixmap;
    QPainter p;
    canvas(size, 16, p, pixmap);
    p.setPen(QPen(kOrange, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens so the lens covers its inner end. The lens fill is cyan
    // at 110 of 255 opacity.
    p.drawLine(QPointF(10, 10), QPointF(14.2, 14.2));
    p.setPen(QPen(Qt::white, 1.8));
    p.setBrush(QColor(0x3c, 0xc4, 0xea, 110));
    p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
    p.end();
    return pixmap;
}

QPixmap sheet(int size)
{
    QPixmap pixmap;
    QPainter p;
    canvas(size, 16, p, pixmap);
    p.setPen(QPen(kNavy, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
    p.setPen(QPen(kBlue, 1.4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(4.8, 4.5 + 2.6 * i), QPointF(i % 2 ? 9.5 : 11.2, 4.5 + 2.6 * i));
    p.end();
    return pixmap;
}

QPixmap restore(int size)
{
    QPixmap pixmap;
    QPainter p;
    canvas(size, 16, p, pixmap);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kCyan, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree. The arc starts at 100 degrees and runs 280,
    // leaving an 80-degree gap near the top, where the arrowhead sits.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(7.8, 0.2);
    head.lineTo(7.8, 5.6);
    head.lineTo(4.0, 2.9);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kCyan);
    p.drawPath(head);
    p.setBrush(kOrange);
    p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
    p.end();
    return pixmap;
}

} // namespace

QList<QPixmap> ActionIcons(int size)
{
    // The order info, magnifier, sheet, restore is the only way to tell the pictures apart in the
    // list.
    return {info(size, kCyan), magnifier(size), sheet(size), restore(size)};
}

QList<QPixmap> RowIcons(int size)
{
    // The icons are appended in the order of HostsLineKind (comment, filter, redirect), since
    // HostsListModel::icon picks one by the kind's value.
    QList<QPixmap> icons;
    {
        // comment: a grey hash
        QPixmap pixmap;
        QPainter p;
        canvas(size, 16, p, pixmap);
        p.setPen(QPen(kGrey, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 3), QPointF(5, 13));
        p.drawLine(QPointF(11, 3), QPointF(10, 13));
        p.drawLine(QPointF(3, 6.5), QPointF(13.5, 6.5));
        p.drawLine(QPointF(2.5, 10), QPointF(13, 10));
        p.end();
        icons.append(pixmap);
    }
    {
        // filter: a stop sign, the name goes nowhere
        QPixmap pixmap;
        QPainter p;
        canvas(size, 16, p, pixmap);
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4, 7, 8, 2.2), 1, 1);
        p.end();
        icons.append(pixmap);
    }
    {
        // redirect: an arrow bent away, in red
        QPixmap pixmap;
        QPainter p;
        canvas(size, 16, p, pixmap);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(4, 12);
        path.lineTo(4, 8);
        path.quadTo(4, 5, 7, 5);
        path.lineTo(11.5, 5);
        p.drawPath(path);
        p.drawLine(QPointF(9, 2.6), QPointF(11.6, 5));
        p.drawLine(QPointF(9, 7.4), QPointF(11.6, 5));
        p.end();
        icons.append(pixmap);
    }
    return icons;
}

QPixmap VerdictPicture(Verdict verdict, int size)
{
    QPixmap pixmap;
    QPainter p;
    // This picture uses the finer 48 grid: size 64 scales by 64/48, about 1.33.
    canvas(size, 48, p, pixmap);
    // a shield in the verdict's colour
    QPainterPath shield;
    shield.moveTo(24, 3);
    shield.cubicTo(31, 7, 37, 8, 42, 8);
    shield.cubicTo(42, 26, 36, 38, 24, 45);
    shield.cubicTo(12, 38, 6, 26, 6, 8);
    shield.cubicTo(11, 8, 17, 7, 24, 3);
    // Only Ok and Warning have their own colours; Redirects falls to red.
    const QColor colour = verdict == Verdict::Ok ? kGreen : verdict == Verdict::Warning ? kOrange : kRed;
    // The gradient is in grid units and runs from the shield's top at 3 to its tip at 45, lighter
    // above and darker below.
    QLinearGradient fill(0, 3, 0, 45);
    fill.setColorAt(0, colour.lighter(125));
    fill.setColorAt(1, colour.darker(110));
    p.setPen(QPen(colour.darker(140), 1.5));
    p.setBrush(fill);
    p.drawPath(shield);
    // Each mark below is a thick, white, round-capped stroke drawn over the shield.
    p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (verdict) {
    case Verdict::Ok:
        p.drawPolyline(QPolygonF({QPointF(15, 24), QPointF(21.5, 31), QPointF(33, 17)}));
        break;
    case Verdict::Warning:
        p.drawLine(QPointF(24, 14), QPointF(24, 27));
        // The pen is dropped so the dot is a plain filled circle, without the 4.5-wide outline.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(24, 34), 2.8, 2.8);
        break;
    case Verdict::Redirects: {
        QPainterPath arrow;
        arrow.moveTo(15, 34);
        arrow.lineTo(15, 25);
        arrow.quadTo(15, 19, 21, 19);
        arrow.lineTo(32, 19);
        p.drawPath(arrow);
        p.drawPolyline(QPolygonF({QPointF(27, 13.5), QPointF(32.5, 19), QPointF(27, 24.5)}));
        break;
    }
    }
    p.end();
    return pixmap;
}

QPixmap DetailsPicture(int size)
{
    // The info drawing in blue; the action icon's version is cyan.
    return info(size, kBlue);
}

} // namespace hosts_pictures
