// Draws the flag pictures of the shipped languages for the "Sprache" menu:
//   linkpace_drawflags OUTPUT_FOLDER
// Each flag is drawn large and scaled down to a 16 x 16 menu picture (flag 16 x 12, centred).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>

namespace {

constexpr int kW = 320; // drawing size, 4:3
constexpr int kH = 240;

// Calls draw on a transparent 320 × 240 image and frames it. It then smooth-scales the result to
// 16 × 12 and places it at y 2 in a transparent 16 × 16, leaving two clear rows above and below.
QImage menuPicture(const std::function<void(QPainter&)>& draw)
{
    QImage big(kW, kH, QImage::Format_ARGB32);
    big.fill(Qt::transparent);
    {
        // The inner scope ends the painter before big is scaled.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        // The 12-px frame, centred 6 px in, covers the outer 12 px. Scaled by 1/20, it becomes a
        // faint dark border about 0.6 px wide.
        p.setPen(QPen(QColor(0, 0, 0, 90), 12));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(6, 6, kW - 12, kH - 12));
    }
    QImage out(16, 16, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(QPoint(0, 2), big.scaled(16, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return out;
}

void germany(QPainter& p)
{
    const QColor bands[] = {QColor(0x10, 0x10, 0x10), QColor(0xdd, 0x00, 0x00), QColor(0xff, 0xce, 0x00)};
    // Each band is 80 rows plus one, so neighbouring bands overlap and no gap shows.
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRect(0, i * kH / 3, kW, kH / 3 + 1), bands[i]);
}

void unitedStates(QPainter& p)
{
    const double stripe = kH / 13.0;
    // 13 stripes of about 18.46 px, each 0.5 px taller so that they overlap. Even stripes are red.
    for (int i = 0; i < 13; ++i)
        p.fillRect(QRectF(0, i * stripe, kW, stripe + 0.5), i % 2 ? Qt::white : QColor(0xb2, 0x22, 0x34));
    const QRectF canton(0, 0, kW * 0.4, stripe * 7);
    p.fillRect(canton, QColor(0x3c, 0x3b, 0x6e));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 6; ++col) {
            // 5 rows of 6 dots; odd rows are shifted by a quarter column.
            const double x = canton.width() * (col + 0.5 + (row % 2) * 0.25) / 6.25;
            const double y = canton.height() * (row + 0.5) / 5;
            p.drawEllipse(QPointF(x, y), 5.5, 5.5);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // && short-circuits: if the first write fails, the second flag is neither drawn nor written.
    const bool ok = menuPicture(germany).save(folder + QStringLiteral("/de-de.png")) &&
                    menuPicture(unitedStates).save(folder + QStringLiteral("/en-us.png"));
    return ok ? 0 : 1;
}
