/*
 * Paints the program's small pictograms at run time from vector shapes. Draw makes a transparent
 * square pixmap sized for the device pixel ratio and lays down a background: a round disc for the
 * status and task pictures, or a rounded tile for the headings and tools. It then draws white
 * strokes or fills on top. Every coordinate is a fraction of the requested size, so one drawing
 * serves every size, and the colour constants are shared between pictures.
 */
#include "OverviewPictures.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace overview_pictures {

namespace {

const QColor kGreen(0x2e, 0xa0, 0x4f);
const QColor kOrange(0xe8, 0x7d, 0x1e);
const QColor kBlue(0x1f, 0x86, 0xbf);
const QColor kNavy(0x17, 0x35, 0x55);

// The fill runs top to bottom from a 25% lighter shade to the colour itself. The outline is 20%
// darker and a 24th of the box wide, so 2 units for size 48. The ellipse is inset by one unit on
// each side.
void disc(QPainter& p, const QRectF& box, const QColor& color)
{
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, color.lighter(125));
    fill.setColorAt(1, color);
    p.setPen(QPen(color.darker(120), box.width() / 24.0));
    p.setBrush(fill);
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
}

// The gradient starts 30% lighter, there is no outline, and the corner radius is 22% of the width,
// about 10.6 for size 48.
void roundedTile(QPainter& p, const QRectF& box, const QColor& color)
{
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, color.lighter(130));
    fill.setColorAt(1, color);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), box.width() * 0.22, box.width() * 0.22);
}

} // namespace

