// Draws the skin pictures: the main window's background, logo and six page tabs in their
// normal, hover and active states, and the tool windows' header, footer, tab, side-bar and
// module pictures. Build the target linkpace_drawskin and run
//   linkpace_drawskin <this folder>
// after changing the drawing; the pictures it writes are committed beside this file.
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>

namespace {

// The colour scheme: a deep navy column, a blue banner, a bright cyan accent, warm orange for
// the one highlight that has to stand out.
const QColor kNavyTop(0x17, 0x35, 0x55);
const QColor kNavyBottom(0x0d, 0x22, 0x3a);
const QColor kBannerLeft(0x1a, 0x4c, 0x78);
const QColor kBannerRight(0x2b, 0x8c, 0xc2);
const QColor kAccentLight(0x3c, 0xc4, 0xea);
const QColor kAccentDark(0x15, 0x86, 0xbd);
const QColor kOrange(0xf5, 0x9e, 0x2e);
const QColor kPanel(0xf6, 0xf9, 0xfc);
const QColor kPanelBorder(0xc4, 0xd3, 0xe2);
const QColor kIconIdle(0xa9, 0xcf, 0xee);

// The main window background is kWidth x kHeight pixels. kColumn is the width of the navy column
// on the left, and kBanner is the height of the banner to its right.
constexpr int kWidth = 860;
constexpr int kHeight = 560;
constexpr int kColumn = 132;
constexpr int kBanner = 58;
// Each tab picture is exactly as wide as the column, so the tabs fit inside it. Six tabs of 74
// rows use 444 of the column's 560 rows.
constexpr int kTabWidth = kColumn;
constexpr int kTabHeight = 74;

// Returns a w x h premultiplied ARGB image cleared to transparent, so any pixel left unpainted
// stays see-through in the saved PNG.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Turns on antialiasing for shapes, scaled images and text. drawToolTab leaves it off because it
// needs hard edges. drawToolHeaderRight leaves it off because it only fills whole-pixel
// rectangles.
void begin(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// The emblem: two interlocking rings, the link of the product's name, on a rounded square.
void drawEmblem(QPainter& p, const QRectF& box)
{
    // The save and restore around the emblem hand the caller's pen, brush and transform back
    // unchanged.
    p.save();
    QLinearGradient back(box.topLeft(), box.bottomRight());
    back.setColorAt(0, kAccentLight);
    back.setColorAt(1, kAccentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    // The corner radius is 22 % of the box width: a 34 px box gives 7.48 px and a 52 px box gives
    // 11.44 px.
    const qreal r = box.width() * 0.22;
    p.drawRoundedRect(box, r, r);
    // soft gloss on the upper half
    QLinearGradient gloss(box.topLeft(), QPointF(box.left(), box.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 90));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    // The gloss covers only the top half, with the same radius. Its gradient has faded to alpha 0
    // by the half-way line, so its rounded lower corners do not show.
    p.drawRoundedRect(QRectF(box.left(), box.top(), box.width(), box.height() / 2), r, r);

    // All ring geometry is a fraction of the width s, including the heights, so the emblem keeps
    // its look at any size but needs a square box. Both callers pass one.
    const qreal s = box.width();
    QPen ring(Qt::white, s * 0.09, Qt::SolidLine, Qt::RoundCap);
    p.setBrush(Qt::NoBrush);
    p.setPen(ring);
    // The rings are 0.40 s wide and overlap by 0.16 s: the left spans 0.18 to 0.58 and the right
    // 0.42 to 0.82. That leaves a 0.18 s margin on both sides, and 0.32 to 0.68 centres them
    // vertically.
    const QRectF left(box.left() + s * 0.18, box.top() + s * 0.32, s * 0.40, s * 0.36);
    const QRectF right(box.left() + s * 0.42, box.top() + s * 0.32, s * 0.40, s * 0.36);
    p.drawRoundedRect(left, s * 0.18, s * 0.18);
    QPen orange(kOrange.lighter(115), s * 0.09, Qt::SolidLine, Qt::RoundCap);
    p.setPen(orange);
    p.drawRoundedRect(right, s * 0.18, s * 0.18);
    // the white ring passes over the orange one on its right side: the links interlock
    p.setPen(ring);
    // drawArc angles are in 1/16 degree, counter-clockwise from 3 o'clock. A start of -40° with a
    // span of 80° redraws only the right side of the white ring, over the orange ring that was
    // just painted.
    p.drawArc(left, -40 * 16, 80 * 16);
    p.restore();
}

// Paints back to front: ground, banner and waves, column, brand, and finally the page panel. The
// image needs no clearing because the first fillRect covers every pixel.
QImage drawBackground()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    begin(p);

    // content ground
    QLinearGradient ground(0, 0, 0, kHeight);
    ground.setColorAt(0, QColor(0xe3, 0xec, 0xf5));
    ground.setColorAt(1, QColor(0xd3, 0xdf, 0xeb));
    p.fillRect(image.rect(), ground);

    // banner with two soft waves
    QLinearGradient banner(kColumn, 0, kWidth, 0);
    banner.setColorAt(0, kBannerLeft);
    banner.setColorAt(1, kBannerRight);
    p.fillRect(QRect(kColumn, 0, kWidth - kColumn, kBanner), banner);
    // Two translucent waves, each closed along the banner's bottom edge. The second sits lower
    // (base 0.75 × 58 = 43.5 against 31.9) and is more opaque (alpha 22 against 14).
    for (int i = 0; i < 2; ++i) {
        QPainterPath wave;
        const qreal base = kBanner * (0.55 + 0.2 * i);
        wave.moveTo(kColumn, kBanner);
        wave.lineTo(kColumn, base + 10);
        // For the first wave the curve starts at y 41.9 on the column edge and ends at y 17.9 on
        // the right edge, so it rises across the banner.
        wave.cubicTo(kColumn + 220, base - 18 + 10 * i, kColumn + 420, base + 26, kWidth, base - 14 + 8 * i);
        wave.lineTo(kWidth, kBanner);
        wave.closeSubpath();
        p.fillPath(wave, QColor(255, 255, 255, 14 + 8 * i));
    }
    // a light edge under the banner
    p.fillRect(QRect(kColumn, kBanner - 2, kWidth - kColumn, 2), QColor(255, 255, 255, 60));

    // the column
    QLinearGradient column(0, 0, 0, kHeight);
    column.setColorAt(0, kNavyTop);
    column.setColorAt(1, kNavyBottom);
    // The column starts at x 0 and the banner at x 132, so the two fills do not overlap.
    p.fillRect(QRect(0, 0, kColumn, kHeight), column);
    // A 6-px shadow along the column's right edge, going from clear to alpha 70 at x 132, where
    // the page area begins.
    QLinearGradient edge(kColumn - 6, 0, kColumn, 0);
    edge.setColorAt(0, QColor(0, 0, 0, 0));
    edge.setColorAt(1, QColor(0, 0, 0, 70));
    p.fillRect(QRect(kColumn - 6, 0, 6, kHeight), edge);

    // brand at the top of the column
    drawEmblem(p, QRectF(12, 12, 34, 34));
    QFont brand(QStringLiteral("DejaVu Sans"));
    brand.setPixelSize(15);
    brand.setBold(true);
    p.setFont(brand);
    p.setPen(Qt::white);
    p.drawText(QRectF(52, 12, 80, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Linkpace"));
    QFont version = brand;
    version.setBold(false);
    version.setPixelSize(11);
    p.setFont(version);
    p.setPen(kIconIdle);
    p.drawText(QRectF(52, 30, 80, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Version 3"));

    // the page panel with a soft shadow
    const QRectF panel(140.5, 66.5, kWidth - 148, kHeight - 74);
    // Four rounded rectangles at alpha 8 are stacked from the largest down, so their overlaps
    // darken towards the panel. For i = 4 the offsets are (-3, -2, +4, +5) and for i = 1 they are
    // (0, +1, +1, +2), so the shadow falls right and down.
    for (int i = 4; i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 40, 70, 8));
        p.drawRoundedRect(panel.adjusted(-i + 1, -i + 2, i, i + 1), 8 + i, 8 + i);
    }
    // The panel is drawn after the shadow so that it hides the shadow's inner part.
    p.setBrush(kPanel);
    p.setPen(QPen(kPanelBorder, 1));
    p.drawRoundedRect(panel, 8, 8);
    return image;
}

// A transparent 280 × 64 picture: the emblem on the left, a small name line above a bold 26-px
// name, and a digit in the accent colour after it.
QImage drawLogo()
{
    QImage image = canvas(280, 64);
    QPainter p(&image);
    begin(p);
    drawEmblem(p, QRectF(4, 6, 52, 52));
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(13);
    p.setFont(name);
    p.setPen(QColor(0x4a, 0x64, 0x80));
    p.drawText(QRectF(68, 8, 210, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kestrune"));
    QFont product = name;
    product.setPixelSize(26);
    product.setBold(true);
    p.setFont(product);
    p.setPen(QColor(0x17, 0x35, 0x55));
    p.drawText(QRectF(66, 24, 170, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Linkpace"));
    // The digit's x is the measured advance of the name plus a trailing space in the same bold
    // font. It therefore stays one space after the name whatever font the system substitutes for
    // the requested family.
    const qreal nameWidth = QFontMetricsF(product).horizontalAdvance(QStringLiteral("Linkpace "));
    p.setPen(kAccentDark);
    p.drawText(QRectF(66 + nameWidth, 24, 40, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("3"));
    return image;
}

// ----- tab icons, drawn into a 40 x 40 box centred on the origin -----

void iconOverview(QPainter& p, const QColor& c, const QColor& accent)
{
    // a speedometer: arc, ticks and a needle
    QPen arc(c, 3.4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    // The dial is centred at (0, 2), not at the origin, and the ticks, needle and hub below all
    // add the same 2 to y.
    const QRectF dial(-16, -14, 32, 32);
    // A start of -30° with a span of 240° runs the arc over the top from lower right to lower
    // left, leaving the gap at the bottom where the bar sits.
    p.drawArc(dial, -30 * 16, 240 * 16);
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
    // Seven ticks at -30°, 10°, 50° and so on up to 210°, matching the arc's ends and running from
    // radius 10 to 12.5. y is subtracted because screen y grows downward while the angles count
    // counter-clockwise.
    for (int a = -30; a <= 210; a += 40) {
        const qreal rad = qDegreesToRadians(qreal(a));
        p.drawLine(QPointF(10 * qCos(rad), 2 - 10 * qSin(rad)),
                   QPointF(12.5 * qCos(rad), 2 - 12.5 * qSin(rad)));
    }
    // The needle points 40° above 3 o'clock, to the upper right, and is 13 px long.
    const qreal needle = qDegreesToRadians(40.0);
    p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 2), QPointF(13 * qCos(needle), 2 - 13 * qSin(needle)));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(0, 2), 3.6, 3.6);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(-8, 11, 16, 4), 2, 2);
}

void iconAutomatic(QPainter& p, const QColor& c, const QColor& accent)
{
    // a magic wand with sparkles
    p.save();
    // rotate(45) turns the wand clockwise on screen. Its accent tip, at y -10 to -3 before the
    // turn, ends up towards the upper right and the handle towards the lower left. The restore
    // keeps the stars unrotated.
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(-3, -6, 6, 26), 2.5, 2.5);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(-3, -10, 6, 7), 2, 2);
    p.restore();
    // Builds an eight-vertex star every 45°, alternating radius r for even i and 0.38 r for odd i.
    // It starts straight up, at (0, -r) from the centre, giving four long and four short points.
    auto star = [&](QPointF at, qreal r, const QColor& col) {
        QPainterPath s;
        for (int i = 0; i < 8; ++i) {
            const qreal rad = qDegreesToRadians(i * 45.0);
            const qreal len = (i % 2 == 0) ? r : r * 0.38;
            const QPointF pt(at.x() + len * qSin(rad), at.y() - len * qCos(rad));
            i == 0 ? s.moveTo(pt) : s.lineTo(pt);
        }
        s.closeSubpath();
        p.setBrush(col);
        p.drawPath(s);
    };
    star(QPointF(-9, -9), 8, accent);
    star(QPointF(9, -14), 4.5, c);
    star(QPointF(-14, 6), 4, c);
}

void iconSystem(QPainter& p, const QColor& c, const QColor& accent)
{
    // a cog with eight teeth
    QPainterPath gear;
    const int teeth = 8;
    // 32 vertices, four per tooth. Remainders 0 and 1 lie on radius 17 (the tooth top) and 2 and 3
    // on 12.5 (the root), in steps of 11.25° with the whole gear turned by -4°.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = qDegreesToRadians(i * 360.0 / (teeth * 4) - 4);
        const qreal r = (i % 4 == 0 || i % 4 == 1) ? 17.0 : 12.5;
        const QPointF pt(r * qCos(angle), r * qSin(angle));
        i == 0 ? gear.moveTo(pt) : gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Subtracting the hole cuts a real opening, so the tab's background shows through around the
    // small accent dot drawn next.
    p.drawPath(gear.subtracted(hole));
    p.setBrush(accent);
    p.drawEllipse(QPointF(0, 0), 3, 3);
}

void iconInternetExplorer(QPainter& p, const QColor& c, const QColor& accent)
{
    // a globe with meridians and an orbit
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 2.6));
    p.drawEllipse(QPointF(0, 0), 14, 14);
    p.setPen(QPen(c, 1.8));
    p.drawEllipse(QRectF(-6.5, -14, 13, 28));
    p.drawLine(QPointF(0, -14), QPointF(0, 14));
    p.drawLine(QPointF(-14, 0), QPointF(14, 0));
    // Two latitude arcs. The span from 200° to 340° draws the lower half of a flat ellipse above
    // the equator, and 20° to 160° draws the upper half of one below it.
    p.drawArc(QRectF(-12, -18, 24, 14), 200 * 16, 140 * 16);
    p.drawArc(QRectF(-12, 4, 24, 14), 20 * 16, 140 * 16);
    p.save();
    p.rotate(-25);
    p.setPen(QPen(accent, 2.6, Qt::SolidLine, Qt::RoundCap));
    // After rotate(-25), counter-clockwise on screen, the orbit covers 320° from 20° to 340°,
    // leaving a 40° gap around its right end.
    p.drawArc(QRectF(-20, -7, 40, 14), 20 * 16, 320 * 16);
    p.restore();
}

void iconFirefox(QPainter& p, const QColor& c, const QColor& accent)
{
    // a browser window with a flame in it
    p.setPen(QPen(c, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(-16, -13, 32, 26), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The title bar is a rounded 7-px strip along the frame's top. The plain rectangle over y -9
    // to -6 squares off its lower corners.
    p.drawRoundedRect(QRectF(-16, -13, 32, 7), 4, 4);
    p.drawRect(QRectF(-16, -9, 32, 3));
    // The flame outline starts and ends at (0, 10) and is closed by the last curve. A translucent
    // white oval is then laid inside it as a highlight.
    QPainterPath flame;
    flame.moveTo(0, 10);
    flame.cubicTo(-8, 10, -9, 2, -5, -2);
    flame.cubicTo(-4, 1, -2, 2, -1, 1);
    flame.cubicTo(-3, -3, 1, -5, 3, -6);
    flame.cubicTo(2, -2, 8, 0, 7, 5);
    flame.cubicTo(6, 8, 3, 10, 0, 10);
    p.setBrush(accent);
    p.drawPath(flame);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(0.5, 5), 2.4, 3);
}

void iconTools(QPainter& p, const QColor& c, const QColor& accent)
{
    // a wrench over a screwdriver
    p.save();
    // The screwdriver is drawn at +45° and the wrench at -45°. Separate save/restore pairs keep
    // the two rotations from adding up.
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(-3.5, -2, 7, 18), 3, 3);
    p.setBrush(c);
    p.drawRect(QRectF(-1.2, -18, 2.4, 17));
    p.restore();
    p.save();
    p.rotate(-45);
    QPainterPath wrench;
    wrench.addRoundedRect(QRectF(-3, -6, 6, 24), 3, 3);
    QPainterPath head;
    head.addEllipse(QPointF(0, -10), 8, 8);
    QPainterPath jaw;
    jaw.addRect(QRectF(-3, -20, 6, 10));
    p.setBrush(c);
    // The wrench head is a circle of radius 8 at y -10. The jaw rectangle (y -20 to -10) cuts a
    // slot into its top, and uniting first with the handle makes the cut go through the whole
    // shape.
    p.drawPath(wrench.united(head).subtracted(jaw));
    p.restore();
}

using IconFn = void (*)(QPainter&, const QColor&, const QColor&);

// Selects which backdrop and colours drawTab uses; main saves all three states for each icon.
enum class TabState
{
    Normal,
    Hover,
    Active
};

// Paints the state's backdrop, then translates to (69, 28) so that the icon, drawn around the
// origin, sits in the tab's upper part in iconColor and accent.
QImage drawTab(IconFn icon, TabState state)
{
    QImage image = canvas(kTabWidth, kTabHeight);
    QPainter p(&image);
    begin(p);
    // card spans x 6 to 132 and y 3 to 71. The hover and active shapes widen it by 6 or 10 px past
    // the image's right edge, which cuts off their right corners.
    const QRectF card(6, 3, kTabWidth - 6, kTabHeight - 6);
    QColor iconColor = kIconIdle;
    QColor accent = kAccentLight;
    switch (state) {
    case TabState::Normal:
        break;
    case TabState::Hover: {
        QLinearGradient glow(card.topLeft(), card.topRight());
        glow.setColorAt(0, QColor(255, 255, 255, 34));
        glow.setColorAt(1, QColor(255, 255, 255, 10));
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.setBrush(glow);
        p.drawRoundedRect(card.adjusted(0.5, 0.5, 6, -0.5), 8, 8);
        iconColor = Qt::white;
        accent = kOrange;
        break;
    }
    case TabState::Active: {
        // the tab reaches into the page panel, in the accent colour
        QLinearGradient fill(card.topLeft(), card.bottomLeft());
        fill.setColorAt(0, kAccentLight);
        fill.setColorAt(1, kAccentDark);
        p.setPen(Qt::NoPen);
        // A shadow at alpha 50, offset 1 px right and 2 px down, is painted before the fill so
        // that only its edges show.
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawRoundedRect(card.adjusted(1, 2, 10, 2), 8, 8);
        p.setBrush(fill);
        p.drawRoundedRect(card.adjusted(0, 0, 10, 0), 8, 8);
        QLinearGradient gloss(card.topLeft(), QPointF(card.left(), card.center().y()));
        gloss.setColorAt(0, QColor(255, 255, 255, 70));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(gloss);
        p.drawRoundedRect(QRectF(card.left(), card.top(), card.width() + 10, card.height() / 2), 8, 8);
        p.setBrush(kOrange);
        // The orange bar runs at x 10, 4 px wide, from y 17 to 57: the card's 68-px height minus
        // 14 px at each end.
        p.drawRoundedRect(QRectF(card.left() + 4, card.top() + 14, 4, card.height() - 28), 2, 2);
        iconColor = Qt::white;
        accent = QColor(0xff, 0xd2, 0x7a);
        break;
    }
    }
    // Only normal tabs get the rule. It lies on the last pixel row (73.5), from x 18 to 114, so
    // stacked tabs are separated by a faint line.
    if (state == TabState::Normal) {
        // a faint rule between the tabs
        p.setPen(QPen(QColor(255, 255, 255, 22), 1));
        p.drawLine(QPointF(18, kTabHeight - 0.5), QPointF(kTabWidth - 18, kTabHeight - 0.5));
    }
    p.translate(kTabWidth / 2.0 + 3, 28);
    // A radial halo of radius 24 behind the icon, at alpha 40 when active and 28 on hover.
    if (state != TabState::Normal) {
        QRadialGradient halo(QPointF(0, 0), 24);
        halo.setColorAt(0, QColor(255, 255, 255, state == TabState::Active ? 40 : 28));
        halo.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(QPointF(0, 0), 24, 24);
    }
    icon(p, iconColor, accent);
    return image;
}

// ----- the tool windows (hosts checker, internet cleaner) -----

// The header: navy over the side bar flowing into the blue banner, soft waves, a light rule at
// the bottom. The left picture carries all the detail; the right one is stretched and so
// repeats, column for column, the left picture's last column.
constexpr int kToolHeaderHeight = 93;
// The left header picture is 420 px wide. kToolBar, 215 px, is the side bar's width and is shared
// by the left footer and the side-bar background.
constexpr int kToolHeaderLeft = 420;
constexpr int kToolFooterHeight = 24;
constexpr int kToolBar = 215;

// Paints the plain header layers over columns x to x + w: a three-stop vertical gradient, a
// translucent white line on row 91 and a navy line on row 92. Both header pictures use it, so the
// left picture's last column can match the right one.
void paintToolHeaderColumn(QPainter& p, qreal x, qreal w)
{
    QLinearGradient vertical(0, 0, 0, kToolHeaderHeight);
    vertical.setColorAt(0, kBannerRight.lighter(108));
    vertical.setColorAt(0.62, kBannerRight);
    vertical.setColorAt(1, kBannerLeft.lighter(118));
    p.fillRect(QRectF(x, 0, w, kToolHeaderHeight), vertical);
    p.fillRect(QRectF(x, kToolHeaderHeight - 2, w, 1), QColor(255, 255, 255, 70));
    p.fillRect(QRectF(x, kToolHeaderHeight - 1, w, 1), kNavyBottom);
}

QImage drawToolHeaderLeft()
{
    QImage image(kToolHeaderLeft, kToolHeaderHeight, QImage::Format_RGB32);
    QPainter p(&image);
    begin(p);
    // Starts from the plain layers over the whole width. Nothing else reaches past x 390, since
    // the navy gradient fades to alpha 0 at x 380 and the waves stop at 390, so columns 390 to 419
    // equal drawToolHeaderRight.
    paintToolHeaderColumn(p, 0, kToolHeaderLeft);
    // navy over the side bar, fading into the banner
    QLinearGradient navy(0, 0, kToolHeaderLeft - 40, 0);
    navy.setColorAt(0, kNavyTop);
    navy.setColorAt(0.45, QColor(kNavyTop.red(), kNavyTop.green(), kNavyTop.blue(), 200));
    navy.setColorAt(1, QColor(kNavyTop.red(), kNavyTop.green(), kNavyTop.blue(), 0));
    p.fillRect(QRectF(0, 0, kToolHeaderLeft, kToolHeaderHeight - 1), navy);
    for (int i = 0; i < 2; ++i) {
        QPainterPath wave;
        // The wave bases are 93 × 0.50 = 46.5 and 93 × 0.68 = 63.24. Each wave is closed along row
        // 91.
        const qreal base = kToolHeaderHeight * (0.50 + 0.18 * i);
        wave.moveTo(0, kToolHeaderHeight - 2);
        wave.lineTo(0, base + 8);
        wave.cubicTo(120, base - 22 + 8 * i, 250, base + 18, kToolHeaderLeft - 30, base - 4);
        wave.lineTo(kToolHeaderLeft - 30, kToolHeaderHeight - 2);
        wave.closeSubpath();
        // Each wave fades from alpha 10 or 16 on the left to 0 at x 390.
        QLinearGradient fade(0, 0, kToolHeaderLeft - 30, 0);
        fade.setColorAt(0, QColor(255, 255, 255, 10 + 6 * i));
        fade.setColorAt(0.8, QColor(255, 255, 255, 8 + 4 * i));
        fade.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(wave, fade);
    }
    // an orange spark under the module icon's place
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(16, 70, 48, 3), 1.5, 1.5);
    // The bottom rules are redrawn because the navy fill and the waves painted over row 91's white
    // line.
    p.fillRect(QRectF(0, kToolHeaderHeight - 2, kToolHeaderLeft, 1), QColor(255, 255, 255, 70));
    p.fillRect(QRectF(0, kToolHeaderHeight - 1, kToolHeaderLeft, 1), kNavyBottom);
    return image;
}

// An 8-px slice holding only the plain column layers, identical to the left picture's final
// columns.
QImage drawToolHeaderRight()
{
    QImage image(8, kToolHeaderHeight, QImage::Format_RGB32);
    QPainter p(&image);
    paintToolHeaderColumn(p, 0, 8);
    return image;
}

// width is 215 for the left footer, the side bar's width, and 8 for the right one. Only the left
// footer gets the 40-px orange mark over the one-row accent line at its top.
QImage drawToolFooter(int width, bool left)
{
    QImage image(width, kToolFooterHeight, QImage::Format_RGB32);
    QPainter p(&image);
    begin(p);
    QLinearGradient fill(0, 0, 0, kToolFooterHeight);
    fill.setColorAt(0, kNavyTop);
    fill.setColorAt(1, kNavyBottom);
    p.fillRect(image.rect(), fill);
    p.fillRect(QRect(0, 0, width, 1), kAccentDark);
    if (left) {
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawRoundedRect(QRectF(0, 0, 40, 2), 1, 1);
    }
    return image;
}

// Tab pictures: the top left pixel's colour (magenta) marks what the strip leaves transparent.
QImage drawToolTab(bool selected)
{
    const QColor key(255, 0, 255);
    QImage image(96, 32, QImage::Format_RGB32);
    // Filling with the key first leaves the key colour on every pixel the path misses: the top two
    // rows and the areas outside the rounded top corners.
    image.fill(key);
    QPainter p(&image);
    // no anti-aliasing: a blended edge pixel would not match the transparent colour
    const QRectF shape(0.5, 2.5, 95, 32);
    QLinearGradient fill(0, 2, 0, 32);
    if (selected) {
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, kPanel);
    } else {
        fill.setColorAt(0, QColor(0xd8, 0xe6, 0xf3));
        fill.setColorAt(1, QColor(0xb9, 0xcf, 0xe4));
    }
    QPainterPath path;
    path.moveTo(shape.left(), shape.bottom());
    path.lineTo(shape.left(), shape.top() + 6);
    // Quadratic curves round the top corners with a 6-px reach.
    path.quadTo(shape.left(), shape.top(), shape.left() + 6, shape.top());
    path.lineTo(shape.right() - 6, shape.top());
    path.quadTo(shape.right(), shape.top(), shape.right(), shape.top() + 6);
    path.lineTo(shape.right(), shape.bottom());
    path.closeSubpath();
    p.setPen(QPen(selected ? kPanelBorder : QColor(0x8f, 0xb0, 0xcf), 1));
    p.setBrush(fill);
    p.drawPath(path);
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        // Only the selected tab gets the orange bar on rows 3 and 4, from x 6 to 90.
        p.drawRect(QRectF(6, 3, 84, 2));
    }
    return image;
}

