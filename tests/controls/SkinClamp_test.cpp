// skin.ini is data: absurd numbers in it end up as sizes, overlaps and colours within range, and
// nothing computed from them overflows (this file also runs in a build that traps undefined
// behaviour).
#include "TAdvTabSetUniCode.h"
#include "TExBar.h"
#include "TTarnLabelGDIP.h"
#include "TarnModuleSkin.h"
#include "TarnSkin.h"
#include "TestPaths.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Folder of the skin shipped with the sources; AbsurdSkin copies its pictures from here, so a test
// folder differs from the real skin only in skin.ini.
const QString kShippedSkin = QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/skin");

// Numbers a hand-edited or hostile skin.ini may hold for any of its integer keys.
const char* const kAbsurdNumbers[] = {
    "2147483647",
    "-2147483648",
    "2147483648",
    "-2147483649",
    "4294967296",
    "99999999999999999999",
    "-99999999999999999999",
    "65536",
    "100000",
    "-1",
    "0",
};

// Every integer key of the four font sections, the tab overlap and the side-bar gradient gets the
// same text n, with CRLF line ends; for n = "-1" each font section reads FontSize=-1, R=-1, G=-1,
// B=-1.
QByteArray skinIni(const QByteArray& n)
{
    QByteArray ini;
    for (const char* section : {"AllModules_HeaderFont", "AllModules_HeaderFontSHADOW",
                                "MainWindow_HeaderFont", "MainWindow_TabFont"})
        ini += "[" + QByteArray(section) + "]\r\nFontName=Tahoma\r\nFontSize=" + n + "\r\nR=" + n +
               "\r\nG=" + n + "\r\nB=" + n + "\r\n";
    ini += "[ModuleTabs]\r\nTabOverlap=" + n + "\r\n";
    // UseGradient=1 is fixed, so the gradient colours are always read and the window test can
    // expect the gradient on, whatever n is.
    ini += "[ExBar]\r\nUseGradient=1\r\nR1=" + n + "\r\nG1=" + n + "\r\nB1=" + n + "\r\nR2=" + n +
           "\r\nG2=" + n + "\r\nB2=" + n + "\r\n";
    return ini;
}

// A skin folder with the shipped pictures and the given skin.ini.
class AbsurdSkin
{
public:
    // Copies the header, bottom, tab and side-bar pictures, so the controls lay out and paint with
    // real pictures and only the numbers are absurd.
    explicit AbsurdSkin(const QByteArray& number)
    {
        for (const char* name : {"modulheader_links.bmp", "modulheader_rechts.bmp", "modulbottom_links.bmp",
                                 "modulbottom_rechts.bmp", "module_tab.bmp", "module_tabSelected.bmp",
                                 "exbar.bmp", "exbarback.bmp"})
            QFile::copy(SkinFilePath(kShippedSkin, QLatin1String(name)), m_dir.filePath(QLatin1String(name)));
        QFile out(m_dir.filePath(QStringLiteral("skin.ini")));
        if (out.open(QIODevice::WriteOnly))
            out.write(skinIni(number));
    }
    QString path() const { return m_dir.path(); }

private:
    // The folder is removed when the AbsurdSkin goes out of scope, so each loop pass starts from a
    // fresh folder.
    QTemporaryDir m_dir;
};

// A font is in range if its size lies between -1 and kSkinFontSizeMax and its colour is valid and
// fully opaque. The string `what` carries the number that was written, so a failure names its
// input.
void expectFontInRange(const SkinFont& font, const char* what)
{
    EXPECT_GE(font.FontSize, -1) << what;
    EXPECT_LE(font.FontSize, kSkinFontSizeMax) << what;
    EXPECT_TRUE(font.Color.isValid()) << what;
    // An opaque alpha shows that out-of-range components did not spill into the alpha channel.
    EXPECT_EQ(font.Color.alpha(), 255) << what;
}

} // namespace

TEST(SkinClamp, FontsOfAnAbsurdSkinStayWithinRange)
{
    for (const char* number : kAbsurdNumbers) {
        AbsurdSkin skin(number);
        // The SHADOW section is written but not read back here.
        for (const char* section : {"AllModules_HeaderFont", "MainWindow_HeaderFont", "MainWindow_TabFont"})
            expectFontInRange(ReadSkinFont(skin.path(), QLatin1String(section)), number);
    }
    // Within range the skin's own numbers stand.
    AbsurdSkin plain("14");
    // With "14", both the size and all three colour components come back as 14, so clamping leaves
    // in-range numbers alone.
    EXPECT_EQ(ReadSkinFont(plain.path(), QStringLiteral("AllModules_HeaderFont")).FontSize, 14);
    EXPECT_EQ(ReadSkinFont(plain.path(), QStringLiteral("AllModules_HeaderFont")).Color, QColor(14, 14, 14));
}

