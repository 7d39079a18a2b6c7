/*
 * Drives the language choice against a test machine's registry and a temporary application
 * directory. It covers picking the start language from the remembered registry value, the process
 * locale or English; finding flag pictures; and building the language menu, whose entries
 * translate a window at once. The fixture points an AppContext at the test registry, the scripted
 * dialogs and a fresh "translation" folder, and it clears the current-language globals so each
 * test starts with no language chosen. TearDown restores the ICU default locale and the default
 * messages, since both outlive a single test.
 */
#include "AppContext.h"
#include "LangTestHelpers.h"
#include "LanguageList.h"
#include "LanguageMenu.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"
#include "Translation.h"
#include "tarn_REG.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include <unicode/uloc.h>

#include <gtest/gtest.h>

namespace {

// SetUp creates a user hive for this identifier before any registry value is read or written.
const QString kSid = QStringLiteral("S-1-22-1-1000");

class LanguageChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedLocale = uloc_getDefault();
        machine.registry().ensureUserHive(kSid);
        // writeLanguage and the second place of the flag search both use this folder under the
        // application directory.
        QDir(appDir.path()).mkdir(QStringLiteral("translation"));
        context.AppDir = appDir.path();
        context.registry = &machine.registry();
        context.dialogs = &dialogs;
        // The context and the platform hook both get the scripted dialogs. TearDown clears the
        // hook because the dialogs object is destroyed with the fixture.
        platform::setDialogs(&dialogs);
        CurrentLanguageId = 0;
        CurrentLanguageFile.clear();
        // MessagesLoaded is cleared here and in TearDown, so no test starts with messages marked
        // as loaded.
        MessagesLoaded = false;
    }
    void TearDown() override
    {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(savedLocale.c_str(), &status);
        platform::setDialogs(nullptr);
        msg::ResetMessagesToDefaults();
        MessagesLoaded = false;
    }
    void setLocale(const char* locale)
    {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(locale, &status);
    }
    QString translationDir() const { return appDir.filePath(QStringLiteral("translation")); }
    // A complete translation of the test window and the messages.
    void writeLanguage(const QString& base, const QString& labelText, bool withLabel2 = true)
    {
        // The menu Sprache1 gets the base name as its title, and every message gets it as its
        // text. Writing "fr" therefore makes the menu title and MESSAGE_YES read "fr", which shows
        // which file did the translating.
        QStringList lines = {QStringLiteral("Form_Main.Label1=") + labelText,
                             QStringLiteral("Form_Main.Sprache1=") + base};
        // Leaving out Label2 makes the translation incomplete, which the menu test uses to cause a
        // translation error report.
        if (withLabel2)
            lines.append(QStringLiteral("Form_Main.Label2=") + labelText + QStringLiteral(" 2"));
        for (const msg::MessageEntry& e : msg::MessageTable())
            lines.append(QStringLiteral("MESSAGES.") + QLatin1String(e.id) + QLatin1Char('=') + base);
        writeBytes(translationDir() + QLatin1Char('/') + base + QStringLiteral(".qlang3"),
                   translationFile(lines));
        // Each call rewrites the shared index.txt with the same single entry.
        writeBytes(translationDir() + QStringLiteral("/index.txt"), "Form_Main.Label1=TEXT,0,3.20\r\n");
    }
    QString remembered()
    {
        // The tests treat an empty result as nothing remembered.
        return tarn_REG::ReadRegString(machine.registry(), platform::RegRoot::CurrentUser, context.RegBaseKey,
                                       QString::fromLatin1(kForceLanguageValue));
    }
    void remember(const QString& base)
    {
        // Stores a name the way a menu choice does, so SelectStartLanguage finds it on the next
        // start.
        tarn_REG::WriteRegString(machine.registry(), platform::RegRoot::CurrentUser, context.RegBaseKey,
                                 QString::fromLatin1(kForceLanguageValue), base);
    }

    // The ICU default locale before the test, restored in TearDown.
    std::string savedLocale;
    TestMachine machine;
    // Removed together with its contents when the fixture is destroyed.
    QTemporaryDir appDir;
    ScriptedDialogs dialogs;
    AppContext context;
};

} // namespace

