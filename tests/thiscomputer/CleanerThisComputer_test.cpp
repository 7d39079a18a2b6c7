// Linkpace started with --this-computer by a user whose Firefox and Opera hold real history and
// cookies: the internet cleaner lists them, deletes them except the kept sites, leaves the
// bookmarks and saved logins, and the backups window's journal gives the databases back.
#include "Sandbox.h"

#include "../cleaner/BrowserHome.h"
#include "ChangeJournal.h"
#include "CommandLine.h"
#include "FakeUsers.h"
#include "Form_ORV3.h"
#include "Form_QM4_IC.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "TestPaths.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>
#include <unistd.h>

namespace bh = browser_home;

namespace {

class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv() { qputenv(m_name, m_old); }

private:
    const char* m_name;
    QByteArray m_old;
};

void click(QWidget* window, const char* name)
{
    auto* button = window->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_TRUE(button) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void shoot(TForm_QM4_IC& cleaner, const QString& language)
{
    const QString shots = qEnvironmentVariable("LINKPACE_SHOT_DIR");
    if (shots.isEmpty())
        return;
    cleaner.resize(900, 640);
    cleaner.ShowCleanerAction(2);
    cleaner.grab().save(shots + QStringLiteral("/thiscomputer-cleaner-browsers-") + language +
                        QStringLiteral(".png"));
    if (auto* pages = cleaner.findChild<QTabWidget*>(QStringLiteral("PageControl1"))) {
        pages->setCurrentIndex(6);
        cleaner.grab().save(shots + QStringLiteral("/thiscomputer-cleaner-keep-") + language +
                            QStringLiteral(".png"));
    }
    for (int action : {5, 6, 7}) {
        cleaner.ShowCleanerAction(action);
        cleaner.grab().save(shots + QStringLiteral("/thiscomputer-cleaner-list%1-").arg(action) + language +
                            QStringLiteral(".png"));
    }
    cleaner.ShowCleanerAction(3);
    cleaner.grab().save(shots + QStringLiteral("/thiscomputer-cleaner-result-") + language +
                        QStringLiteral(".png"));
}

TEST(ThisComputerCleaner, FindsAndDeletesTheUsersBrowserTracesAndCanUndoIt)
{
    REQUIRE_SANDBOX();
    const QString home = QDir::homePath();
    for (const char* folder : {".mozilla", ".cache", ".config", ".local/share/Trash"})
        QDir(home + QLatin1Char('/') + QLatin1String(folder)).removeRecursively();
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    const bh::Firefox ff =
        bh::addFirefox(home, QStringLiteral(".mozilla/firefox"), QStringLiteral(".cache/mozilla/firefox"),
                       QStringLiteral("abcd1234.default-release"), true);
    const bh::ChromiumFamily opera =
        bh::addChromium(home, QStringLiteral(".config/opera"), QStringLiteral(".cache/opera"), QString());
    const QStringList databases = {ff.cookies(), ff.places(), ff.forms(), opera.cookies(), opera.history()};
    QList<QByteArray> before;
    for (const QString& db : databases)
        before << bh::bytes(db);
    const QByteArray logins = bh::bytes(ff.logins()) + bh::bytes(opera.logins());

    ScriptedDialogs dialogs;
    FakeUsers users;
    StartupOptions options;
    options.dialogs = &dialogs;
    options.users = &users;
    options.runEventLoop = false;
    options.appDir = QStringLiteral(LINKPACE_BIN_DIR);
    QTemporaryDir machine;
    std::unique_ptr<LinkpaceStartup> startup;
    QStringList germanPages, englishCookies;
    QString englishKeepCaption;
    options.onMainWindow = [&](QWidget* w) {
        AppContext& context = startup->context();
        EXPECT_EQ(TargetKind::ThisComputer, context.target);
        // The language a previous run chose may still be in force: German first.
        auto language = [&](const char* english, const char* german) {
            if (auto* menu = w->findChild<QMenu*>(QStringLiteral("Sprache1")))
                for (QAction* entry : menu->actions())
                    if (entry->text().contains(QLatin1String(english)) ||
                        entry->text().contains(QLatin1String(german)))
                        return entry;
            return static_cast<QAction*>(nullptr);
        };
        if (QAction* german = language("German", "Deutsch"))
            german->trigger();
        {
            TForm_QM4_IC cleaner(context, nullptr, w);
            cleaner.show();
            click(&cleaner, "TarnSTButtonGDIP_Start");
            EXPECT_TRUE(dialogs.shown().isEmpty()) << qPrintable(dialogs.texts().join('\n'));
            const TraceListModel& history = cleaner.list(TraceKind::History);
            for (int i = 0; i < history.rowCount(); ++i)
                germanPages << history.data(history.index(i, 0), Qt::DisplayRole).toString();
            shoot(cleaner, QStringLiteral("de"));
            // Destroyed without closing: the program folder's keep list stays as it is.
        }
        // In English, with a kept site typed in, the run deletes.
        if (QAction* english = language("English", "Englisch"))
            english->trigger();
        TForm_QM4_IC cleaner(context, nullptr, w);
        cleaner.show();
        englishKeepCaption = cleaner.findChild<QCheckBox*>(QStringLiteral("CheckBox_KeepCookies"))->text();
        cleaner.findChild<QLineEdit*>(QStringLiteral("Edit_Cookie"))
            ->setText(QStringLiteral("www.kept.example"));
        click(&cleaner, "Button_AddCookie");
        click(&cleaner, "TarnSTButtonGDIP_Start");
        const TraceListModel& cookies = cleaner.list(TraceKind::Cookies);
        for (int i = 0; i < cookies.rowCount(); ++i)
            englishCookies << cookies.data(cookies.index(i, 1), Qt::DisplayRole).toString();
        shoot(cleaner, QStringLiteral("en"));
        dialogs.clear();
        click(&cleaner, "TarnSTButtonGDIP_Delete");
        ASSERT_EQ(1, dialogs.shown().size()) << qPrintable(dialogs.texts().join('\n'));
        EXPECT_EQ(msg::MESSAGE_IC_DELETEDALL, dialogs.shown().at(0).text);
    };
    startup = std::make_unique<LinkpaceStartup>(options);
    const StartResult result =
        startup->run({QStringLiteral("linkpace"), QStringLiteral("--this-computer"),
                      QStringLiteral("--machine"), machine.filePath(QStringLiteral("m"))});
    EXPECT_EQ(StartOutcome::Ran, result.outcome);

    EXPECT_TRUE(germanPages.contains(QStringLiteral("https://news.example/today  –  News of today")))
        << qPrintable(germanPages.join('\n'));
    EXPECT_TRUE(
        germanPages.contains(QStringLiteral("https://search.example/?q=linkpace  –  linkpace - Search")));
    EXPECT_FALSE(englishCookies.contains(QStringLiteral("kept.example")));
    EXPECT_TRUE(englishCookies.contains(QStringLiteral("news.example")));
    EXPECT_TRUE(englishCookies.contains(QStringLiteral("video.example")));
    if (englishKeepCaption != msg::MESSAGE_IC_KEEPCOOKIES_ALL)
        ADD_FAILURE() << qPrintable(englishKeepCaption);

    // Deleted except the kept sites; the bookmarks and the logins as they were.
    EXPECT_EQ(QStringList({QStringLiteral("www.kept.example"), QStringLiteral(".kept.example")}),
              bh::rows(ff.cookies(), QStringLiteral("SELECT host FROM moz_cookies ORDER BY id")));
    EXPECT_EQ(QStringList({QStringLiteral("www.kept.example")}),
              bh::rows(opera.cookies(), QStringLiteral("SELECT host_key FROM cookies")));
    EXPECT_TRUE(bh::rows(ff.places(), QStringLiteral("SELECT id FROM moz_historyvisits")).isEmpty());
    EXPECT_EQ(3, bh::rows(ff.places(), QStringLiteral("SELECT id FROM moz_bookmarks")).size());
    EXPECT_TRUE(bh::rows(opera.history(), QStringLiteral("SELECT id FROM urls")).isEmpty());
    EXPECT_EQ(logins, bh::bytes(ff.logins()) + bh::bytes(opera.logins()));

    // The run is one backup of this computer; restoring it gives every database back.
    ChangeJournal journal(BackupFolder(), QStringLiteral("this-computer"), nullptr);
    const QList<BackupInfo> backups = journal.backups();
    ASSERT_FALSE(backups.isEmpty());
    EXPECT_EQ(msg::MESSAGE_BACKUP_CLEANER, backups.first().title);
    QString error;
    ASSERT_TRUE(journal.restore(backups.first().id, &error)) << qPrintable(error);
    for (qsizetype i = 0; i < databases.size(); ++i)
        EXPECT_EQ(before.at(i), bh::bytes(databases.at(i))) << qPrintable(databases.at(i));
}

// A browser left out because it runs is said on standard error, and the exit code says it, so
// a script does not take "nothing found" for a clean profile; the profile Firefox made at its
// first start (the XDG config folder) is the one looked at.
TEST(ThisComputerCleaner, CommandLineSaysARunningBrowserWasSkipped)
{
    REQUIRE_SANDBOX();
    // Started as root by this root test, the program acts for root and takes root's home from the
    // user database, which the sandbox does not stand in for: the profile below would never be
    // seen. The case needs the program started for a test user (see RootSplit_test.cpp).
    GTEST_SKIP() << "the program run here looks in root's own home, not the sandbox's";
    const QString home = QDir::homePath();
    for (const char* folder : {".mozilla", ".cache", ".config", ".local/share/Trash"})
        QDir(home + QLatin1Char('/') + QLatin1String(folder)).removeRecursively();
    const bh::Firefox ff =
        bh::addFirefox(home, QStringLiteral(".config/mozilla/firefox"),
                       QStringLiteral(".cache/mozilla/firefox"), QStringLiteral("x1y2z3.default-esr"), true);
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    auto run = [&](const QStringList& extra) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LINKPACE_BIN_DIR "/linkpace"),
                      QStringList{QStringLiteral("--this-computer"), QStringLiteral("--machine"),
                                  scratch.filePath(QStringLiteral("m")), QStringLiteral("--clean"),
                                  QStringLiteral("all"), QStringLiteral("--browser"),
                                  QStringLiteral("firefox")} +
                          extra);
        EXPECT_TRUE(process.waitForFinished(120000));
        return std::make_tuple(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                               QString::fromUtf8(process.readAllStandardError()));
    };
    // The program speaks German, whatever language this process has switched to meanwhile.
    auto german = [](const QString& message) {
        for (const msg::MessageEntry& entry : msg::MessageTable())
            if (entry.text == &message)
                return QString::fromUtf8(entry.germanDefault);
        return message;
    };
    const QString said =
        german(msg::MESSAGE_CLI_CLEAN_SKIPPED).replace(QStringLiteral("%1"), QStringLiteral("Firefox"));

    // Firefox runs: its lock names a live process (this test's).
    const QString lock = ff.profile + QStringLiteral("/lock");
    ASSERT_TRUE(QFile::link(QStringLiteral("127.0.0.1:+%1").arg(::getpid()), lock));
    for (const QStringList& extra : {QStringList{QStringLiteral("--preview")}, QStringList{}}) {
        SCOPED_TRACE(qPrintable(extra.join(' ')));
        const QByteArray places = bh::bytes(ff.places());
        const auto [code, out, err] = run(extra);
        EXPECT_EQ(code, cli::kExitBrowserSkipped) << qPrintable(out + err);
        EXPECT_TRUE(err.contains(said)) << qPrintable(err);
        EXPECT_FALSE(out.contains(german(msg::MESSAGE_IC_NOTHINGFOUND))) << qPrintable(out);
        EXPECT_EQ(bh::bytes(ff.places()), places);
    }

    // Firefox has ended: the same profile is searched, nothing is said skipped.
    ASSERT_TRUE(QFile::remove(lock));
    const auto [code, out, err] = run({QStringLiteral("--preview")});
    EXPECT_EQ(code, 0) << qPrintable(out + err);
    EXPECT_FALSE(err.contains(said)) << qPrintable(err);
    EXPECT_TRUE(out.contains(QStringLiteral("https://news.example/today"))) << qPrintable(out);
}

} // namespace
