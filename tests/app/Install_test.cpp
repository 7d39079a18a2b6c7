// The programs installed as a Linux desktop program keeps them (cmake --install into a
// temporary prefix), found and started from there; and the build folder, whose programs must
// not write into the sources.
#include "CommandLineRun.h"
#include "EditorStartup.h"
#include "FakeUsers.h"
#include "Form2.h"
#include "Form_qLangEditor.h"
#include "ItemListModel.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "TLang.h"
#include "TestMachine.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTimer>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

// The whole suite shares a single cmake --install into a temporary prefix. Each test then fails in
// SetUp with the install log when that install failed, instead of reporting follow-on errors.
class InstallTest : public ::testing::Test
{
protected:
    // Shared by every test of the suite, and removed with its contents in TearDownTestSuite.
    static inline std::unique_ptr<QTemporaryDir> s_prefix;
    // Stays empty on success; after a failure it holds the installer's stdout and stderr for SetUp
    // to report.
    static inline QString s_installLog;

    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<QTemporaryDir>();
        const ProgramRun run = RunProgram(QStringLiteral(LINKPACE_CMAKE_COMMAND),
                                          {QStringLiteral("--install"), QStringLiteral(LINKPACE_BUILD_DIR),
                                           QStringLiteral("--prefix"), s_prefix->path()},
                                          QProcessEnvironment::systemEnvironment());
        if (run.exitCode != 0)
            s_installLog = run.out + run.err;
    }
    static void TearDownTestSuite() { s_prefix.reset(); }

    // An ASSERT in SetUp stops the test before its body runs.
    void SetUp() override { ASSERT_TRUE(s_installLog.isEmpty()) << s_installLog.toStdString(); }

    QString prefix(const QString& relative) const { return s_prefix->path() + QLatin1Char('/') + relative; }

    // A fresh home per test. dataHome is declared after home, so home.path() already exists when
    // dataHome is initialised.
    QTemporaryDir home;
    QString dataHome = home.path() + QStringLiteral("/data");
};

TEST_F(InstallTest, EverythingLandsWhereADesktopProgramKeepsIt)
{
    for (const char* path :
         {"bin/linkpace", "bin/qlang3-editor", "lib/linkpace/kes_inet.so", "share/linkpace/skin/skin.ini",
          "share/linkpace/skin/logo.png", "share/linkpace/translation/de-de.qlang3",
          "share/linkpace/translation/en-us.qlang3", "share/linkpace/translation/index.txt",
          "share/linkpace/translation/de-de.png", "share/linkpace/machine/machine.ini",
          "share/linkpace/hosts-Win2000XP", "share/linkpace/hosts-WinVista",
          "share/applications/com.kestrune.Linkpace.desktop",
          "share/applications/com.kestrune.qLang3Editor.desktop",
          "share/metainfo/com.kestrune.Linkpace.metainfo.xml",
          "share/mime/packages/com.kestrune.qLang3Editor.xml",
          "share/icons/hicolor/48x48/apps/com.kestrune.Linkpace.png",
          "share/icons/hicolor/256x256/apps/com.kestrune.qLang3Editor.png",
          "share/icons/hicolor/32x32/mimetypes/application-x-qlang3.png"})
        EXPECT_TRUE(QFileInfo(prefix(QLatin1String(path))).isFile()) << path;
    // The names the hosts checker warns about, in a folder of their own.
    EXPECT_TRUE(QFileInfo(prefix(QStringLiteral("share/linkpace/hosts/important-names.txt"))).isFile());
    // The help file is expected under the prefix only when the build produced one.
    if (QFileInfo::exists(QStringLiteral(LINKPACE_BIN_DIR "/help/help.chm"))) {
        EXPECT_TRUE(QFileInfo(prefix(QStringLiteral("share/linkpace/help/help.chm"))).isFile());
    }
    // Only what the program reads: no drawing programs, no sources of the English file.
    EXPECT_FALSE(QFileInfo::exists(prefix(QStringLiteral("share/linkpace/skin/draw_skin.cpp"))));
    EXPECT_FALSE(QFileInfo::exists(prefix(QStringLiteral("share/linkpace/translation/sources"))));
    // Nothing installed leads anywhere else.
    QDirIterator it(s_prefix->path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // No symlink may exist anywhere under the prefix, hidden and system entries included.
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        EXPECT_FALSE(entry.isSymLink()) << entry.filePath().toStdString();
    }
}