// The side bar's seven scheme colours, each a band of six rows so that column 1 at rows 1, 7,
// 13, ... finds them: background, header from, header to, header text, item text, hot or
// selected item, accent.
QImage drawExBarPalette()
{
    // The array's order is the band order in the comment above: band k holds colours[k].
    const QColor colours[7] = {kNavyTop,  QColor(0x2b, 0x6c, 0xa0), kBannerLeft,
                               Qt::white, QColor(0xd6, 0xe8, 0xf7), QColor(0x22, 0x86, 0xbd),
                               kOrange};
    // 7 bands of 6 rows give the 42 rows.
    QImage image(4, 42, QImage::Format_RGB32);
    for (int band = 0; band < 7; ++band) {
        // Band k fills rows 6k to 6k + 5; for example, the accent, band 6, fills rows 36 to 41, so
        // row 37 reads orange. Pixels are set directly, with no painter, so every value is exact.
        for (int y = band * 6; y < band * 6 + 6; ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, colours[band]);
        }
    }
    return image;
}

// The side bar's background; its last row is repeated down to the bar's bottom.
QImage drawExBarBack()
{
    // 240 rows are drawn; below them the last row is repeated.
    const int height = 240;
    QImage image(kToolBar, height, QImage::Format_RGB32);
    QPainter p(&image);
    begin(p);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, kNavyTop);
    fill.setColorAt(1, kNavyTop.darker(118));
    p.fillRect(image.rect(), fill);
    // faint rings of the emblem in the upper part
    p.setBrush(Qt::NoBrush);
    // Three faint rings centred at (205, 190) with radii 70, 104 and 138, a 10-px pen and alphas
    // 9, 7 and 5. Their lower parts cross the last row and are clipped at the image edge.
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 9 - 2 * i), 10));
        p.drawEllipse(QPointF(kToolBar - 10, 190), 70 + 34 * i, 70 + 34 * i);
    }
    QLinearGradient edge(kToolBar - 6, 0, kToolBar, 0);
    edge.setColorAt(0, QColor(0, 0, 0, 0));
    edge.setColorAt(1, QColor(0, 0, 0, 70));
    p.fillRect(QRect(kToolBar - 6, 0, 6, height), edge);
    // the last row stands for the whole rest of the bar: plain colour and the edge only
    const QColor bottom = kNavyTop.darker(118);
    p.setPen(Qt::NoPen);
    // Refilling the last row over x 0 to 208 with the gradient's end colour wipes the ring pixels
    // there. Repeating the row downward then gives a plain band, keeping the 6 shadow columns on
    // the right.
    p.fillRect(QRect(0, height - 1, kToolBar - 6, 1), bottom);
    return image;
}

