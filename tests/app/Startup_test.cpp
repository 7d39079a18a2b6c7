/*
 * Runs LinkpaceStartup inside the test process against a machine folder in a temporary directory,
 * with FakeUsers answering the user questions and ScriptedDialogs recording every message box, and
 * checks the outcome, exit code, dialogs and derived context of each start. The fixture's
 * setVersion opens the machine once so the folder exists, then replaces machine.ini's version
 * facts and the ProductName value; start() then runs the startup with the event loop off and
 * captures the main window's title and menus through onMainWindow. Table tests wipe the folder
 * before each case so every case begins from the template again. The single-instance tests instead
 * launch the built program as separate processes, with the lock's runtime folder and the machine
 * folder given through the environment.
 */
#include "FakeUsers.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "TestMachine.h"
#include "TestPaths.h"
#include "tarn_REG.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A machine folder made from the template, with its version facts changed for the case.
class StartupTest : public ::testing::Test
{
protected:
    // Removed with the fixture, so each test starts from an empty directory.
    QTemporaryDir dir;
    // Carries the admin flag, the launching SID and the ask counters the startup reads; tests set
    // them before start() and read the counters afterwards.
    FakeUsers users;
    ScriptedDialogs dialogs;
    // Members initialise in declaration order, so dir already exists when its path is read here.
    QString machineFolder = dir.path() + QStringLiteral("/machine");

    // Lays the folder down from the template, then truncates machine.ini to a [Version] section
    // alone, with CR LF line ends and BuildNumber fixed at 1. ASSERT_* in a void helper only
    // returns from the helper, so the calling test carries on after a failure here.
    void setVersion(int platformId, int major, int minor, const QString& productName = QString())
    {
        platform::Machine machine;
        // The template folder under sourceDataDir() is passed as the source the machine folder is
        // opened from.
        ASSERT_TRUE(machine.open(machineFolder, sourceDataDir() + QStringLiteral("/machine"), nullptr));
        QFile ini(machineFolder + QStringLiteral("/machine.ini"));
        // Truncate drops everything machine.ini held, so only the four version keys remain.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral(
                      "[Version]\r\nPlatformId=%1\r\nMajorVersion=%2\r\nMinorVersion=%3\r\nBuildNumber=1\r\n")
                      .arg(platformId)
                      .arg(major)
                      .arg(minor)
                      .toLatin1());
        ini.close();
        // The registry is loaded for users.sid, the same SID the fake users report to the startup.
        platform::FileRegistry reg(machine.registryFolder(), users.sid);
        ASSERT_TRUE(reg.load());
        // Written on every call, so the product name is set by each case rather than left from the
        // template.
        tarn_REG::WriteRegString(reg, platform::RegRoot::LocalMachine,
                                 QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
                                 QStringLiteral("ProductName"), productName);
    }

    // Prepends the program name, --machine and the fixture folder to extra; for extra {"-save"}
    // the list is linkpace --machine <folder> -save. shown and keep, when given, receive the main
    // window and the startup object.
    StartResult start(QStringList extra = {}, QWidget** shown = nullptr, LinkpaceStartup** keep = nullptr)
    {
        StartupOptions options;
        options.users = &users;
        options.dialogs = &dialogs;
        options.appDir = QStringLiteral(LINKPACE_BIN_DIR);
        // With the loop off, run returns after the start path, so the test can read the window and
        // context at once.
        options.runEventLoop = false;
        // Assumes the window has a QMenuBar child, since findChild's result is used directly.
        // Titles are cleared first so a second start in one test sees only its own menus.
        options.onMainWindow = [&](QWidget* w) {
            if (shown)
                *shown = w;
            windowTitle = w->windowTitle();
            menuTitles.clear();
            for (QAction* a : w->findChild<QMenuBar*>()->actions())
                menuTitles << a->text();
        };
        // Assigning to the member destroys any earlier startup, so a second start() in one test
        // replaces the context that startup->context() returns.
        startup = std::make_unique<LinkpaceStartup>(options);
        if (keep)
            *keep = startup.get();
        return startup->run(
            QStringList{QStringLiteral("linkpace"), QStringLiteral("--machine"), machineFolder} + extra);
    }

    std::unique_ptr<LinkpaceStartup> startup;
    QString windowTitle;
    QStringList menuTitles;
};

