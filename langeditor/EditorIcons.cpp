#include "EditorIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn once per size; QIcon picks the nearest for the list's icon size and the screen.
QPixmap badge(int size, const QColor& fill, const QColor& rim, bool tick)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF circle(s * 0.08, s * 0.08, s * 0.84, s * 0.84);
    QRadialGradient grad(circle.center() - QPointF(s * 0.15, s * 0.2), s * 0.6);
    grad.setColorAt(0, fill.lighter(135));
    grad.setColorAt(1, fill);
    p.setPen(QPen(rim, qMax<qreal>(1.0, s / 16.0)));
    p.setBrush(grad);
    p.drawEllipse(circle);

    p.setPen(QPen(Qt::white, s / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (tick) {
        QPainterPath path;
        path.moveTo(s * 0.29, s * 0.52);
        path.lineTo(s * 0.44, s * 0.67);
        path.lineTo(s * 0.72, s * 0.35);
        p.drawPath(path);
    } else {
        p.drawLine(QPointF(s * 0.5, s * 0.27), QPointF(s * 0.5, s * 0.56));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s * 0.5, s * 0.72), s * 0.07, s * 0.07);
    }
    return pm;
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
    static const QIcon icon = makeIcon(QColor(0x3c, 0x9a, 0x48), QColor(0x25, 0x6b, 0x2f), true);
    return icon;
}

QIcon missingIcon()
{
    static const QIcon icon = makeIcon(QColor(0xe0, 0x7b, 0x22), QColor(0xa8, 0x55, 0x10), false);
    return icon;
}

QIcon programIcon()
{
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
            p.drawRoundedRect(QRectF(s * 0.34, s * 0.40, s * 0.62, s * 0.48), s * 0.1, s * 0.1);
            QFont f;
            f.setPixelSize(qMax(6, int(s * 0.3)));
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(s * 0.04, s * 0.08, s * 0.62, s * 0.48), Qt::AlignCenter, QStringLiteral("A"));
            p.drawText(QRectF(s * 0.34, s * 0.40, s * 0.62, s * 0.48), Qt::AlignCenter, QStringLiteral("Ä"));
            p.end();
            result.addPixmap(pm);
        }
        return result;
    }();
    return icon;
}

} // namespace editor_icons
