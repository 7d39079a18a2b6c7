// The tool windows' tab strip shows every caption whole: a tab is as wide as its caption in
// bold with its icon, however the tabs were made and whatever changed after (icons, overlap,
// skin pictures), and a caption is never shortened.
#include "TAdvTabSetUniCode.h"
#include "TestPaths.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QList<QPixmap> icons()
{
    QList<QPixmap> list;
    for (int i = 0; i < 4; ++i) {
        QPixmap pm(16, 16);
        pm.fill(Qt::blue);
        list.append(pm);
    }
    return list;
}

// Whether each tab leaves room for its bold caption and, where it has one, its icon.
void expectWholeCaptions(const TAdvTabSetUniCode& strip, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(Qt::ElideNone, strip.elideMode());
    QFont bold = strip.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int i = 0; i < strip.count(); ++i) {
        const bool icon = strip.tabData(i).isValid() && strip.tabData(i).toInt() >= 0;
        const int needed = metrics.horizontalAdvance(strip.tabText(i)) + (icon ? 16 + 6 : 0) + 2 * 8;
        EXPECT_GE(strip.tabRect(i).width(), needed) << strip.tabText(i).toStdString();
    }
}

} // namespace

TEST(TabStripCaptions, EveryWayOfMakingTabsLeavesRoomForTheWholeCaption)
{
    const QStringList captions = {QStringLiteral("Einführung"), QStringLiteral("Ergebnis"),
                                  QStringLiteral("Lösche"), QStringLiteral("Cookie-Ausnahmen")};
    TAdvTabSetUniCode strip;
    strip.setImages(icons());
    strip.resize(900, 32);
    strip.show();

    for (const QString& caption : captions) {
        strip.setSingleTab(caption, 1);
        expectWholeCaptions(strip, "single tab");
        strip.setTabs({{caption, 2}});
        expectWholeCaptions(strip, "one tab of a list");
    }
    strip.setTabs({{captions[0], 0}, {captions[1], -1}, {captions[3], 3}}, 2);
    EXPECT_EQ(3, strip.count());
    EXPECT_EQ(2, strip.currentIndex());
    expectWholeCaptions(strip, "three tabs");

    // An icon given later, a wider overlap and the skin's pictures all widen the tabs again.
    strip.setTabImage(1, 2);
    expectWholeCaptions(strip, "icon given later");
    strip.setTabOverlap(TAdvTabSetUniCode::MaxTabOverlap);
    expectWholeCaptions(strip, "overlap");
    const int before = strip.tabRect(0).width();
    strip.setTabOverlap(0);
    EXPECT_LT(strip.tabRect(0).width(), before);
    QPixmap picture(40, 30);
    picture.fill(Qt::white);
    strip.setTabPictures(picture, picture);
    EXPECT_EQ(30, strip.tabRect(0).height());
    expectWholeCaptions(strip, "pictures");

    // Too narrow for all of them: the strip scrolls, the captions stay whole.
    strip.resize(120, 32);
    expectWholeCaptions(strip, "narrow strip");
}

TEST(TabStripCaptions, CaptionIsDrawnWhole)
{
    // A picture of the strip shows ink up to the end of the caption: nothing is cut to "…".
    TAdvTabSetUniCode strip;
    strip.resize(400, 32);
    strip.setTabs({{QStringLiteral("Cookie-Ausnahmen"), -1}});
    strip.show();
    const QImage image = strip.grab().toImage();
    QFont bold = strip.font();
    bold.setBold(true);
    const int textEnd = strip.tabRect(0).left() + 14 + QFontMetrics(bold).horizontalAdvance(strip.tabText(0));
    // The last few pixels of the caption hold dark ink.
    bool ink = false;
    for (int x = textEnd - 6; x < textEnd && !ink; ++x)
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 140;
    EXPECT_TRUE(ink);
}