// The hosts checker's module picture: a sheet of address lines under a magnifying glass.
QImage drawModuleHostsIcon()
{
    QImage image = canvas(48, 48);
    QPainter p(&image);
    begin(p);
    QLinearGradient sheet(0, 4, 0, 44);
    sheet.setColorAt(0, Qt::white);
    sheet.setColorAt(1, QColor(0xdc, 0xe9, 0xf5));
    p.setPen(QPen(kNavyBottom, 1.6));
    p.setBrush(sheet);
    p.drawRoundedRect(QRectF(6, 3, 28, 38), 3, 3);
    p.setPen(QPen(kAccentDark, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Five lines at y 10, 16, 22, 28 and 34: the even ones end at x 29, the odd ones at 24.
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(11, 10 + 6 * i), QPointF(i % 2 ? 24 : 29, 10 + 6 * i));
    p.setPen(QPen(kOrange, 2.2, Qt::SolidLine, Qt::RoundCap));
    // The middle line (y 22) is overdrawn in orange from x 11 to 20.
    p.drawLine(QPointF(11, 22), QPointF(20, 22));
    // the glass
    p.setPen(QPen(kNavyBottom, 5, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens so that the lens covers its inner end.
    p.drawLine(QPointF(36, 36), QPointF(44, 44));
    p.setPen(QPen(Qt::white, 3));
    // The gradient centre (30, 28) sits one pixel above the lens centre (30, 29), so the bright
    // spot is slightly high.
    QRadialGradient lens(QPointF(30, 28), 11);
    lens.setColorAt(0, QColor(255, 255, 255, 120));
    lens.setColorAt(1, QColor(0x3c, 0xc4, 0xea, 150));
    p.setBrush(lens);
    p.drawEllipse(QPointF(30, 29), 10, 10);
    p.setPen(QPen(kNavyBottom, 1.4));
    p.setBrush(Qt::NoBrush);
    // The navy ring at radius 11.5 meets the white 3-px rim, which spans 8.5 to 11.5.
    p.drawEllipse(QPointF(30, 29), 11.5, 11.5);
    return image;
}

// The internet cleaner's module picture: a globe swept by a broom, with a few sparks.
QImage drawModuleCleanerIcon()
{
    QImage image = canvas(48, 48);
    QPainter p(&image);
    begin(p);
    // The gradient centre (16, 14) lies up and left of the globe's centre (20, 20), so the globe
    // is lit from the upper left.
    QRadialGradient globe(QPointF(16, 14), 22);
    globe.setColorAt(0, QColor(0xbf, 0xe8, 0xfa));
    globe.setColorAt(1, QColor(0x3c, 0x8c, 0xd0));
    p.setPen(QPen(kNavyBottom, 1.6));
    p.setBrush(globe);
    p.drawEllipse(QPointF(20, 20), 16, 16);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.3));
    p.drawEllipse(QPointF(20, 20), 7, 16);
    p.drawLine(QPointF(4, 20), QPointF(36, 20));
    p.drawLine(QPointF(7, 12), QPointF(33, 12));
    p.drawLine(QPointF(7, 28), QPointF(33, 28));
    // the broom: handle, then the bristles in front of the globe
    p.setPen(QPen(kNavyBottom, 3.2, Qt::SolidLine, Qt::RoundCap));
    // The handle comes first, then the bristles are drawn over its lower end and over the globe.
    p.drawLine(QPointF(44, 6), QPointF(29, 31));
    QPainterPath bristles;
    bristles.moveTo(25, 28);
    bristles.lineTo(33, 33);
    bristles.lineTo(30, 45);
    bristles.lineTo(15, 37);
    bristles.closeSubpath();
    p.setPen(QPen(QColor(0x9a, 0x5b, 0x12), 1.3));
    p.setBrush(kOrange);
    p.drawPath(bristles);
    p.setPen(QPen(QColor(0x9a, 0x5b, 0x12), 1));
    // Three straw lines run from the bristles' upper edge towards their lower edge.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(25 + 2 * i, 29.5 + 1.2 * i), QPointF(15 + 4 * i, 38 + 2 * i));
    // sparks
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    // Two white crosses, each 6 px across.
    for (const QPointF& c : {QPointF(9, 40), QPointF(41, 24)}) {
        p.drawLine(c - QPointF(3, 0), c + QPointF(3, 0));
        p.drawLine(c - QPointF(0, 3), c + QPointF(0, 3));
    }
    p.setPen(QPen(kOrange, 1.4, Qt::SolidLine, Qt::RoundCap));
    // An orange stroke over most of the vertical arm of the cross at (9, 40).
    p.drawLine(QPointF(9, 37.5), QPointF(9, 42.5));
    return image;
}

// Writes a BMP and reports the path on stderr if that fails. Every BMP picture here is already
// RGB32, so the conversion leaves it as it is.
bool saveBmp(const QImage& image, const QString& path)
{
    if (!image.convertToFormat(QImage::Format_RGB32).save(path, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Writes a PNG, which keeps the alpha of the transparent canvases, and reports the path on stderr
// on failure.
bool save(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication is constructed so that the offscreen platform is chosen and no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <skin folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Every later line calls save before "&& ok", so each picture is still written after an
    // earlier failure. ok ends false if any write failed, and main then returns 1.
    bool ok = save(drawBackground(), out.filePath(QStringLiteral("Background.png")));
    ok = save(drawLogo(), out.filePath(QStringLiteral("logo.png"))) && ok;
    const IconFn icons[6] = {iconOverview,         iconAutomatic, iconSystem,
                             iconInternetExplorer, iconFirefox,   iconTools};
    // k runs 1 to 6 for the file names (Tab1_ to Tab6_) and indexes icons[k - 1].
    for (int k = 1; k <= 6; ++k) {
        const QString base = QStringLiteral("Tab%1_").arg(k);
        ok = save(drawTab(icons[k - 1], TabState::Normal),
                  out.filePath(base + QStringLiteral("normal.png"))) &&
             ok;
        ok = save(drawTab(icons[k - 1], TabState::Hover), out.filePath(base + QStringLiteral("hover.png"))) &&
             ok;
        ok = save(drawTab(icons[k - 1], TabState::Active),
                  out.filePath(base + QStringLiteral("active.png"))) &&
             ok;
    }
    ok = saveBmp(drawToolHeaderLeft(), out.filePath(QStringLiteral("modulheader_links.bmp"))) && ok;
    ok = saveBmp(drawToolHeaderRight(), out.filePath(QStringLiteral("modulheader_rechts.bmp"))) && ok;
    ok = saveBmp(drawToolFooter(kToolBar, true), out.filePath(QStringLiteral("modulbottom_links.bmp"))) && ok;
    ok = saveBmp(drawToolFooter(8, false), out.filePath(QStringLiteral("modulbottom_rechts.bmp"))) && ok;
    ok = saveBmp(drawToolTab(false), out.filePath(QStringLiteral("module_tab.bmp"))) && ok;
    ok = saveBmp(drawToolTab(true), out.filePath(QStringLiteral("module_tabSelected.bmp"))) && ok;
    ok = saveBmp(drawExBarPalette(), out.filePath(QStringLiteral("exbar.bmp"))) && ok;
    ok = saveBmp(drawExBarBack(), out.filePath(QStringLiteral("exbarback.bmp"))) && ok;
    ok = save(drawModuleHostsIcon(), out.filePath(QStringLiteral("icon_Module_HV_BIG.png"))) && ok;
    ok = save(drawModuleCleanerIcon(), out.filePath(QStringLiteral("icon_Module_IC_BIG.png"))) && ok;
    return ok ? 0 : 1;
}
