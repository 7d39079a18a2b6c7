// "skin.ini" read with the profile rules, and check boxes kept in the registry.
#include "TarnSkin.h"
#include "TestMachine.h"
#include "tarn_REG.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::RegRoot;

namespace {

// Each test gets its own temporary folder, and `file` names skin.ini inside it. That file does not
// exist until write() is called, so a test sees a missing file first.
class SkinFileTest : public ::testing::Test
{
protected:
    // Declared before `file` on purpose: members are initialised in declaration order, so
    // dir.path() is already valid when `file` is built from it.
    QTemporaryDir dir;
    QString file = dir.path() + QStringLiteral("/skin.ini");

    void write(const QByteArray& text)
    {
        QFile out(file);
        // ASSERT_TRUE in a helper returns only from the helper. The calling test goes on, and its
        // own expectations then fail.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    }
};

TEST_F(SkinFileTest, MissingFileSectionOrKeyGivesMinusOneAndEmptyText)
{
    EXPECT_EQ(ReadSkinInteger(file, QStringLiteral("ModuleTabs"), QStringLiteral("TabOverlap")), -1);
    EXPECT_EQ(ReadSkinString(file, QStringLiteral("AllModules_HeaderFont"), QStringLiteral("FontName")),
              QString());
    // ReadSkinFont takes the skin folder, not the file, and looks for skin.ini inside it.
    const SkinFont font = ReadSkinFont(dir.path(), QStringLiteral("AllModules_HeaderFont"));
    EXPECT_TRUE(font.FontName.isEmpty());
    EXPECT_EQ(font.FontSize, -1);
    // Worked through: each colour part of -1 keeps only its low byte, and -1 & 0xff = 255, hence
    // white.
    EXPECT_EQ(font.Color, QColor(255, 255, 255)); // every missing component reads as -1

    // "abc" is no number, so it reads as -1 just like a missing key. "Other" exists, but only
    // under ModuleTabs, so asking for it under another section also gives -1.
    write("[ModuleTabs]\r\nOther=3\r\nTabOverlap=abc\r\n");
    EXPECT_EQ(ReadSkinInteger(file, QStringLiteral("ModuleTabs"), QStringLiteral("TabOverlap")), -1);
    EXPECT_EQ(ReadSkinInteger(file, QStringLiteral("Missing"), QStringLiteral("Other")), -1);
}

TEST_F(SkinFileTest, ValuesFollowTheProfileRulesAndColoursKeepTheirLowBits)
{
    // The test expects the section name to match without regard to letter case, and the first
    // matching section to win, so "Second" is never read. Blanks around key and value and the
    // quotes are dropped. "14pt" reads as 14, R=300 gives 300 & 0xff = 44, and B=-2 gives 254.
    write("; comment\r\n[allmodules_headerfont]\r\n FontName = \"Tahoma\" "
          "\r\nFontSize=14pt\r\nR=300\r\nG=0\r\nB=-2\r\n"
          "[AllModules_HeaderFont]\r\nFontName=Second\r\n");
    const SkinFont font = ReadSkinFont(dir.path(), QStringLiteral("AllModules_HeaderFont"));
    EXPECT_EQ(font.FontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(font.FontSize, 14);
    EXPECT_EQ(font.Color, QColor(300 & 0xff, 0, 254));
}

// Six tabs in three states make eighteen tab pictures. TabOverlap only has to be present, so a
// value of 0 passes.
TEST(SkinShipped, TheShippedSkinHasEveryMainWindowPicture)
{
    const QString skin = sourceDataDir() + QStringLiteral("/skin");
    for (const char* name : {"Background.png", "logo.png"})
        EXPECT_TRUE(QFile::exists(skin + QLatin1Char('/') + QLatin1String(name))) << name;
    for (int k = 1; k <= 6; ++k)
        for (const char* state : {"normal", "hover", "active"})
            EXPECT_TRUE(
                QFile::exists(skin + QStringLiteral("/Tab%1_%2.png").arg(k).arg(QLatin1String(state))))
                << k << state;
    EXPECT_GT(ReadSkinInteger(skin + QStringLiteral("/skin.ini"), QStringLiteral("ModuleTabs"),
                              QStringLiteral("TabOverlap")),
              -1);
}

TEST(CheckBoxRegistry, OnlyZeroAndOneChangeTheBoxAndSavingWritesOneOrZero)
{
    TestMachine machine;
    platform::Registry& reg = machine.registry();
    const QString key = QStringLiteral("Software\\Kestrune\\Kestrune Linkpace 3\\Options");
    QCheckBox box;

    // An empty `stored` means no value at all. `before` is the box state set first, and `after` is
    // the state expected once the box is loaded.
    struct Case
    {
        std::optional<qint32> stored;
        bool before, after;
    };
    // Traced: 0 unchecks, 1 checks, and both 2 and a missing value leave the box as it was,
    // whichever state that is.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false},
                          Case{2, true, true}, Case{std::nullopt, true, true}}) {
        // Deleting first keeps one case's value from reaching the next, above all the last case,
        // which stores nothing.
        tarn_REG::DeleteRegValue(reg, RegRoot::CurrentUser, key, QStringLiteral("Cookies"));
        if (c.stored)
            tarn_REG::WriteRegInteger(reg, RegRoot::CurrentUser, key, QStringLiteral("Cookies"), *c.stored);
        box.setChecked(c.before);
        LoadCheckBoxFromRegistry(reg, RegRoot::CurrentUser, key, QStringLiteral("Cookies"), &box);
        EXPECT_EQ(box.isChecked(), c.after);
    }

    // Saving goes to a different value, "Cache", so it does not depend on what the loads left
    // behind. Checked writes 1 and unchecked writes 0.
    box.setChecked(true);
    SaveCheckBoxToRegistry(reg, RegRoot::CurrentUser, key, QStringLiteral("Cache"), &box);
    EXPECT_TRUE(tarn_REG::RegValueIs(reg, RegRoot::CurrentUser, key, QStringLiteral("Cache"), 1));
    box.setChecked(false);
    SaveCheckBoxToRegistry(reg, RegRoot::CurrentUser, key, QStringLiteral("Cache"), &box);
    EXPECT_TRUE(tarn_REG::RegValueIs(reg, RegRoot::CurrentUser, key, QStringLiteral("Cache"), 0));
}

} // namespace
