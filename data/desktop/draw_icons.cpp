// Draws the desktop icons: Linkpace's emblem (the two interlocking rings of the skin), the
// qLang3-Editor's speech bubbles and the icon of a ".qlang3" language file, each in the sizes
// of the icon theme. Build the target linkpace_drawicons and run
//   linkpace_drawicons <this folder>
// after changing the drawing; the pictures it writes (icons/<size>/...) are committed.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// The skin's colours: the cyan accent, the navy column and the orange highlight.
const QColor kAccentLight(0x3c, 0xc4, 0xea);
const QColor kAccentDark(0x15, 0x86, 0xbd);
const QColor kNavy(0x17, 0x35, 0x55);
const QColor kOrange(0xf5, 0x9e, 0x2e);
const QColor kPaper(0xfb, 0xfc, 0xfe);
const QColor kPaperEdge(0x9f, 0xb4, 0xc8);

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

void roundedSquare(QPainter& p, const QRectF& box, const QColor& light, const QColor& dark)
{
    QLinearGradient back(box.topLeft(), box.bottomRight());
    back.setColorAt(0, light);
    back.setColorAt(1, dark);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    const qreal r = box.width() * 0.22;
    p.drawRoundedRect(box, r, r);
    QLinearGradient gloss(box.topLeft(), QPointF(box.left(), box.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 80));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    p.drawRoundedRect(QRectF(box.left(), box.top(), box.width(), box.height() / 2), r, r);
}

// Drawn on a 256-unit square; the painter is scaled to the icon's size.
void drawLinkpace(QPainter& p)
{
    const QRectF box(8, 8, 240, 240);
    roundedSquare(p, box, kAccentLight, kAccentDark);
    const qreal s = box.width();
    const QPen ring(Qt::white, s * 0.10, Qt::SolidLine, Qt::RoundCap);
    const QRectF left(box.left() + s * 0.14, box.top() + s * 0.31, s * 0.42, s * 0.38);
    const QRectF right(box.left() + s * 0.44, box.top() + s * 0.31, s * 0.42, s * 0.38);
    p.setBrush(Qt::NoBrush);
    p.setPen(ring);
    p.drawRoundedRect(left, s * 0.19, s * 0.19);
    p.setPen(QPen(kOrange.lighter(110), s * 0.10, Qt::SolidLine, Qt::RoundCap));
    p.drawRoundedRect(right, s * 0.19, s * 0.19);
    // The white ring passes over the orange one on its right side: the links interlock.
    p.setPen(ring);
    p.drawArc(left, -40 * 16, 80 * 16);
}

void bubble(QPainter& p, const QRectF& body, bool tailLeft, const QBrush& fill, const QPen& edge)
{
    QPainterPath path;
    path.addRoundedRect(body, body.height() * 0.3, body.height() * 0.3);
    QPainterPath tail;
    const qreal x = tailLeft ? body.left() + body.width() * 0.22 : body.right() - body.width() * 0.22;
    const qreal dx = tailLeft ? -body.width() * 0.12 : body.width() * 0.12;
    tail.moveTo(x - body.width() * 0.08, body.bottom() - 2);
    tail.lineTo(x + dx, body.bottom() + body.height() * 0.32);
    tail.lineTo(x + body.width() * 0.08, body.bottom() - 2);
    tail.closeSubpath();
    p.setPen(edge);
    p.setBrush(fill);
    p.drawPath(path.united(tail));
}

void drawEditor(QPainter& p)
{
    const QRectF box(8, 8, 240, 240);
    roundedSquare(p, box, kNavy.lighter(150), kNavy);
    // Two speech bubbles, one language answering the other.
    bubble(p, QRectF(34, 46, 136, 86), true, Qt::white, Qt::NoPen);
    p.setPen(QPen(kAccentDark, 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(62, 80), QPointF(142, 80));
    p.drawLine(QPointF(62, 102), QPointF(118, 102));
    bubble(p, QRectF(88, 124, 136, 86), false, kOrange, Qt::NoPen);
    p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(116, 158), QPointF(196, 158));
    p.drawLine(QPointF(116, 180), QPointF(170, 180));
}

void drawLanguageFile(QPainter& p)
{
    // A page with a folded corner and the editor's orange bubble on it.
    QPainterPath page;
    page.moveTo(44, 12);
    page.lineTo(168, 12);
    page.lineTo(216, 60);
    page.lineTo(216, 244);
    page.lineTo(44, 244);
    page.closeSubpath();
    p.setPen(QPen(kPaperEdge, 6));
    p.setBrush(kPaper);
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(168, 12);
    fold.lineTo(168, 60);
    fold.lineTo(216, 60);
    fold.closeSubpath();
    p.setBrush(kPaperEdge.lighter(130));
    p.drawPath(fold);
    p.setPen(QPen(kPaperEdge, 10, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(72, 64 + 26 * i), QPointF(i == 2 ? 120 : 148, 64 + 26 * i));
    bubble(p, QRectF(70, 148, 124, 62), false, kOrange, Qt::NoPen);
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(94, 172), QPointF(170, 172));
    p.drawLine(QPointF(94, 190), QPointF(146, 190));
}

bool writeIcon(const QString& folder, int size, const char* kind, const char* name, void (*draw)(QPainter&))
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    draw(p);
    p.end();
    const QString dir = QStringLiteral("%1/icons/%2x%2/%3").arg(folder).arg(size).arg(QLatin1String(kind));
    QDir().mkpath(dir);
    const QString file = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: linkpace_drawicons <data/desktop folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (int size : kSizes) {
        ok = writeIcon(folder, size, "apps", "com.kestrune.Linkpace", drawLinkpace) && ok;
        ok = writeIcon(folder, size, "apps", "com.kestrune.qLang3Editor", drawEditor) && ok;
        ok = writeIcon(folder, size, "mimetypes", "application-x-qlang3", drawLanguageFile) && ok;
    }
    return ok ? 0 : 1;
}
