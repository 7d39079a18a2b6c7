// The language files that ship beside the program: the German export must be what "-SAVE"
// writes today, and every other language must be complete and assembled from its sources.
#include "FakeUsers.h"
#include "LanguageFile.h"
#include "LanguageList.h"
#include "LanguageMenu.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "TLang.h"
#include "TestPaths.h"
#include "Translation.h"
#include "TranslationSources.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <unicode/uloc.h>

#include <gtest/gtest.h>

namespace {

// LINKPACE_SOURCE_DATA_DIR is a string literal joined to the path at compile time, so files are
// read from the source tree.
QString shipped(const QString& name)
{
    return QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/translation/") + name;
}

// A file that cannot be opened yields an empty array.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This text is attached to every failed comparison with the checked-in German files.
const char* const kRegenerate = "run the German export again: see data/translation/README.md";

} // namespace

TEST(ShippedTranslations, GermanFilesAreWhatTheExportWritesToday)
{
    QTemporaryDir appDir;
    // Setting LINKPACE_KEEP_EXPORT to a non-empty value keeps the exported folder on disk after
    // the test.
    appDir.setAutoRemove(qEnvironmentVariableIsEmpty("LINKPACE_KEEP_EXPORT"));
    // The program's folder as installed, but with a translation folder of its own.
    QFile::link(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/machine"),
                appDir.filePath(QStringLiteral("machine-template")));
    // The translation folder is not linked, so "-save" writes into a fresh appDir/translation
    // instead of the source tree.
    QFile::link(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/skin"), appDir.filePath(QStringLiteral("skin")));
    QTemporaryDir machine;
    FakeUsers users;
    ScriptedDialogs dialogs;
    StartupOptions options;
    options.users = &users;
    options.dialogs = &dialogs;
    options.appDir = appDir.path();
    // With runEventLoop false, run returns once startup is done instead of waiting on the event
    // loop.
    options.runEventLoop = false;
    LinkpaceStartup startup(options);
    const StartResult result =
        startup.run({QStringLiteral("linkpace"), QStringLiteral("-save"), QStringLiteral("--machine"),
                     machine.filePath(QStringLiteral("machine"))});
    EXPECT_EQ(result.outcome, StartOutcome::Exported);
    EXPECT_EQ(result.exitCode, 0);
    // ASSERT rather than EXPECT, because first() below needs exactly one recorded dialog.
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Translation saved...")})
        << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::Information);

    const QString folder = appDir.filePath(QStringLiteral("translation"));
    EXPECT_TRUE(bytesOf(folder + QStringLiteral("/de-de.qlang3")) ==
                bytesOf(shipped(QStringLiteral("de-de.qlang3"))))
        << kRegenerate;
    EXPECT_TRUE(bytesOf(folder + QStringLiteral("/index.txt")) ==
                bytesOf(shipped(QStringLiteral("index.txt"))))
        << kRegenerate;
}

TEST(ShippedTranslations, EnglishIsCompleteAndAssembledFromItsSources)
{
    // Builds the English lines from index.txt and the sources folder. It reports items without
    // text (missing), items the index lacks (unknown) and other problems.
    const AssembledTranslation english =
        AssembleTranslation(shipped(QStringLiteral("index.txt")), shipped(QStringLiteral("sources/en")));
    EXPECT_TRUE(english.missing.isEmpty())
        << "without English text: " << english.missing.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(english.unknown.isEmpty())
        << "not in index.txt: " << english.unknown.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(english.problems.isEmpty()) << english.problems.join(QStringLiteral("\n")).toStdString();
    // The encoded result must equal the checked-in en-us.qlang3 byte for byte.
    EXPECT_TRUE(langfile::EncodeTranslation(english.lines) ==
                bytesOf(shipped(QStringLiteral("en-us.qlang3"))))
        << "en-us.qlang3 is not up to date: run `ninja translation_en`";

    // Loaded as the program loads it, no item is missing or empty.
    TLang lang;
    QStringList emptyLines;
    // The report is installed only around LoadFiles and cleared afterwards. Other loads then never
    // call a lambda that refers to this test's local list.
    TLang::SetEmptyValueReport([&](const QStringList& lines) { emptyLines.append(lines); });
    lang.LoadFiles(shipped(QStringLiteral("en-us.qlang3")), shipped(QStringLiteral("index.txt")));
    TLang::SetEmptyValueReport({});
    EXPECT_TRUE(emptyLines.isEmpty()) << emptyLines.join(QStringLiteral("\n")).toStdString();
    // Reading every item named in the index counts the absent ones in MissingCount.
    for (const QString& line : lang.IndexLines()) {
        QString name, owner, component;
        if (!langfile::LineName(line, name))
            continue;
        TLang::SplitItemName(name, owner, component);
        lang.ReadItem(owner, component);
    }
    EXPECT_EQ(lang.MissingCount, 0);
}