TEST_F(LanguageChoice, StartLanguageFollowsMemoryThenSystemThenEnglish)
{
    struct Case
    {
        const char* locale;
        QStringList files;
        QString remembered; // empty: no value
        QString expected;
        int expectedId;
    };
    // The remembered value comes first when it names a listed file, matched without regard to
    // case: "DE-DE" picks "de-de" under en_US. Next comes a file for the locale, by full code
    // ("de-de" for de_DE) or by language ("fr" for fr_CH). Last comes an English file. With none
    // of these, nothing is chosen and the identifier stays 0. A remembered "gone" that has no file
    // is ignored, and the search goes on.
    const QList<Case> cases = {
        {"de_DE", {"de-de", "en-us"}, "", "de-de", 1031},
        {"fr_CH", {"fr", "en"}, "", "fr", 1036},
        {"ja_JP", {"fr", "en"}, "", "en", 9},
        {"ja_JP", {"fr"}, "", "", 0},
        {"en_US", {"de-de", "en-us"}, "DE-DE", "de-de", 1031},
        {"ja_JP", {"fr", "en"}, "gone", "en", 9},
        {"de_AT", {"de-de", "en-gb", "en-us"}, "", "en-gb", 2057}, // neither de-at nor de is listed
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so a file from the previous case cannot be chosen.
        QDir(translationDir()).removeRecursively();
        QDir().mkpath(translationDir());
        for (const QString& f : c.files)
            writeLanguage(f, f);
        // Deleted first, so a value remembered in the previous case does not carry over.
        tarn_REG::DeleteRegValue(machine.registry(), platform::RegRoot::CurrentUser, context.RegBaseKey,
                                 QString::fromLatin1(kForceLanguageValue));
        if (!c.remembered.isEmpty())
            remember(c.remembered);
        setLocale(c.locale);
        // Reset so that the empty file and 0 expected in the unmatched case come from this call
        // and not from the case before.
        CurrentLanguageId = 0;
        CurrentLanguageFile.clear();
        SelectStartLanguage(context);
        EXPECT_EQ(CurrentLanguageFile, c.expected) << c.locale << " " << c.files.join(',').toStdString();
        EXPECT_EQ(CurrentLanguageId, c.expectedId) << c.locale;
        // A remembered name without a file must be deleted from the registry, not merely passed
        // over.
        if (c.remembered == QLatin1String("gone")) {
            EXPECT_FALSE(tarn_REG::RegValueExists(machine.registry(), platform::RegRoot::CurrentUser,
                                                  context.RegBaseKey,
                                                  QString::fromLatin1(kForceLanguageValue)));
        }
    }
}

TEST_F(LanguageChoice, FlagPicturesAreSearchedInTheirFixedOrder)
{
    const QString flags = appDir.filePath(QStringLiteral("Flags"));
    QDir().mkpath(flags);
    QImage bmp(20, 12, QImage::Format_RGB32);
    bmp.fill(Qt::white);
    // With no picture anywhere, the result is empty.
    EXPECT_TRUE(FindFlagPicture(appDir.path(), QStringLiteral("de-de"), QStringLiteral("de-de")).isEmpty());
    // Each step adds a picture that must win over every earlier one, which stays in place.
    // "de-at.bmp", a bitmap of the same language, is found first. It is then outranked by
    // "de-de.bmp", then by "de-de.png", and finally by the png in the translation folder.
    const QString steps[] = {flags + QStringLiteral("/de-at.bmp"), flags + QStringLiteral("/de-de.bmp"),
                             flags + QStringLiteral("/de-de.png"),
                             translationDir() + QStringLiteral("/de-de.png")};
    for (const QString& path : steps) {
        // The format follows the extension, so a ".png" path holds real PNG data.
        bmp.save(path, path.endsWith(QLatin1String("png")) ? "PNG" : "BMP");
        EXPECT_EQ(FindFlagPicture(appDir.path(), QStringLiteral("de-de"), QStringLiteral("de-de")), path);
    }
    // pt-br: its own bitmap before pt-pt.bmp and the first pt-*.bmp.
    bmp.save(flags + QStringLiteral("/pt-a.bmp"), "BMP");
    EXPECT_EQ(FindFlagPicture(appDir.path(), QStringLiteral("pt-br"), QStringLiteral("pt-br")),
              flags + QStringLiteral("/pt-a.bmp"));
    bmp.save(flags + QStringLiteral("/pt-pt.bmp"), "BMP");
    EXPECT_EQ(FindFlagPicture(appDir.path(), QStringLiteral("pt-br"), QStringLiteral("pt-br")),
              flags + QStringLiteral("/pt-pt.bmp"));
    // A bitmap becomes a 16 x 16 picture with white transparent.
    const QImage icon = LoadFlagPicture(flags + QStringLiteral("/pt-pt.bmp")).pixmap(16, 16).toImage();
    EXPECT_EQ(icon.size(), QSize(16, 16));
    // The centre of the all-white bitmap must come out fully transparent.
    EXPECT_EQ(qAlpha(icon.pixel(8, 8)), 0);
}