TEST_F(StartupTest, NormalStartShowsTheMainWindowOnTheTemplateMachine)
{
    const StartResult result = start();
    EXPECT_EQ(result.outcome, StartOutcome::Ran);
    EXPECT_EQ(result.exitCode, 0);
    // The title is the product caption, an en dash, then the machine folder in native separators,
    // checked at each end.
    EXPECT_TRUE(windowTitle.startsWith(QStringLiteral("Kestrune Linkpace 3 – ")));
    EXPECT_TRUE(windowTitle.endsWith(QDir::toNativeSeparators(machineFolder))) << windowTitle.toStdString();
    EXPECT_TRUE(menuTitles.contains(QStringLiteral("Datei")));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    const AppContext& c = startup->context();
    // The template describes an NT system outside the 2000 family.
    EXPECT_TRUE(c.osFacts.IsNt);
    EXPECT_FALSE(c.osFacts.IsWin2000Family);
    // The system folder lies inside the machine folder, not on the host.
    EXPECT_TRUE(c.SystemDir.endsWith(QStringLiteral("/machine/WINDOWS/system32")));
    EXPECT_EQ(c.SkinDir, QStringLiteral(LINKPACE_BIN_DIR "/skin"));
    EXPECT_TRUE(c.LaunchingUserSid.isEmpty()); // Windows XP: not looked for
    // Zero asks shows the launching user is not looked for before version 6.
    EXPECT_EQ(users.launchingAsked, 0);
}

TEST_F(StartupTest, RefusesUnsuitableSystemsAndMissingRights)
{
    // One start per row: platform id and major version, the admin answer, then the expected
    // outcome, message and number of admin questions.
    struct Case
    {
        int platformId, major;
        bool admin;
        StartOutcome outcome;
        QString message;
        int adminAsked;
    };
    const QString notNt = QStringLiteral("This software requires at least Windows 2000 (or higher)!");
    const QString notAdmin = QStringLiteral(
        "This software requires full administrator-rights! Please start this software as Administrator.");
    // Platform 1 is refused as not NT before any admin question, as adminAsked 0 shows; 2/5 asks
    // once and refuses without rights; 2/5 with rights runs; 2/6 runs without asking at all.
    const Case cases[] = {
        {1, 4, true, StartOutcome::NotNt, notNt, 0},
        {2, 5, false, StartOutcome::NotAdmin, notAdmin, 1},
        {2, 5, true, StartOutcome::Ran, QString(), 1},
        {2, 6, false, StartOutcome::Ran, QString(), 0},
    };
    for (const Case& c : cases) {
        // Wiping the folder makes setVersion lay the template down again, so no case inherits the
        // previous case's version or registry.
        QDir(machineFolder).removeRecursively();
        setVersion(c.platformId, c.major, 0);
        users.admin = c.admin;
        // Counter and dialog log are reset per case so each EXPECT counts this case only.
        users.adminAsked = 0;
        dialogs.clear();
        const StartResult result = start();
        EXPECT_EQ(result.outcome, c.outcome);
        // Refusals still end with exit code 0, unlike the unusable machine, which expects a
        // nonzero code.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(users.adminAsked, c.adminAsked);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.shown().isEmpty());
        } else {
            // ASSERT here stops the test before indexing an empty dialog list.
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_EQ(dialogs.shown()[0].text, c.message);
            EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Kestrune Linkpace 3"));
            EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Error);
        }
    }
}