namespace {

// The installed program's folder with the shipped translations, and a machine that lasts
// across several starts.
struct Installation
{
    // All three source folders are linked, including translation, as in an installation.
    Installation()
    {
        for (const auto& [from, to] :
             {std::pair{"machine", "machine-template"}, {"skin", "skin"}, {"translation", "translation"}})
            QFile::link(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/") + QLatin1String(from),
                        appDir.filePath(QLatin1String(to)));
    }
    // Starts the program with the system language given and hands the main window to `look`.
    StartResult start(const char* locale, const std::function<void(QWidget*)>& look)
    {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(locale, &status);
        StartupOptions options;
        options.users = &users;
        options.dialogs = &dialogs;
        options.appDir = appDir.path();
        options.runEventLoop = false;
        // The main window is handed to `look` before run returns.
        options.onMainWindow = look;
        LinkpaceStartup startup(options);
        return startup.run({QStringLiteral("linkpace"), QStringLiteral("--machine"),
                            machine.filePath(QStringLiteral("machine"))});
    }
    QTemporaryDir appDir;
    QTemporaryDir machine;
    FakeUsers users;
    ScriptedDialogs dialogs;
};

QString menuTitle(QWidget* window, const char* name)
{
    auto* menu = window->findChild<QMenu*>(QLatin1String(name));
    // A missing menu gives an empty title, so the comparison fails instead of crashing.
    return menu ? menu->title() : QString();
}

} // namespace

TEST(ShippedTranslations, LanguageMenuSwitchesTheMainWindowAndTheChoiceSurvivesARestart)
{
    const std::string savedLocale = uloc_getDefault();
    Installation installation;
    bool looked = false;
    installation.start("de_DE", [&](QWidget* window) {
        looked = true;
        EXPECT_EQ(CurrentLanguageFile, QStringLiteral("de-de"));
        EXPECT_EQ(menuTitle(window, "Datei1"), QStringLiteral("Datei"));
        EXPECT_EQ(msg::MESSAGE_YES, QStringLiteral("Ja"));
        auto* sprache = window->findChild<QMenu*>(QStringLiteral("Sprache1"));
        ASSERT_NE(sprache, nullptr);
        QAction* english = nullptr;
        for (QAction* entry : sprache->actions()) {
            // helpContext holds a 1-based index into LanguageFiles. An action without it gives 0,
            // then -1, and is skipped; value() gives an empty string past the end.
            const int i = entry->property("helpContext").toInt() - 1;
            if (i >= 0 && LanguageFiles.value(i) == QLatin1String("en-us"))
                english = entry;
        }
        ASSERT_NE(english, nullptr);
        EXPECT_FALSE(english->icon().isNull());
        // Triggering the entry switches the open main window to English.
        english->trigger();
        EXPECT_EQ(menuTitle(window, "Datei1"), QStringLiteral("File"));
        EXPECT_EQ(menuTitle(window, "Sprache1"), QStringLiteral("Language"));
        EXPECT_EQ(msg::MESSAGE_YES, QStringLiteral("Yes"));
        EXPECT_TRUE(english->isChecked());
    });
    EXPECT_TRUE(looked);

    looked = false;
    // A second start with the same machine, users and German locale must still come up in English,
    // so the choice was stored.
    installation.start("de_DE", [&](QWidget* window) {
        looked = true;
        EXPECT_EQ(CurrentLanguageFile, QStringLiteral("en-us"));
        EXPECT_EQ(menuTitle(window, "Datei1"), QStringLiteral("File"));
    });
    EXPECT_TRUE(looked);
    // Neither start nor the switch found a missing or empty item.
    EXPECT_TRUE(installation.dialogs.shown().isEmpty())
        << installation.dialogs.texts().join(QLatin1Char('\n')).toStdString();

    // The locale and message state are restored by hand, because nothing restores them
    // automatically here.
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault(savedLocale.c_str(), &status);
    msg::ResetMessagesToDefaults();
    MessagesLoaded = false;
}