TEST_F(LanguageChoice, MenuOffersEveryLanguageAndSwitchesTheWindowAtOnce)
{
    // "de" and "de-de" both map to 1031, so two entries share one identifier. "en-us" is written
    // without Label2.
    writeLanguage(QStringLiteral("de"), QStringLiteral("Deutsch"));
    writeLanguage(QStringLiteral("de-de"), QStringLiteral("Deutsch DE"));
    writeLanguage(QStringLiteral("fr"), QStringLiteral("Français"));
    writeLanguage(QStringLiteral("en-us"), QStringLiteral("English"), false);
    QImage png(16, 11, QImage::Format_ARGB32);
    png.fill(Qt::red);
    // Only French gets a picture, so only its entry should carry an icon.
    png.save(translationDir() + QStringLiteral("/fr.png"));
    FindLanguageFiles(translationDir());
    // The current language is set before the menu is built, to see which entry gets the check
    // mark.
    CurrentLanguageId = 1031;
    CurrentLanguageFile = QStringLiteral("de-de");

    QWidget window;
    window.setObjectName(QStringLiteral("Form_Main"));
    auto* label1 = new QLabel(QStringLiteral("Eins"), &window);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setProperty("tag", 1);
    auto* label2 = new QLabel(QStringLiteral("Zwei"), &window);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setProperty("tag", 1);
    QMenu Sprache1(QStringLiteral("Sprache"), &window);
    Sprache1.setObjectName(QStringLiteral("Sprache1"));
    Sprache1.setProperty("tag", 1);
    int filled = 0, switched = 0;
    // The hooks carry the window to translate and two callbacks, counted as filled and as
    // switched; their counts are checked after each choice.
    const LanguageMenuHooks hooks{&window, [&] { ++filled; }, [&] { ++switched; }};
    BuildLanguageMenu(&Sprache1, context, hooks);

    const QList<QAction*> entries = Sprache1.actions();
    // One entry per listed file.
    ASSERT_EQ(entries.size(), 4);
    QStringList checked;
    for (QAction* a : entries) {
        EXPECT_FALSE(a->text().isEmpty());
        EXPECT_EQ(a->property("tag").toInt(), 0);
        if (a->isChecked())
            checked.append(LanguageFiles.at(a->property("helpContext").toInt() - 1));
    }
    // Two entries share the identifier; the later one carries the mark.
    const QString lastGerman =
        LanguageFiles.indexOf(QStringLiteral("de")) > LanguageFiles.indexOf(QStringLiteral("de-de"))
            ? QStringLiteral("de")
            : QStringLiteral("de-de");
    EXPECT_EQ(checked, QStringList{lastGerman});
    // Entries follow the order of LanguageFiles, so a file's index picks its entry.
    QAction* fr = entries.at(LanguageFiles.indexOf(QStringLiteral("fr")));
    QAction* en = entries.at(LanguageFiles.indexOf(QStringLiteral("en-us")));
    EXPECT_FALSE(fr->icon().isNull());
    EXPECT_TRUE(en->icon().isNull());

    // The menu itself and the entry already checked change nothing.
    Sprache1Click(&Sprache1, &Sprache1, context, hooks);
    entries.at(LanguageFiles.indexOf(lastGerman))->trigger();
    EXPECT_EQ(switched, 0);
    // Nothing is written to the registry when no switch happens.
    EXPECT_TRUE(remembered().isEmpty());

    // Choosing French is expected to translate the window and the messages, store "fr", retitle
    // the menu from the file, call each hook once and move the check mark.
    fr->trigger();
    EXPECT_EQ(CurrentLanguageFile, QStringLiteral("fr"));
    EXPECT_EQ(CurrentLanguageId, 1036);
    EXPECT_EQ(label1->text(), QStringLiteral("Français"));
    EXPECT_EQ(msg::MESSAGE_YES, QStringLiteral("fr"));
    EXPECT_EQ(remembered(), QStringLiteral("fr"));
    EXPECT_EQ(Sprache1.title(), QStringLiteral("fr"));
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(switched, 1);
    EXPECT_TRUE(fr->isChecked());
    // A complete file raises no dialog.
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // English lacks Label2: it stays French, and the gap is reported.
    en->trigger();
    EXPECT_EQ(label1->text(), QStringLiteral("English"));
    EXPECT_EQ(label2->text(), QStringLiteral("Français 2"));
    // Exactly one report, for the one item the English file lacks.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().caption, QStringLiteral("Translation-Error"));
    EXPECT_EQ(remembered(), QStringLiteral("en-us"));
    EXPECT_FALSE(fr->isChecked());
    EXPECT_TRUE(en->isChecked());

    // The choice holds for the next start.
    setLocale("fr_FR");
    // Clearing the file shows the choice comes from the registry, since the French locale alone
    // would pick "fr".
    CurrentLanguageFile.clear();
    SelectStartLanguage(context);
    EXPECT_EQ(CurrentLanguageFile, QStringLiteral("en-us"));
}