TEST_F(StartupTest, FindsTheWindows2000Family)
{
    struct Case
    {
        int major, minor;
        QString product;
        bool family;
    };
    // Minor version and product together decide: 5.0 and 5.2 count, except a 5.2 whose product
    // names XP; 5.2 with no product counts; 5.1 and 6.0 do not.
    const Case cases[] = {
        {5, 0, QStringLiteral("Microsoft Windows 2000"), true},
        {5, 1, QStringLiteral("Microsoft Windows XP"), false},
        {5, 2, QStringLiteral("Microsoft Windows Server 2003"), true},
        {5, 2, QStringLiteral("Microsoft Windows XP Professional x64 Edition"), false},
        {5, 2, QString(), true},
        {6, 0, QStringLiteral("Windows Vista (TM) Ultimate"), false},
    };
    for (const Case& c : cases) {
        QDir(machineFolder).removeRecursively();
        setVersion(2, c.major, c.minor, c.product);
        // ASSERT ends the test at the first case that fails to start, since context() would then
        // be meaningless.
        ASSERT_EQ(start().outcome, StartOutcome::Ran);
        EXPECT_EQ(startup->context().osFacts.IsWin2000Family, c.family) << c.product.toStdString();
    }
}

TEST_F(StartupTest, FromVistaOnPerUserKeysBelongToTheLaunchingUser)
{
    // Major 6 is what makes the startup look for the launching user.
    setVersion(2, 6, 0);
    users.launching = QStringLiteral("S-1-22-1-1001");
    ASSERT_EQ(start().outcome, StartOutcome::Ran);
    AppContext& c = startup->context();
    EXPECT_EQ(c.LaunchingUserSid, QStringLiteral("S-1-22-1-1001"));
    platform::RegRoot root = platform::RegRoot::CurrentUser;
    QString key = QStringLiteral("Software\\Microsoft\\Internet Explorer\\Main");
    // RedirectUserKey changes root and key in place; the checks below show the write then lands
    // under HKEY_USERS\<sid> and not in HKEY_CURRENT_USER.
    tarn_REG::RedirectUserKey(c.LaunchingUserSid, root, key);
    tarn_REG::WriteRegString(*c.registry, root, key, QStringLiteral("Window Title"), QStringLiteral("x"));
    // The launching user's key was made from the default user at start, and the write landed there.
    EXPECT_TRUE(tarn_REG::RegKeyExists(*c.registry, platform::RegRoot::Users,
                                       QStringLiteral("S-1-22-1-1001\\Control Panel\\International")));
    EXPECT_EQ(
        tarn_REG::ReadRegString(*c.registry, platform::RegRoot::Users,
                                QStringLiteral("S-1-22-1-1001\\Software\\Microsoft\\Internet Explorer\\Main"),
                                QStringLiteral("Window Title")),
        QStringLiteral("x"));
    EXPECT_FALSE(tarn_REG::RegValueExists(*c.registry, platform::RegRoot::CurrentUser,
                                          QStringLiteral("Software\\Microsoft\\Internet Explorer\\Main"),
                                          QStringLiteral("Window Title")));

    // A launcher that has gone leaves the SID empty; HKEY_CURRENT_USER is then used directly.
    users.launching.clear();
    // This second start replaces the first startup, so context() now reads the new one.
    ASSERT_EQ(start().outcome, StartOutcome::Ran);
    EXPECT_TRUE(startup->context().LaunchingUserSid.isEmpty());
}

TEST_F(StartupTest, UnusableMachineIsReportedWithoutTouchingIt)
{
    // setVersion runs first so the folder and its registry files exist before the users hive is
    // overwritten.
    setVersion(2, 5, 1);
    const QString hive = machineFolder + QStringLiteral("/registry/HKEY_USERS.reg");
    QFile file(hive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Text that is not a registry export, written over the users hive file.
    file.write("not a registry file");
    file.close();
    const StartResult result = start();
    EXPECT_EQ(result.outcome, StartOutcome::MachineUnusable);
    EXPECT_NE(result.exitCode, 0);
    ASSERT_EQ(dialogs.shown().size(), 1);
    // The message names the hive file that could not be used.
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("HKEY_USERS.reg")));
    // Reading the bytes back shows the startup neither rewrote nor repaired the hive.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a registry file"));
}

