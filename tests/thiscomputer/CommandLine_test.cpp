// Linkpace's command line on this computer (inside the sandbox): the built program started with
// --this-computer changes the kernel's values and MTUs only when asked to, shows what a dry run
// would change, and checks /etc/hosts.
#include "KernelState.h"
#include "Sandbox.h"

#include "../app/CommandLineRun.h"

#include "CommandLine.h"
#include "Kernel.h"
#include "Messages.h"
#include "SystemStore.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The built program runs as a separate process in every test, so each effect is checked from
// outside: kernel values, interface MTUs and files on disk.
const QString kLinkpace = QStringLiteral(LINKPACE_BIN_DIR "/linkpace");

// Each test gets a fresh temporary dir holding the machine path and the data folder, so backups
// made in one test never count in another.
class ThisComputerCommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_SANDBOX();
        // The MTU of 1500 set here is the "before" side of the "1500 → 1492" changes the dry run
        // is expected to list.
        ResetSandboxKernel(QStringLiteral("64"), 1500);
    }

    // The kernel's values, the interfaces' MTUs and the drop-in file.
    QStringList snapshot() const
    {
        QStringList values;
        // Each entry reads "name=value". An unreadable parameter becomes "?", so two snapshots
        // still compare line by line instead of the read failing.
        for (const QString& name : {kernel_param::DefaultTtl, kernel_param::Sack, kernel_param::WindowScaling,
                                    kernel_param::Timestamps, kernel_param::NoPmtuDiscovery,
                                    kernel_param::MtuProbing, kernel_param::ReceiveMemory})
            values << name + QLatin1Char('=') +
                          platform::readKernelParameter(name).value_or(QStringLiteral("?"));
        // An unreadable MTU is recorded as -1, e.g. "eth1=-1".
        for (const QString& iface : {QStringLiteral("eth0"), QStringLiteral("eth1")})
            values << iface + QLatin1Char('=') + QString::number(platform::interfaceMtu(iface).value_or(-1));
        QFile dropIn(platform::kernelDropInPath());
        values << (dropIn.open(QIODevice::ReadOnly) ? QString::fromUtf8(dropIn.readAll())
                                                    : QStringLiteral("<none>"));
        return values;
    }

    ProgramRun linkpace(QStringList arguments)
    {
        // The caller's options come first; every run then acts on this computer and uses the
        // machine path inside dir.
        arguments << QStringLiteral("--this-computer") << QStringLiteral("--machine")
                  << dir.filePath(QStringLiteral("machine"));
        // dataHome is passed to the environment the program is started with, and backups() later
        // looks for backups under this same folder.
        return RunProgram(kLinkpace, arguments, ScriptEnvironment(dataHome));
    }

    QStringList backups() const
    {
        // Each backup is one subfolder. Dot entries are left out, and a backups folder that
        // doesn't exist also gives an empty list.
        return QDir(dataHome + QStringLiteral("/linkpace/backups"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    // This initialiser uses dir, which works only because dir is declared first; members are
    // initialised in declaration order.
    QString dataHome = dir.filePath(QStringLiteral("data"));
};

TEST_F(ThisComputerCommandLine, DryRunListsTheKernelsChangesAndMakesNone)
{
    const QStringList before = snapshot();
    const ProgramRun run =
        linkpace({QStringLiteral("--apply-profile"), QStringLiteral("wlan"), QStringLiteral("--adapter"),
                  QStringLiteral("all"), QStringLiteral("--dry-run")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(GermanText(msg::MESSAGE_CHANGES_LIST))) << run.out.toStdString();
    // With "--adapter all", the wlan profile must list both interfaces going from 1500 to 1492.
    for (const char* change : {"eth0: 1500 → 1492", "eth1: 1500 → 1492"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(change))) << change << "\n" << run.out.toStdString();
    // The unchanged snapshot and the empty backups folder together show that the dry run touched
    // nothing.
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(ThisComputerCommandLine, ApplyChangesTheKernelLiveForTheChosenAdapterWithABackup)
{
    const ProgramRun run = linkpace({QStringLiteral("--apply-profile"), QStringLiteral("wlan"),
                                     QStringLiteral("--adapter"), QStringLiteral("eth0")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
    // Only eth0 was chosen, so eth1 must keep the MTU of 1500 set in SetUp.
    EXPECT_EQ(platform::interfaceMtu(QStringLiteral("eth0")), 1492);
    EXPECT_EQ(platform::interfaceMtu(QStringLiteral("eth1")), 1500);
    // Both sides are simplified, so line wrapping or extra whitespace in the output doesn't decide
    // the match.
    EXPECT_TRUE(run.out.simplified().contains(GermanText(msg::MESSAGE_APPLIED_LIVE).simplified()))
        << run.out.toStdString();
    EXPECT_EQ(backups().size(), 1);

    // After the apply, eth0 already has the profile's value, so a second dry run must list no
    // "eth0:" change.
    const ProgramRun again =
        linkpace({QStringLiteral("--apply-profile"), QStringLiteral("wlan"), QStringLiteral("--adapter"),
                  QStringLiteral("eth0"), QStringLiteral("--dry-run")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_FALSE(again.out.contains(QStringLiteral("eth0:"))) << again.out.toStdString();
}

TEST_F(ThisComputerCommandLine, HostsCheckJudgesEtcHosts)
{
    // Keeps the current /etc/hosts (empty if it can't be read). The guard writes it back when the
    // test ends, including after a failed ASSERT.
    const QByteArray original = [] {
        QFile hosts(QStringLiteral("/etc/hosts"));
        return hosts.open(QIODevice::ReadOnly) ? hosts.readAll() : QByteArray();
    }();
    const auto restore = qScopeGuard([&] {
        QFile hosts(QStringLiteral("/etc/hosts"));
        if (hosts.open(QIODevice::WriteOnly | QIODevice::Truncate))
            hosts.write(original);
    });
    const struct
    {
        const char* file;
        int exitCode;
        const char* shown;
    } cases[] = {
        {"127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n", 0, "localhost"},
        {"127.0.0.1\tlocalhost\n127.0.0.1 ads.example\n", 1, "ads.example"},
        {"127.0.0.1\tlocalhost\n203.0.113.66 www.bank.example\n", 2, "www.bank.example"},
    };
    for (const auto& c : cases) {
        QFile hosts(QStringLiteral("/etc/hosts"));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hosts.write(c.file);
        hosts.close();
        const ProgramRun run = linkpace({QStringLiteral("--check-hosts")});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.file << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("/etc/hosts"))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String(c.shown))) << run.out.toStdString();
    }
}

// The launching user's home is where the cleaner looks on this computer; inside the sandbox the
// account database is the namespace's own copy of /etc, so root's home can point into the
// sandbox for the test.
class LaunchingUserHome
{
public:
    // Rewrites the home field of every uid-0 line, but only when /etc is this namespace's own
    // mount. m_changed becomes true only once the write can start, and only then does the
    // destructor put the old bytes back.
    explicit LaunchingUserHome(const QString& home)
    {
        if (!etcIsPrivate())
            return;
        QFile passwd(QStringLiteral("/etc/passwd"));
        if (!passwd.open(QIODevice::ReadOnly))
            return;
        m_original = passwd.readAll();
        passwd.close();
        QList<QByteArray> lines = m_original.split('\n');
        for (QByteArray& line : lines) {
            QList<QByteArray> fields = line.split(':');
            // A passwd line has seven colon-separated fields: index 2 is the uid and index 5 is
            // the home. For example, "root:x:0:0:root:/root:/bin/bash" gets the given home in
            // place of /root.
            if (fields.size() == 7 && fields.at(2) == "0") {
                fields[5] = QFile::encodeName(home);
                line = fields.join(':');
            }
        }
        // If reopening for writing fails, m_changed stays false, so the test skips and the
        // destructor writes nothing.
        if (!passwd.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        passwd.write(lines.join('\n'));
        m_changed = true;
    }
    ~LaunchingUserHome()
    {
        QFile passwd(QStringLiteral("/etc/passwd"));
        if (m_changed && passwd.open(QIODevice::WriteOnly | QIODevice::Truncate))
            passwd.write(m_original);
    }
    bool changed() const { return m_changed; }

private:
    // Only a /etc mounted in this namespace (the sandbox's copy) is ever written.
    static bool etcIsPrivate()
    {
        QFile mounts(QStringLiteral("/proc/self/mountinfo"));
        if (!mounts.open(QIODevice::ReadOnly))
            return false;
        // In mountinfo, index 4 of each line is the mount point, so a line naming /etc means /etc
        // is mounted separately in this namespace.
        for (const QByteArray& line : mounts.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() > 4 && fields.at(4) == "/etc")
                return true;
        }
        return false;
    }

    QByteArray m_original;
    bool m_changed = false;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates the missing parent folders first. A failed open returns only from this helper; the
    // calling test keeps running.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
}

TEST_F(ThisComputerCommandLine, CleanerFindsAndDeletesTheLaunchingUsersFirefoxCache)
{
    const QString home = dir.filePath(QStringLiteral("home"));
    LaunchingUserHome user(home);
    // Without the rewritten home, the program would look in the real root home, so the case can't
    // be checked.
    if (!user.changed())
        GTEST_SKIP() << "the sandbox's /etc is not a copy of this namespace's own";
    // profiles.ini names the relative profile abcd.default, and the cache entry is put under the
    // matching folder below .cache/mozilla/firefox.
    writeFile(home + QStringLiteral("/.mozilla/firefox/profiles.ini"),
              "[Profile0]\nName=default\nIsRelative=1\nPath=abcd.default\nDefault=1\n");
    writeFile(home + QStringLiteral("/.mozilla/firefox/abcd.default/prefs.js"), "// prefs\n");
    const QString entry =
        home + QStringLiteral("/.cache/mozilla/firefox/abcd.default/cache2/entries/0123ABCDEF");
    writeFile(entry, QByteArray(4096, 'x'));

    const ProgramRun preview =
        linkpace({QStringLiteral("--clean"), QStringLiteral("cache"), QStringLiteral("--browser"),
                  QStringLiteral("firefox"), QStringLiteral("--preview")});
    // The preview must name the cache entry yet leave the file in place.
    EXPECT_EQ(preview.exitCode, 0) << preview.err.toStdString();
    EXPECT_TRUE(preview.out.contains(QStringLiteral("0123ABCDEF"))) << preview.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(entry));

    const ProgramRun clean = linkpace({QStringLiteral("--clean"), QStringLiteral("cache"),
                                       QStringLiteral("--browser"), QStringLiteral("firefox")});
    // The same command without --preview must delete the entry.
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString() << clean.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(entry));

    // Internet Explorer is no browser of this computer.
    const ProgramRun ie =
        linkpace({QStringLiteral("--clean"), QStringLiteral("cache"), QStringLiteral("--browser"),
                  QStringLiteral("ie"), QStringLiteral("--preview")});
    // Asking for "ie" ends as a usage error, with the "not on this computer" message on standard
    // error.
    EXPECT_EQ(ie.exitCode, cli::kExitUsage);
    EXPECT_TRUE(ie.err.contains(GermanText(msg::MESSAGE_NOT_ON_THIS_COMPUTER))) << ie.err.toStdString();
}

} // namespace