TEST_F(LanguageChoice, NoLanguageFilesGiveAnEmptyMenu)
{
    FindLanguageFiles(translationDir());
    QMenu Sprache1;
    // Default hooks without a window are enough when there is nothing to list.
    BuildLanguageMenu(&Sprache1, context, {});
    EXPECT_TRUE(Sprache1.actions().isEmpty());
}

TEST_F(LanguageChoice, RefusedRememberingLeavesTheLanguageAsItIs)
{
    writeLanguage(QStringLiteral("de-de"), QStringLiteral("Deutsch"));
    writeLanguage(QStringLiteral("fr"), QStringLiteral("Français"));
    FindLanguageFiles(translationDir());
    CurrentLanguageId = 1031;
    CurrentLanguageFile = QStringLiteral("de-de");
    QWidget window;
    window.setObjectName(QStringLiteral("Form_Main"));
    auto* label = new QLabel(QStringLiteral("Eins"), &window);
    label->setObjectName(QStringLiteral("Label1"));
    label->setProperty("tag", 1);
    QMenu Sprache1;
    int switched = 0;
    const LanguageMenuHooks hooks{&window, {}, [&] { ++switched; }};
    BuildLanguageMenu(&Sprache1, context, hooks);
    // Making the test machine's backing file for HKEY_USERS read-only makes storing the choice
    // fail.
    QFile::setPermissions(machine.path(QStringLiteral("registry/HKEY_USERS.reg")),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    QAction* fr = Sprache1.actions().at(LanguageFiles.indexOf(QStringLiteral("fr")));
    QAction* de = Sprache1.actions().at(LanguageFiles.indexOf(QStringLiteral("de-de")));
    fr->trigger();
    // The failed write is reported, and the switch is abandoned. The file, the label text, the
    // switch count and the check mark all stay as they were.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Failed to set data for 'ForceLanguage_LCID'")});
    EXPECT_EQ(CurrentLanguageFile, QStringLiteral("de-de"));
    EXPECT_EQ(label->text(), QStringLiteral("Eins"));
    EXPECT_EQ(switched, 0);
    EXPECT_TRUE(de->isChecked());
    EXPECT_FALSE(fr->isChecked());
}