TEST(StartupArguments, OnlyTheFirstArgumentSelectsTheExport)
{
    struct Case
    {
        QStringList args;
        bool exportMode;
    };
    // Only the second element is compared, case-insensitively, with -SAVE, except that a leading
    // --machine pair is passed over; a later -SAVE, a dash-less SAVE and a list holding only the
    // program name are not export.
    const Case cases[] = {
        {{QStringLiteral("x"), QStringLiteral("-SAVE")}, true},
        {{QStringLiteral("x"), QStringLiteral("-save")}, true},
        {{QStringLiteral("x"), QStringLiteral("-SaVe"), QStringLiteral("other")}, true},
        {{QStringLiteral("x"), QStringLiteral("other"), QStringLiteral("-SAVE")}, false},
        {{QStringLiteral("x"), QStringLiteral("--machine"), QStringLiteral("/m"), QStringLiteral("-save")},
         true},
        {{QStringLiteral("x")}, false},
        {{QStringLiteral("x"), QStringLiteral("SAVE")}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsExportArgument(c.args), c.exportMode) << c.args.join(QLatin1Char(' ')).toStdString();
}

TEST(SingleInstance, SecondStartEndsAtOnceAndAfterTheFirstEndsANewStartRuns)
{
    QTemporaryDir dir;
    const QString program = QStringLiteral(LINKPACE_BIN_DIR "/linkpace");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // offscreen lets each copy create its window without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The lock lives in this runtime folder, so copies launched by this test only meet each
    // other's lock.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path() + QStringLiteral("/run"));
    env.insert(QStringLiteral("LINKPACE_MACHINE"), dir.path() + QStringLiteral("/machine"));
    auto launch = [&](QProcess& p) {
        p.setProcessEnvironment(env);
        // No arguments, so each copy takes its machine folder from LINKPACE_MACHINE.
        p.start(program, {});
    };
    QProcess first;
    launch(first);
    ASSERT_TRUE(first.waitForStarted());
    // The first copy holds the lock once its machine folder exists and its window is up.
    for (int i = 0;
         i < 100 && !QFile::exists(dir.path() + QStringLiteral("/machine/registry/HKEY_USERS.reg")); ++i)
        QThread::msleep(50);
    QThread::msleep(300);
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcess second;
    launch(second);
    // A turned-away second copy must end within five seconds, normally, with code 0 and nothing
    // written to standard output.
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill(); // even a copy that dies releases the lock
    first.waitForFinished();
    QProcess third;
    launch(third);
    ASSERT_TRUE(third.waitForStarted());
    // The third copy still running after 1.5 seconds shows the lock from the killed first copy no
    // longer turned it away.
    EXPECT_FALSE(third.waitForFinished(1500));
    third.kill();
    third.waitForFinished();
}

// A runtime folder that refuses the lock file is no second copy: the program starts.
TEST(SingleInstance, ALockThatCannotBeMadeDoesNotEndTheStart)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No one, root included, can create a file in /proc.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/proc"));
    env.insert(QStringLiteral("LINKPACE_MACHINE"), dir.path() + QStringLiteral("/machine"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(LINKPACE_BIN_DIR "/linkpace"), {});
    ASSERT_TRUE(program.waitForStarted());
    // Still running after three seconds means the failed lock did not end the start; if it did
    // end, its exit code is printed.
    EXPECT_FALSE(program.waitForFinished(3000)) << "exit code " << program.exitCode();
    // The users hive shows the start went on to create the machine folder.
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/machine/registry/HKEY_USERS.reg")));
    program.kill();
    program.waitForFinished();
}

} // namespace