TEST_F(InstallTest, InstalledProgramsFindTheirDataAndLibraryFromTheirOwnFolder)
{
    // The English language file that ships, read as the installed program will read it.
    TLang english;
    // The installed language file is loaded with the installed index, as the program itself would
    // load them.
    english.LoadFiles(prefix(QStringLiteral("share/linkpace/translation/en-us.qlang3")),
                      prefix(QStringLiteral("share/linkpace/translation/index.txt")));
    const QString lan = english.ReadItem(QStringLiteral("MESSAGES"), QStringLiteral("MESSAGE_AUTO_TYP_LAN"));
    ASSERT_FALSE(lan.isEmpty());

    // The profile list is requested in an English locale, and the LAN type's English name must
    // appear as a tab-separated column.
    const ProgramRun run =
        RunProgram(prefix(QStringLiteral("bin/linkpace")), {QStringLiteral("--list-profiles")},
                   ScriptEnvironment(dataHome, QStringLiteral("en_US.UTF-8")));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QLatin1Char('\t') + lan + QLatin1Char('\t'))) << run.out.toStdString();

    // Its first start makes the user's machine folder from the installed template.
    const ProgramRun hosts = RunProgram(prefix(QStringLiteral("bin/linkpace")),
                                        {QStringLiteral("--check-hosts")}, ScriptEnvironment(dataHome));
    // Exit codes 0 to 2 are all accepted here. The point is that the first run copied the machine
    // template into the user's data folder.
    EXPECT_TRUE(hosts.exitCode >= 0 && hosts.exitCode <= 2) << hosts.err.toStdString();
    EXPECT_TRUE(QFileInfo(dataHome + QStringLiteral("/linkpace/machine/machine.ini")).isFile());

    // Both installed programs start and answer --version with exit code 0.
    for (const QString& program : {QStringLiteral("bin/linkpace"), QStringLiteral("bin/qlang3-editor")}) {
        const ProgramRun version =
            RunProgram(prefix(program), {QStringLiteral("--version")}, ScriptEnvironment(dataHome));
        EXPECT_EQ(version.exitCode, 0) << program.toStdString() << version.err.toStdString();
    }
}

TEST_F(InstallTest, CleanerOfTheInstalledProgramSparesTheKeepListsSites)
{
    TestMachine machine;
    // A preview run cleaning Internet Explorer's cookies on the test machine; the test reads only
    // its output.
    const QStringList arguments = {
        QStringLiteral("--clean"), QStringLiteral("cookies"),   QStringLiteral("--browser"),
        QStringLiteral("ie"),      QStringLiteral("--preview"), QStringLiteral("--machine"),
        machine.folder()};
    // The user's own keep list lives in the user's configuration folder, a fresh one here.
    QProcessEnvironment env = ScriptEnvironment(dataHome);
    // A fresh configuration folder, so the user's keep list can only come from this test's runs.
    const QString configHome = home.path() + QStringLiteral("/config");
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    const QString userList = configHome + QStringLiteral("/linkpace/SafeCookies.txt");
    const ProgramRun all = RunProgram(prefix(QStringLiteral("bin/linkpace")), arguments, env);
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    QStringList sites;
    // The third tab-separated field holds the URL, and the site is the part after '@' without a
    // trailing slash. For example, "a@site/" gives "site".
    for (const QString& line : all.lines()) {
        const QString url = line.section(QLatin1Char('\t'), 2, 2);
        if (url.contains(QLatin1Char('@')))
            sites << url.section(QLatin1Char('@'), 1).chopped(url.endsWith(QLatin1Char('/')) ? 1 : 0);
    }
    // Two sites are needed: the first is kept, and the last shows that other sites are still
    // cleaned.
    ASSERT_GE(sites.size(), 2) << all.out.toStdString();

    // A list an older version kept in the program folder is still honoured, and taken over
    // into the user's folder: the next run spares the site without it.
    QFile keep(prefix(QStringLiteral("share/linkpace/SafeCookies.txt")));
    // The prefix is shared by later tests, so the keep list is removed from it whatever happens
    // here.
    const auto removeKeepList = qScopeGuard([&] { keep.remove(); });
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write(sites.first().toLatin1() + "\r\n");
    keep.close();
    // The first round has the old list in the program folder, and the run copies it into the
    // user's folder. The second round deletes the old list, and the site must still be spared, now
    // from the user's copy alone.
    for (const bool olderListThere : {true, false}) {
        SCOPED_TRACE(olderListThere ? "the older list in the program folder" : "the user's list alone");
        if (!olderListThere)
            keep.remove();
        const ProgramRun kept = RunProgram(prefix(QStringLiteral("bin/linkpace")), arguments, env);
        EXPECT_EQ(kept.exitCode, 0) << kept.err.toStdString();
        EXPECT_FALSE(kept.out.contains(QLatin1Char('@') + sites.first())) << kept.out.toStdString();
        EXPECT_TRUE(kept.out.contains(QLatin1Char('@') + sites.last())) << kept.out.toStdString();
        QFile own(userList);
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        // The user's list holds exactly the one site, with the CRLF ending it was written with.
        EXPECT_EQ(own.readAll(), sites.first().toLatin1() + "\r\n");
    }
}