QPixmap Draw(Kind kind, int size)
{
    // Without an application object the ratio is 1. For example, size 32 at ratio 2 gives 64×64
    // device pixels, while painting still uses 32 logical units because the ratio is set on the
    // pixmap.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // The transparent fill keeps the corners outside the disc or tile see-through. A kind without
    // a case below returns this empty pixmap.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF box(0, 0, s, s);
    // The shared pen is a ninth of the size wide, about 3.6 at size 32. Its round caps make a
    // drawn point appear as a round dot.
    const QPen white(Qt::white, s / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    switch (kind) {
    case Kind::StatusGood: {
        disc(p, box, kGreen);
        p.setPen(white);
        QPainterPath tick;
        // The tick goes from a short stroke down to the right into a long stroke up to the right.
        tick.moveTo(s * 0.28, s * 0.52);
        tick.lineTo(s * 0.44, s * 0.68);
        tick.lineTo(s * 0.72, s * 0.34);
        // Without a brush the open path is only stroked, not filled.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        break;
    }
    case Kind::StatusBad: {
        disc(p, box, kOrange);
        p.setPen(white);
        // An exclamation mark: a bar with the round-capped point below it as its dot.
        p.drawLine(QPointF(s * 0.5, s * 0.26), QPointF(s * 0.5, s * 0.56));
        p.drawPoint(QPointF(s * 0.5, s * 0.74));
        break;
    }
    case Kind::HeadInfo: {
        roundedTile(p, box, kBlue);
        p.setPen(white);
        // An "i": the dot above the bar.
        p.drawPoint(QPointF(s * 0.5, s * 0.28));
        p.drawLine(QPointF(s * 0.5, s * 0.44), QPointF(s * 0.5, s * 0.74));
        break;
    }
    case Kind::HeadQos: {
        roundedTile(p, box, kBlue);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int i = 0; i < 4; ++i) {
            // Heights rise by 0.13 of the size: 0.16, 0.29, 0.42 and 0.55. Each bar ends at 0.78,
            // so they all stand on one line, and their left edges are at 0.2, 0.36, 0.52 and 0.68.
            const qreal h = s * (0.16 + 0.13 * i);
            p.drawRoundedRect(QRectF(s * (0.2 + 0.16 * i), s * 0.78 - h, s * 0.11, h), 1.5, 1.5);
        }
        break;
    }
    case Kind::HeadAdmin: {
        roundedTile(p, box, kNavy.lighter(140));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // a drive with a sharing hand below it
        p.drawRoundedRect(QRectF(s * 0.18, s * 0.24, s * 0.64, s * 0.3), 3, 3);
        p.setBrush(kGreen.lighter(130));
        // A small green dot at the right end of the drive.
        p.drawEllipse(QPointF(s * 0.7, s * 0.39), s * 0.04, s * 0.04);
        p.setPen(QPen(Qt::white, s / 14.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // drawArc takes angles in sixteenths of a degree. Starting at 200° and sweeping 140° draws
        // the lower curve of the ellipse under the drive.
        p.drawArc(QRectF(s * 0.22, s * 0.5, s * 0.56, s * 0.3), 200 * 16, 140 * 16);
        break;
    }
    case Kind::HeadAlexa: {
        roundedTile(p, box, QColor(0x6a, 0x4c, 0xb0));
        p.setPen(QPen(Qt::white, s / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // a puzzle piece: the plug-in
        QPainterPath piece;
        piece.moveTo(s * 0.25, s * 0.3);
        piece.lineTo(s * 0.42, s * 0.3);
        // Path angles are in degrees. The arc starts at 180°, the left point (0.42, 0.26), and
        // sweeps −180° over the top to the right point. arcTo first draws a line up from (0.42,
        // 0.3) to the arc's start, which forms a knob on the top edge.
        piece.arcTo(QRectF(s * 0.42, s * 0.18, s * 0.16, s * 0.16), 180, -180);
        piece.lineTo(s * 0.75, s * 0.3);
        piece.lineTo(s * 0.75, s * 0.75);
        piece.lineTo(s * 0.25, s * 0.75);
        // Closing the path draws the left edge back to the starting point.
        piece.closeSubpath();
        p.drawPath(piece);
        break;
    }
    case Kind::HeadWindowScaling: {
        roundedTile(p, box, kBlue);
        p.setPen(QPen(Qt::white, s / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // a window that widens: a small frame inside a large one, arrows outwards
        p.drawRect(QRectF(s * 0.38, s * 0.38, s * 0.24, s * 0.24));
        // The inner frame is 0.24 wide and centred inside the outer one, which is 0.6 wide. The
        // two lines reach out from the middle of the outer frame's sides to near the picture's
        // edges.
        p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
        p.drawLine(QPointF(s * 0.06, s * 0.5), QPointF(s * 0.2, s * 0.5));
        p.drawLine(QPointF(s * 0.8, s * 0.5), QPointF(s * 0.94, s * 0.5));
        break;
    }
    case Kind::HeadSack: {
        roundedTile(p, box, kGreen.darker(115));
        p.setPen(QPen(Qt::white, s / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // a row of packets, one missing, the others ticked
        for (int i = 0; i < 4; ++i) {
            // The packets start at 0.12, 0.32, 0.52 and 0.72, so the last one ends at 0.86.
            const QRectF packet(s * (0.12 + 0.2 * i), s * 0.42, s * 0.14, s * 0.2);
            if (i == 2) {
                // save and restore keep the thin dotted pen to the third packet only.
                p.save();
                p.setPen(QPen(Qt::white, s / 24.0, Qt::DotLine));
                p.drawRect(packet);
                p.restore();
            } else {
                p.drawRect(packet);
            }
        }
        // A baseline under the row of packets.
        p.drawLine(QPointF(s * 0.12, s * 0.76), QPointF(s * 0.88, s * 0.76));
        break;
    }
    case Kind::HeadMtuProbing: {
        roundedTile(p, box, kNavy.lighter(140));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // packets of falling size: the path's largest is searched for
        for (int i = 0; i < 3; ++i) {
            // Widths are 0.6, 0.44 and 0.28, each centred by (s − w) / 2. The rows start at 0.2,
            // 0.42 and 0.64, and each is 0.14 high.
            const qreal w = s * (0.6 - 0.16 * i);
            p.drawRoundedRect(QRectF((s - w) / 2, s * (0.2 + 0.22 * i), w, s * 0.14), 2, 2);
        }
        break;
    }
    case Kind::ToolHosts: {
        roundedTile(p, box, kBlue);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(s * 0.22, s * 0.16, s * 0.44, s * 0.62), 3, 3);
        // The lines use the tile's own blue, so they read as cut out of the white page.
        p.setPen(QPen(kBlue, s / 24.0));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(s * 0.3, s * (0.3 + 0.1 * i)), QPointF(s * 0.58, s * (0.3 + 0.1 * i)));
        QPainterPath shield;
        // The shield has a slanted top edge and two cubic curves that meet at its point (0.68,
        // 0.86). It is drawn after the page, so it covers the page's lower right corner.
        shield.moveTo(s * 0.68, s * 0.46);
        shield.lineTo(s * 0.84, s * 0.52);
        shield.cubicTo(s * 0.84, s * 0.7, s * 0.76, s * 0.8, s * 0.68, s * 0.86);
        shield.cubicTo(s * 0.6, s * 0.8, s * 0.52, s * 0.7, s * 0.52, s * 0.52);
        shield.closeSubpath();
        p.setPen(QPen(Qt::white, s / 30.0));
        p.setBrush(kGreen);
        p.drawPath(shield);
        break;
    }
    case Kind::ToolCleaner: {
        roundedTile(p, box, kGreen);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // a broom
        p.save();
        // Moving the origin to the centre and rotating by −30° lets the handle and head be drawn
        // upright around the origin and end up tilted. restore comes before the sparkles, so they
        // are not rotated.
        p.translate(s * 0.5, s * 0.5);
        p.rotate(-30);
        p.drawRoundedRect(QRectF(-s * 0.035, -s * 0.4, s * 0.07, s * 0.46), 2, 2);
        QPainterPath brush;
        brush.moveTo(-s * 0.12, s * 0.06);
        brush.lineTo(s * 0.12, s * 0.06);
        brush.lineTo(s * 0.2, s * 0.34);
        brush.lineTo(-s * 0.2, s * 0.34);
        brush.closeSubpath();
        p.drawPath(brush);
        p.restore();
        // The sparkles use alpha 200 of 255, so they are slightly see-through.
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QPointF(s * 0.74, s * 0.26), s * 0.05, s * 0.05);
        p.drawEllipse(QPointF(s * 0.82, s * 0.4), s * 0.03, s * 0.03);
        break;
    }
    case Kind::ToolSpeedTest: {
        roundedTile(p, box, kOrange);
        p.setPen(QPen(Qt::white, s / 12.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The dial arc starts at −20° and sweeps 220°, which leaves it open at the bottom.
        p.drawArc(QRectF(s * 0.18, s * 0.22, s * 0.64, s * 0.64), -20 * 16, 220 * 16);
        const qreal angle = qDegreesToRadians(35.0);
        p.drawLine(QPointF(s * 0.5, s * 0.54),
                   QPointF(s * 0.5 + s * 0.26 * qCos(angle), s * 0.54 - s * 0.26 * qSin(angle)));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The hub is drawn last, so it covers the base of the needle.
        p.drawEllipse(QPointF(s * 0.5, s * 0.54), s * 0.06, s * 0.06);
        break;
    }
    case Kind::ToolBackups: {
        // A clock face with an arrow turning back: the earlier state can come back.
        roundedTile(p, box, kBlue);
        p.setPen(QPen(Qt::white, s / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QRectF face(s * 0.2, s * 0.2, s * 0.6, s * 0.6);
        // Sweeping 290° from 110° leaves a 70° gap between 40° and 110°.
        p.drawArc(face, 110 * 16, 290 * 16);
        QPainterPath head;
        head.moveTo(s * 0.2, s * 0.3);
        head.lineTo(s * 0.3, s * 0.42);
        head.lineTo(s * 0.42, s * 0.32);
        p.drawPath(head);
        // One hand points straight up to 0.33; the other points down to the right to (0.62, 0.58).
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.33));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.62, s * 0.58));
        break;
    }
    case Kind::TaskArrow: {
        disc(p, box, kBlue);
        // This pen is a seventh of the size wide, thicker than the shared one, and draws a chevron
        // pointing right.
        p.setPen(QPen(Qt::white, s / 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath chevron;
        chevron.moveTo(s * 0.42, s * 0.3);
        chevron.lineTo(s * 0.62, s * 0.5);
        chevron.lineTo(s * 0.42, s * 0.7);
        p.drawPath(chevron);
        break;
    }
    }
    return pixmap;
}

} // namespace overview_pictures