TEST(SkinClamp, TheTabStripKeepsItsOverlapWithinRange)
{
    TAdvTabSetUniCode tabs;
    struct Case
    {
        int given, kept;
    };
    const int max = TAdvTabSetUniCode::MaxTabOverlap;
    // Values above MaxTabOverlap become MaxTabOverlap, values below -1 become -1, and values in
    // between stay. For example, -7 and INT_MIN both give -1, while 6 stays 6.
    for (const Case c : {Case{INT_MAX, max}, Case{INT_MIN, -1}, Case{max + 1, max}, Case{max, max},
                         Case{6, 6}, Case{0, 0}, Case{-1, -1}, Case{-7, -1}}) {
        // The same strip takes every case in turn, so each expectation also shows that the value
        // from the previous case does not linger.
        tabs.setTabOverlap(c.given);
        EXPECT_EQ(tabs.tabOverlap(), c.kept) << c.given;
    }
}

// A tool window dressed from an absurd skin: every number that reached a control lies within
// range, the tab strip lays out and paints its tabs, and the side bar takes its colours.
TEST(SkinClamp, AToolWindowDressedFromAnAbsurdSkinStaysWithinRange)
{
    for (const char* number : kAbsurdNumbers) {
        AbsurdSkin skin(number);
        QWidget window;
        // Same window size as the ModuleWindow fixture in the skin tests.
        window.resize(764, 560);
        auto* headerLeft = new QLabel(&window);
        auto* headerRight = new QLabel(&window);
        auto* shadow = new TTarnLabelGDIP(&window);
        auto* front = new TTarnLabelGDIP(&window);
        auto* tabs = new TAdvTabSetUniCode(&window);
        auto* pages = new QTabWidget(&window);
        auto* bottomRight = new QLabel(&window);
        auto* bottomLeft = new QLabel(&window);
        front->setText(QStringLiteral("Hostsfile Checker"));
        for (const char* caption : {"Analyse", "Filter", "Umleitungen", "Standard"}) {
            tabs->addTab(QLatin1String(caption));
            pages->addTab(new QWidget, QLatin1String(caption));
        }
        ApplyModuleSkin(skin.path(), &window, headerLeft, headerRight, shadow, front, tabs, pages,
                        bottomRight, bottomLeft);

        EXPECT_GE(tabs->tabOverlap(), -1) << number;
        EXPECT_LE(tabs->tabOverlap(), TAdvTabSetUniCode::MaxTabOverlap) << number;
        for (TTarnLabelGDIP* label : {front, shadow}) {
            // A label's point size must be positive, although ReadSkinFont may give -1 for the
            // size.
            EXPECT_GT(label->font().pointSize(), 0) << number;
            EXPECT_LE(label->font().pointSize(), kSkinFontSizeMax) << number;
            EXPECT_TRUE(label->textColor().isValid()) << number;
        }
        // The window is shown before the tab rectangles are read.
        window.show();
        int right = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect r = tabs->tabRect(i);
            EXPECT_GT(r.width(), 0) << number << " tab " << i;
            EXPECT_LT(r.width(), window.width()) << number << " tab " << i;
            // Each tab must start at or after the right edge of the one before. QRect::right() is
            // left + width - 1, so a tab at 0 that is 80 wide ends at 79, and the next one may
            // start no earlier than 79.
            EXPECT_GE(r.left(), right) << number << " tab " << i;
            right = r.right();
        }
        // A non-null grab shows that painting went through with the clamped values.
        EXPECT_FALSE(window.grab().isNull()) << number;

        TExBar bar;
        bar.resize(215, 300);
        ApplyExBarSkin(skin.path(), &bar);
        EXPECT_TRUE(bar.gradientOn()) << number;
        EXPECT_TRUE(bar.gradientFrom().isValid() && bar.gradientTo().isValid()) << number;
        // The side bar's background picture takes the bar's size, 215 by 300, whatever the skin's
        // numbers were.
        EXPECT_EQ(bar.backgroundPicture().size(), QSize(215, 300)) << number;
        EXPECT_FALSE(bar.grab().isNull()) << number;
    }
}