TEST_F(InstallTest, AUserOfTheInstalledProgramKeepsTheKeepListInTheUsersFolder)
{
    // Running as another user needs setuid and chown, which only root may do.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to install for and run the program as another user";
    // An installation every user can reach, owned by root as a package's is.
    QTemporaryDir reachable(QStringLiteral("/tmp/linkpace-install-XXXXXX"));
    ASSERT_TRUE(reachable.isValid());
    ::chmod(QFile::encodeName(reachable.path()).constData(), 0755);
    const ProgramRun install = RunProgram(QStringLiteral(LINKPACE_CMAKE_COMMAND),
                                          {QStringLiteral("--install"), QStringLiteral(LINKPACE_BUILD_DIR),
                                           QStringLiteral("--prefix"), reachable.path()},
                                          QProcessEnvironment::systemEnvironment());
    // A second installation into the folder that every user can reach.
    ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();
    const QString shared = reachable.path() + QStringLiteral("/share/linkpace");
    {
        // An old keep list placed in the program folder, as an older version kept it.
        QFile older(shared + QStringLiteral("/SafeCookies.txt"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("bank.example\r\n");
    }
    // Taken after the old list is written, so a later match proves the run as nobody changed
    // nothing under the prefix.
    const QMap<QString, QByteArray> installed = FolderSnapshot(reachable.path());

    QTemporaryDir userHome(QStringLiteral("/tmp/linkpace-home-XXXXXX"));
    ASSERT_TRUE(userHome.isValid());
    ::chmod(QFile::encodeName(userHome.path()).constData(), 0777);
    QProcessEnvironment env = ScriptEnvironment(userHome.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("HOME"), userHome.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), userHome.path() + QStringLiteral("/config"));
    ::chmod(QFile::encodeName(userHome.path() + QStringLiteral("/data")).constData(), 0777);
    ::chmod(QFile::encodeName(userHome.path() + QStringLiteral("/data/run")).constData(), 0700);
    ::chown(QFile::encodeName(userHome.path() + QStringLiteral("/data/run")).constData(), 65534, 65534);
    // The user's machine folder: a Windows that asks for no administrator, so the user may run it.
    const QString machine = userHome.path() + QStringLiteral("/machine");
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    ASSERT_EQ(RunProgram(QStringLiteral("cp"),
                         {QStringLiteral("-r"), shared + QStringLiteral("/machine"), machine}, plain)
                  .exitCode,
              0);
    {
        // The copied machine.ini is edited in place. "MajorVersion=" has 13 characters, so at+13
        // is its first digit; "MajorVersion=5" becomes "MajorVersion=6".
        QFile ini(machine + QStringLiteral("/machine.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QByteArray text = ini.readAll();
        ini.close();
        const qsizetype at = text.indexOf("MajorVersion=");
        ASSERT_GE(at, 0);
        text[at + 13] = '6';
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
    }
    // The machine folder is handed to nobody (65534) so the unprivileged run can write to it.
    ASSERT_EQ(RunProgram(QStringLiteral("chown"),
                         {QStringLiteral("-R"), QStringLiteral("65534:65534"), machine}, plain)
                  .exitCode,
              0);
    // Runs in the child before the program starts. Supplementary groups and the group must be
    // dropped before setuid, because a non-root process can no longer change them. Exit code 125
    // reports a failure, which is checked below.
    const auto asNobody = [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(125);
    };
    const ProgramRun run =
        RunProgram(reachable.path() + QStringLiteral("/bin/linkpace"),
                   {QStringLiteral("--clean"), QStringLiteral("cookies"), QStringLiteral("--browser"),
                    QStringLiteral("ie"), QStringLiteral("--preview"), QStringLiteral("--machine"), machine},
                   env, {}, asNobody);
    // started is false when the program could not be launched, with the reason in startError.
    ASSERT_TRUE(run.started) << run.startError.toStdString();
    ASSERT_NE(run.exitCode, 125) << "cannot become nobody";
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // The user's list holds what the program folder's did; nothing under the prefix changed.
    QFile own(userHome.path() + QStringLiteral("/config/linkpace/SafeCookies.txt"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("bank.example\r\n"));
    // The run as nobody added nothing to the shared installation and changed nothing in it.
    EXPECT_EQ(FolderSnapshot(reachable.path()), installed);
}

TEST_F(InstallTest, TranslationExportOfAnInstalledProgramGoesToTheUsersFolder)
{
    // Snapshot of the shipped data, compared after the export.
    const QMap<QString, QByteArray> shipped = FolderSnapshot(prefix(QStringLiteral("share/linkpace")));
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // The startup runs in this process, so the variable is set here and the guard restores it
    // afterwards.
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldDataHome); });

    TestMachine machine;
    FakeUsers users;
    ScriptedDialogs dialogs;
    StartupOptions options;
    options.users = &users;
    options.dialogs = &dialogs;
    options.appDir = prefix(QStringLiteral("bin"));
    options.runEventLoop = false;
    LinkpaceStartup startup(options);
    // -SAVE exports the translation instead of opening the window, and the result reports
    // Exported.
    const StartResult result = startup.run(
        {QStringLiteral("linkpace"), QStringLiteral("-SAVE"), QStringLiteral("--machine"), machine.folder()});
    EXPECT_EQ(result.outcome, StartOutcome::Exported);
    EXPECT_EQ(result.exitCode, 0) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(startup.context().AppDir, QDir::cleanPath(prefix(QStringLiteral("share/linkpace"))));
    // The export lands in the user's data folder, and the shipped folder stays byte for byte the
    // same.
    EXPECT_TRUE(QFileInfo(dataHome + QStringLiteral("/linkpace/translation/de-de.qlang3")).isFile());
    EXPECT_EQ(FolderSnapshot(prefix(QStringLiteral("share/linkpace"))), shipped);
}

TEST_F(InstallTest, TheInstalledEditorSavesIntoTheUsersFolderAndListsItFirst)
{
    const QMap<QString, QByteArray> installed = FolderSnapshot(s_prefix->path());
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldDataHome); });
    const QString own = dataHome + QStringLiteral("/linkpace/translation");

    TestMachine machine;
    FakeUsers users;
    ScriptedDialogs dialogs;
    // Starts the editor in this process. The start dialog is first shown to look, then the
    // existing-file option, the given language and confirm are chosen, and the main window is
    // passed to work.
    const auto run = [&](const QString& language, const std::function<void(TForm2*)>& look,
                         const std::function<void(TForm_qLangEditor*)>& work) {
        EditorStartOptions options;
        options.dialogs = &dialogs;
        options.users = &users;
        options.appDir = prefix(QStringLiteral("bin"));
        options.exePath = prefix(QStringLiteral("bin/qlang3-editor"));
        options.runEventLoop = false;
        // The zero timer lets the dialog show first. d, language and look are captured by value
        // because the timer runs after this lambda has returned.
        options.onStartDialog = [language, look](TForm2* d) {
            QTimer::singleShot(0, d, [d, language, look] {
                look(d);
                d->TntRadioButton2()->setChecked(true);
                d->TntComboBox_Existing2()->setCurrentIndex(d->TntComboBox_Existing2()->findText(language));
                d->TntButton1Click();
            });
        };
        options.onMainWindow = work;
        RunEditor({options.exePath, QStringLiteral("--machine"), machine.folder()}, options);
    };

    // The shipped English file, read from the installation, saved as the user's own.
    bool saved = false;
    run(
        QStringLiteral("en-us"), [](TForm2*) {},
        [&](TForm_qLangEditor* w) {
            // The first run opens the installed English file, because no user copy exists yet.
            EXPECT_EQ(QDir::cleanPath(w->TargetFile),
                      QDir::cleanPath(prefix(QStringLiteral("share/linkpace/translation/en-us.qlang3"))));
            EXPECT_GT(w->model()->size(), 0);
            saved = w->Button_SaveTranslationClick();
            w->close();
        });
    EXPECT_TRUE(saved) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    // Saving writes the language file, an Index.txt and a .versions file into the user's
    // translation folder.
    for (const char* name : {"en-us.qlang3", "Index.txt", "en-us.qlang3.versions"})
        EXPECT_TRUE(QFileInfo(own + QLatin1Char('/') + QLatin1String(name)).isFile()) << name;
    EXPECT_EQ(FolderSnapshot(s_prefix->path()), installed);

    // The next start offers the user's copy first and opens it.
    QStringList listed;
    QString opened;
    run(
        QStringLiteral("en-us"),
        [&](TForm2* d) {
            for (int i = 0; i < d->TntComboBox_DUMMY()->count(); ++i)
                listed << d->TntComboBox_DUMMY()->itemText(i);
        },
        [&](TForm_qLangEditor* w) {
            opened = w->TargetFile;
            w->close();
        });
    // The user's copy is listed first and just once, with the shipped languages still offered.
    EXPECT_EQ(listed.value(0), QStringLiteral("en-us"));
    EXPECT_EQ(listed.count(QStringLiteral("en-us")), 1);
    EXPECT_TRUE(listed.contains(QStringLiteral("de-de")));
    // Choosing en-us now opens the user's copy, not the installed one.
    EXPECT_EQ(opened, own + QStringLiteral("/en-us.qlang3"));
    EXPECT_EQ(FolderSnapshot(s_prefix->path()), installed);
}

TEST(BuildFolder, DataBesideTheProgramsAreCopiesNotLinksIntoTheSources)
{
    const QDir bin(QStringLiteral(LINKPACE_BIN_DIR));
    // The data folders beside the programs, plus every hosts-* file that exists there.
    const QStringList names = QStringList{QStringLiteral("skin"), QStringLiteral("translation"),
                                          QStringLiteral("machine-template")} +
                              bin.entryList({QStringLiteral("hosts-*")}, QDir::Files | QDir::System);
    for (const QString& name : names) {
        const QFileInfo entry(bin.filePath(name));
        EXPECT_TRUE(entry.exists()) << name.toStdString();
        // Each one must exist as a real entry, not as a link.
        EXPECT_FALSE(entry.isSymLink()) << name.toStdString();
    }
    QDirIterator it(bin.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QString sources = QDir(QStringLiteral(LINKPACE_SOURCE_DATA_DIR)).canonicalPath();
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // A symlink anywhere below bin is allowed only when it resolves outside the source data
        // folder.
        if (entry.isSymLink()) {
            EXPECT_FALSE(entry.canonicalFilePath().startsWith(sources)) << entry.filePath().toStdString();
        }
    }
}

} // namespace
