// The user's own language files ($XDG_DATA_HOME/linkpace/translation) beside the ones a program
// ships: which folder is written, which files the language list offers, which file is loaded.
#include "AppContext.h"
#include "LangTestHelpers.h"
#include "LanguageList.h"
#include "LanguageMenu.h"
#include "Messages.h"
#include "ProgramData.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"
#include "Translation.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <unicode/uloc.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets an environment variable for the test's run (unset for nullopt) and restores it.
class ScopedEnv
{
public:
    // The variable's earlier state is read before anything changes. m_had tells "unset" apart from
    // "set to an empty value", because qgetenv gives an empty array in both cases.
    ScopedEnv(const char* name, const std::optional<QString>& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        // The value is encoded with QFile::encodeName, so a path reaches the environment in the
        // local file-name encoding.
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    // A variable that was set before, even to an empty value, gets its old bytes back; otherwise
    // it is unset again. Guards declared later are destroyed first, so two guards on one name undo
    // their changes in reverse order.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard. Every caller here passes a
    // string literal.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// An installation's data folder and a home, both in a temporary folder.
class UserTranslations : public ::testing::Test
{
protected:
    // tmp is declared first because members are initialized in declaration order. Every path below
    // is built from tmp.path().
    QTemporaryDir tmp;
    QString data = tmp.path() + QStringLiteral("/prefix/share/linkpace");
    QString shipped = data + QStringLiteral("/translation");
    QString home = tmp.path() + QStringLiteral("/home");
    // dataHome is the value tests give XDG_DATA_HOME. own is where the user's files are then
    // expected.
    QString dataHome = tmp.path() + QStringLiteral("/data");
    QString own = dataHome + QStringLiteral("/linkpace/translation");

    // Only the shipped folder is made up front. A user folder exists only once language() writes
    // into it, which the "user folder missing" case relies on.
    void SetUp() override { QDir().mkpath(shipped); }

    // Gives Form_Main.Label1 and every entry of msg::MessageTable the same text, so any one of
    // them shows which file was loaded.
    static void language(const QString& folder, const QString& base, const QString& text)
    {
        QDir().mkpath(folder);
        QStringList lines = {QStringLiteral("Form_Main.Label1=") + text};
        for (const msg::MessageEntry& e : msg::MessageTable())
            lines.append(QStringLiteral("MESSAGES.") + QLatin1String(e.id) + QLatin1Char('=') + text);
        writeBytes(folder + QLatin1Char('/') + base + QStringLiteral(".qlang3"), translationFile(lines));
        // Each call rewrites the folder's single index.txt, which lists only Form_Main.Label1.
        writeBytes(folder + QStringLiteral("/index.txt"), "Form_Main.Label1=TEXT,0,3.20\r\n");
    }
};

TEST_F(UserTranslations, TheListOffersTheUsersFilesFirstAndTheyHideTheShippedOnes)
{
    struct Case
    {
        const char* layout;
        QStringList shippedFiles;
        QStringList ownFiles;
        std::optional<QString> xdgDataHome; // nullopt: unset
        QString ownFolder;                  // where the user's files lie
        QStringList listed;                 // "<base>@own" or "<base>@shipped", in list order
    };
    const QString underHome = home + QStringLiteral("/.local/share/linkpace/translation");
    // In "both", the user's en-us and fr come first in sorted order, then the shipped de-de. The
    // shipped en-us is dropped because the user's file has the same base name.
    const Case cases[] = {
        {"only shipped", {"de-de", "en-us"}, {}, dataHome, own, {"de-de@shipped", "en-us@shipped"}},
        {"only the user's", {}, {"fr", "en-us"}, dataHome, own, {"en-us@own", "fr@own"}},
        {"both, the user's en-us hides the shipped one",
         {"de-de", "en-us"},
         {"fr", "en-us"},
         dataHome,
         own,
         {"en-us@own", "fr@own", "de-de@shipped"}},
        {"user folder missing",
         {"de-de"},
         {},
         tmp.path() + QStringLiteral("/nowhere"),
         own,
         {"de-de@shipped"}},
        {"XDG_DATA_HOME unset", {"de-de"}, {"de-de"}, std::nullopt, underHome, {"de-de@own"}},
        {"XDG_DATA_HOME relative",
         {"de-de"},
         {"de-de"},
         QStringLiteral("rel/data"),
         underHome,
         {"de-de@own"}},
    };
    // Each case clears all three folders and recreates the shipped one, so files from the previous
    // case cannot show up in this one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        QDir(shipped).removeRecursively();
        QDir(own).removeRecursively();
        QDir(underHome).removeRecursively();
        QDir().mkpath(shipped);
        for (const QString& base : c.shippedFiles)
            language(shipped, base, QStringLiteral("shipped"));
        for (const QString& base : c.ownFiles)
            language(c.ownFolder, base, QStringLiteral("own"));
        // Both guards live until the end of the loop body, so each case's environment is restored
        // before the next case starts.
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        const ScopedEnv homeVar("HOME", home);

        // The expected folder is an absolute XDG_DATA_HOME plus /linkpace/translation. An unset or
        // relative value falls back to $HOME/.local/share. cleanPath keeps doubled or trailing
        // separators from mattering.
        EXPECT_EQ(QDir::cleanPath(TranslationWriteDir(shipped)),
                  QDir::cleanPath(c.xdgDataHome && QDir::isAbsolutePath(*c.xdgDataHome)
                                      ? *c.xdgDataHome + QStringLiteral("/linkpace/translation")
                                      : underHome));
        // FindLanguageFiles fills the parallel globals LanguageFiles and LanguageFolders; entry i
        // of one belongs to entry i of the other.
        FindLanguageFiles(TranslationReadDirs(shipped));
        QStringList listed;
        for (int i = 0; i < LanguageFiles.size(); ++i) {
            // Each entry is tagged by comparing its folder with the case's user folder.
            const bool fromOwn = QDir::cleanPath(LanguageFolders.at(i)) == QDir::cleanPath(c.ownFolder);
            listed << LanguageFiles.at(i) + (fromOwn ? QStringLiteral("@own") : QStringLiteral("@shipped"));
            // A program that asks for the language in its own folder is sent where the list found it.
            EXPECT_EQ(ListedLanguageFolder(shipped, LanguageFiles.at(i)), LanguageFolders.at(i));
        }
        EXPECT_EQ(listed, c.listed);
        // Another folder than the list's is left as asked.
        EXPECT_EQ(ListedLanguageFolder(tmp.path(), QStringLiteral("de-de")), tmp.path());
    }
}

TEST_F(UserTranslations, AFolderTheUserMayWriteIsItsOwnAndListedAlone)
{
    // The build folder: a program with its data beside it, the folder writable.
    const QString buildTree = tmp.path() + QStringLiteral("/build/bin/translation");
    // The user folder also holds a file (fr) so the test can check that it is not listed beside
    // the writable folder.
    language(buildTree, QStringLiteral("de-de"), QStringLiteral("build"));
    language(own, QStringLiteral("fr"), QStringLiteral("own"));
    const ScopedEnv xdg("XDG_DATA_HOME", dataHome);
    // A folder that does not exist yet is also kept as the write folder and as the only read
    // folder.
    for (const QString& folder : QStringList{buildTree, tmp.path() + QStringLiteral("/build/bin/missing")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(TranslationWriteDir(folder), folder);
        EXPECT_EQ(TranslationReadDirs(folder), QStringList{folder});
    }
    FindLanguageFiles(TranslationReadDirs(buildTree));
    EXPECT_EQ(LanguageFiles, QStringList{QStringLiteral("de-de")});
    // An installation's folder is never written, even where the system would allow it.
    EXPECT_EQ(TranslationWriteDir(shipped), own);
}

TEST_F(UserTranslations, StartAndSwitchLoadTheUsersFile)
{
    // The ICU default locale is saved so the guard can restore it for later tests.
    const std::string savedLocale = uloc_getDefault();
    TestMachine machine;
    ScriptedDialogs dialogs;
    machine.registry().ensureUserHive(QStringLiteral("S-1-22-1-1000"));
    AppContext context;
    context.AppDir = data;
    context.registry = &machine.registry();
    context.dialogs = &dialogs;
    platform::setDialogs(&dialogs);
    // The guard resets the locale, the dialogs and every global that starting and switching set.
    // It also runs when an ASSERT leaves early.
    const auto restore = qScopeGuard([&] {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(savedLocale.c_str(), &status);
        platform::setDialogs(nullptr);
        msg::ResetMessagesToDefaults();
        MessagesLoaded = false;
        CurrentLanguageId = 0;
        CurrentLanguageFile.clear();
    });
    const ScopedEnv xdg("XDG_DATA_HOME", dataHome);
    language(shipped, QStringLiteral("fr"), QStringLiteral("Français livré"));
    language(shipped, QStringLiteral("en-us"), QStringLiteral("English"));
    // The user's fr text differs from the shipped fr text, so each check below tells which of the
    // two files was read.
    language(own, QStringLiteral("fr"), QStringLiteral("Français à moi"));
    // The user's file has no index of its own: the program's is read with it.
    QFile::remove(own + QStringLiteral("/index.txt"));

    UErrorCode status = U_ZERO_ERROR;
    // With fr_FR as the system locale, SelectStartLanguage is expected to pick fr.
    uloc_setDefault("fr_FR", &status);
    // With MessagesLoaded false, the next translation loads the message table again.
    MessagesLoaded = false;
    SelectStartLanguage(context);
    ASSERT_EQ(CurrentLanguageFile, QStringLiteral("fr"));

    // The window and label names, plus tag 1, match the item Form_Main.Label1 that language()
    // writes.
    QWidget window;
    window.setObjectName(QStringLiteral("Form_Main"));
    auto* label = new QLabel(QStringLiteral("Eins"), &window);
    label->setObjectName(QStringLiteral("Label1"));
    label->setProperty("tag", 1);
    // The folder passed is the shipped one, yet the label gets the user's text, so the look-up
    // moves to the folder where the list found fr.
    TranslateWindow(TranslationDir(context.AppDir), CurrentLanguageFile, &window, &dialogs);
    EXPECT_EQ(label->text(), QStringLiteral("Français à moi"));
    EXPECT_EQ(msg::MESSAGE_YES, QStringLiteral("Français à moi"));

    QMenu Sprache1(&window);
    const LanguageMenuHooks hooks{&window, {}, {}};
    // The list holds en-us and fr; the user's fr hides the shipped fr, which leaves two actions.
    BuildLanguageMenu(&Sprache1, context, hooks);
    ASSERT_EQ(Sprache1.actions().size(), 2);
    // The action for a language is taken at that language's index in LanguageFiles. Triggering
    // en-us loads the shipped English file.
    Sprache1.actions().at(int(LanguageFiles.indexOf(QStringLiteral("en-us"))))->trigger();
    EXPECT_EQ(label->text(), QStringLiteral("English"));
    Sprache1.actions().at(int(LanguageFiles.indexOf(QStringLiteral("fr"))))->trigger();
    EXPECT_EQ(label->text(), QStringLiteral("Français à moi"));
    EXPECT_EQ(msg::MESSAGE_YES, QStringLiteral("Français à moi"));
    // No report may have appeared. On failure the shown texts are printed joined by '|'.
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
