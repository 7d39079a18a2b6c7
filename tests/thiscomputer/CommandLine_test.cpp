// Linkpace's command line on this computer (inside the sandbox): the built program started with
// --this-computer changes the kernel's values and MTUs only when asked to, shows what a dry run
// would change, and checks /etc/hosts.
#include "Sandbox.h"

#include "../app/CommandLineRun.h"

#include "CommandLine.h"
#include "Kernel.h"
#include "Messages.h"
#include "SystemStore.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kLinkpace = QStringLiteral(LINKPACE_BIN_DIR "/linkpace");

class ThisComputerCommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_SANDBOX();
        const std::pair<QString, QString> defaults[] = {
            {kernel_param::DefaultTtl, QStringLiteral("64")},
            {kernel_param::Sack, QStringLiteral("1")},
            {kernel_param::WindowScaling, QStringLiteral("1")},
            {kernel_param::Timestamps, QStringLiteral("1")},
            {kernel_param::NoPmtuDiscovery, QStringLiteral("0")},
            {kernel_param::MtuProbing, QStringLiteral("0")},
            {kernel_param::ReceiveMemory, QStringLiteral("4096 131072 6291456")}};
        for (const auto& [name, value] : defaults)
            ASSERT_TRUE(platform::writeKernelParameter(name, value)) << qPrintable(name);
        for (const QString& iface : {QStringLiteral("eth0"), QStringLiteral("eth1")})
            ASSERT_TRUE(platform::setInterfaceMtu(iface, 1500)) << qPrintable(iface);
        QFile::remove(platform::kernelDropInPath());
    }

    // The kernel's values, the interfaces' MTUs and the drop-in file.
    QStringList snapshot() const
    {
        QStringList values;
        for (const QString& name : {kernel_param::DefaultTtl, kernel_param::Sack, kernel_param::WindowScaling,
                                    kernel_param::Timestamps, kernel_param::NoPmtuDiscovery,
                                    kernel_param::MtuProbing, kernel_param::ReceiveMemory})
            values << name + QLatin1Char('=') +
                          platform::readKernelParameter(name).value_or(QStringLiteral("?"));
        for (const QString& iface : {QStringLiteral("eth0"), QStringLiteral("eth1")})
            values << iface + QLatin1Char('=') + QString::number(platform::interfaceMtu(iface).value_or(-1));
        QFile dropIn(platform::kernelDropInPath());
        values << (dropIn.open(QIODevice::ReadOnly) ? QString::fromUtf8(dropIn.readAll())
                                                    : QStringLiteral("<none>"));
        return values;
    }

    ProgramRun linkpace(QStringList arguments)
    {
        arguments << QStringLiteral("--this-computer") << QStringLiteral("--machine")
                  << dir.filePath(QStringLiteral("machine"));
        return RunProgram(kLinkpace, arguments, ScriptEnvironment(dataHome));
    }

    QStringList backups() const
    {
        return QDir(dataHome + QStringLiteral("/linkpace/backups"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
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
    for (const char* change : {"eth0: 1500 → 1492", "eth1: 1500 → 1492"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(change))) << change << "\n" << run.out.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(ThisComputerCommandLine, ApplyChangesTheKernelLiveForTheChosenAdapterWithABackup)
{
    const ProgramRun run = linkpace({QStringLiteral("--apply-profile"), QStringLiteral("wlan"),
                                     QStringLiteral("--adapter"), QStringLiteral("eth0")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
    EXPECT_EQ(platform::interfaceMtu(QStringLiteral("eth0")), 1492);
    EXPECT_EQ(platform::interfaceMtu(QStringLiteral("eth1")), 1500);
    EXPECT_TRUE(run.out.simplified().contains(GermanText(msg::MESSAGE_APPLIED_LIVE).simplified()))
        << run.out.toStdString();
    EXPECT_EQ(backups().size(), 1);

    const ProgramRun again =
        linkpace({QStringLiteral("--apply-profile"), QStringLiteral("wlan"), QStringLiteral("--adapter"),
                  QStringLiteral("eth0"), QStringLiteral("--dry-run")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_FALSE(again.out.contains(QStringLiteral("eth0:"))) << again.out.toStdString();
}

TEST_F(ThisComputerCommandLine, HostsCheckJudgesEtcHosts)
{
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

} // namespace
