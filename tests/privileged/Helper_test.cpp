// The helper as root in the sandbox: it applies a plan, keeps the old state in a root-only
// backup first, puts it back on a restore, and never writes through a symbolic link.
#include "HelperProcess.h"
#include "HelperSandbox.h"
#include "Interfaces.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace privileged;
using namespace helpertest;

namespace {

const QString kHosts = QStringLiteral("/etc/hosts");
const QString kDropIn = QStringLiteral("/etc/sysctl.d/90-linkpace.conf");
const QByteArray kOldHosts = "127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost\n";

struct stat statOf(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

void writeAs(const QString& path, const QByteArray& bytes, uid_t owner, gid_t group, mode_t mode)
{
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.linkpace-*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

class Helper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_HELPER_SANDBOX();
        const std::pair<QByteArray, QByteArray> defaults[] = {
            {"net.ipv4.ip_default_ttl", "64"},           {"net.ipv4.tcp_sack", "1"},
            {"net.ipv4.tcp_window_scaling", "1"},        {"net.ipv4.tcp_timestamps", "1"},
            {"net.ipv4.ip_no_pmtu_disc", "0"},           {"net.ipv4.tcp_mtu_probing", "0"},
            {"net.ipv4.tcp_rmem", "4096 131072 6291456"}};
        for (const auto& [name, value] : defaults)
            writeParameter(name, value);
        for (const QByteArray& name : {QByteArray("eth0"), helpersandbox::extraInterface()})
            ASSERT_TRUE(setInterfaceMtu(name, 1500));
        QFile::remove(kDropIn);
        writeAs(kHosts, kOldHosts, 0, 0, 0644);
        QDir(QStringLiteral("/var/lib/linkpace")).removeRecursively();
    }
};

TEST_F(Helper, AppliesBacksUpAndRestores)
{
    // The hosts file keeps its own group and mode when it is replaced.
    writeAs(kHosts, kOldHosts, 0, 4, 0640);
    const SystemSnapshot before = snapshot();
    const QByteArray iface = helpersandbox::extraInterface();
    const QByteArray hosts = "127.0.0.1 localhost\n198.18.0.7 m\xc3\xbc"
                             "de.example\n";
    const QByteArray dropIn = "# chosen in Linkpace\nnet.ipv4.ip_default_ttl = 77\n";
    Plan plan;
    plan.entries << PlanEntry::sysctl("net.ipv4.ip_default_ttl", "77")
                 << PlanEntry::sysctl("net.ipv4.tcp_sack", "0")
                 << PlanEntry::sysctl("net.ipv4.tcp_rmem", "4096 262144 6291456")
                 << PlanEntry::interfaceMtu(iface, 1280) << PlanEntry::interfaceMtu("eth0", 1400)
                 << PlanEntry::writeFile(SystemFile::SysctlDropIn, dropIn)
                 << PlanEntry::writeFile(SystemFile::Hosts, hosts);
    const HelperResult applied = runHelper(serializePlan(plan));
    ASSERT_EQ(applied.exitCode, 0) << applied.output.constData();
    ASSERT_TRUE(applied.answers.done);
    ASSERT_EQ(applied.answers.entries.size(), plan.entries.size());
    for (int i = 0; i < plan.entries.size(); ++i)
        EXPECT_EQ(applied.answers.entries.at(i), (EntryAnswer{i + 1, EntryAnswer::Status::Ok, {}, {}}));

    EXPECT_EQ(readParameter("net.ipv4.ip_default_ttl"), "77");
    EXPECT_EQ(readParameter("net.ipv4.tcp_sack"), "0");
    EXPECT_EQ(readParameter("net.ipv4.tcp_rmem"), "4096 262144 6291456");
    EXPECT_EQ(interfaceMtu(iface), 1280);
    EXPECT_EQ(interfaceMtu("eth0"), 1400);
    EXPECT_EQ(readFile(kDropIn), dropIn);
    EXPECT_EQ(readFile(kHosts), hosts);
    const struct stat hostsStat = statOf(kHosts);
    EXPECT_EQ(hostsStat.st_mode & 07777, 0640u);
    EXPECT_EQ(hostsStat.st_gid, 4u);
    const struct stat dropInStat = statOf(kDropIn);
    EXPECT_TRUE(S_ISREG(dropInStat.st_mode));
    EXPECT_EQ(dropInStat.st_mode & 07777, 0644u);
    EXPECT_EQ(dropInStat.st_uid, 0u);
    EXPECT_TRUE(leftovers(QStringLiteral("/etc")).isEmpty());
    EXPECT_TRUE(leftovers(QStringLiteral("/etc/sysctl.d")).isEmpty());

    // The backup lies where only root may look.
    for (const QString& folder :
         {QStringLiteral("/var/lib/linkpace"), QStringLiteral("/var/lib/linkpace/backups")}) {
        const struct stat st = statOf(folder);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder.toStdString();
        EXPECT_EQ(st.st_uid, 0u) << folder.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder.toStdString();
    }
    const QStringList ids =
        QDir(QStringLiteral("/var/lib/linkpace/backups")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(ids.size(), 1);
    const QString backup = QStringLiteral("/var/lib/linkpace/backups/") + ids.first();
    EXPECT_EQ(statOf(backup).st_mode & 07777, 0700u);
    EXPECT_EQ(statOf(backup + QStringLiteral("/manifest")).st_mode & 07777, 0600u);
    EXPECT_EQ(statOf(backup + QStringLiteral("/manifest")).st_uid, 0u);

    const HelperResult listed = runHelper(serializePlan(Plan{{PlanEntry::listBackups()}}));
    ASSERT_EQ(listed.exitCode, 0) << listed.output.constData();
    ASSERT_EQ(listed.answers.backups.size(), 1);
    const BackupSummary& summary = listed.answers.backups.first();
    EXPECT_EQ(summary.id, ids.first().toLatin1());
    EXPECT_LE(qAbs(summary.created.secsTo(QDateTime::currentDateTimeUtc())), 120);
    const QList<BackupItem> expectedItems{
        {PlanEntry::Kind::Sysctl, "net.ipv4.ip_default_ttl", SystemFile::SysctlDropIn, "64"},
        {PlanEntry::Kind::Sysctl, "net.ipv4.tcp_sack", SystemFile::SysctlDropIn, "1"},
        {PlanEntry::Kind::Sysctl, "net.ipv4.tcp_rmem", SystemFile::SysctlDropIn, "4096 131072 6291456"},
        {PlanEntry::Kind::Mtu, iface, SystemFile::SysctlDropIn, "1500"},
        {PlanEntry::Kind::Mtu, "eth0", SystemFile::SysctlDropIn, "1500"},
        {PlanEntry::Kind::RemoveFile, {}, SystemFile::SysctlDropIn, {}},
        {PlanEntry::Kind::WriteFile, {}, SystemFile::Hosts, QByteArray::number(kOldHosts.size())},
    };
    EXPECT_EQ(summary.items, expectedItems);

    const HelperResult restored = runHelper(serializePlan(Plan{{PlanEntry::restore(summary.id)}}));
    ASSERT_EQ(restored.exitCode, 0) << restored.output.constData();
    EXPECT_EQ(restored.answers.entries, (QList<EntryAnswer>{{1, EntryAnswer::Status::Ok, {}, {}}}));
    SystemSnapshot after = snapshot();
    EXPECT_EQ(after.parameters, before.parameters);
    EXPECT_EQ(after.mtus, before.mtus);
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(statOf(kHosts).st_mode & 07777, 0640u);
    EXPECT_EQ(statOf(kHosts).st_gid, 4u);

    // The restore was itself backed up: restoring that backup brings the plan's state back.
    const HelperResult listedAgain = runHelper(serializePlan(Plan{{PlanEntry::listBackups()}}));
    ASSERT_EQ(listedAgain.answers.backups.size(), 2);
    const QByteArray restoreBackup = listedAgain.answers.backups.first().id == summary.id
                                         ? listedAgain.answers.backups.last().id
                                         : listedAgain.answers.backups.first().id;
    EXPECT_EQ(runHelper(serializePlan(Plan{{PlanEntry::restore(restoreBackup)}})).exitCode, 0);
    EXPECT_EQ(readParameter("net.ipv4.ip_default_ttl"), "77");
    EXPECT_EQ(interfaceMtu(iface), 1280);
    EXPECT_EQ(readFile(kDropIn), dropIn);
    EXPECT_EQ(readFile(kHosts), hosts);
}

TEST_F(Helper, RestoreOfAMissingBackupFails)
{
    const SystemSnapshot before = snapshot();
    const HelperResult result =
        runHelper(serializePlan(Plan{{PlanEntry::restore("20250101-000000-00000000")}}));
    EXPECT_EQ(result.exitCode, 1);
    ASSERT_EQ(result.answers.entries.size(), 1);
    EXPECT_EQ(result.answers.entries.first().status, EntryAnswer::Status::Failed);
    EXPECT_EQ(result.answers.entries.first().errorName, "ENOENT");
    SystemSnapshot after = snapshot();
    after.backups = before.backups; // the empty backup folder may now exist
    EXPECT_EQ(after, before);
}

// A decoy a link points at: whatever the helper does, it keeps its bytes, owner and mode.
struct Decoy
{
    QString path;
    QByteArray hash;
    struct stat st
    {
    };

    explicit Decoy(const QString& at) : path(at)
    {
        writeAs(path, "the file a link leads to\n", 1234, 1234, 0600);
        hash = QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
        st = statOf(path);
    }
    void expectUntouched(const char* what) const
    {
        EXPECT_EQ(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256), hash) << what;
        const struct stat now = statOf(path);
        EXPECT_EQ(now.st_uid, 1234u) << what;
        EXPECT_EQ(now.st_gid, 1234u) << what;
        EXPECT_EQ(now.st_mode, st.st_mode) << what;
        EXPECT_EQ(now.st_ino, st.st_ino) << what;
    }
};

TEST_F(Helper, NeverWritesThroughALink)
{
    const QString decoys = sandbox::folder() + QStringLiteral("/decoys");
    QDir().mkpath(decoys);
    const struct
    {
        const char* what;
        QString link;
        PlanEntry entry;
    } cases[] = {
        {"a link at the drop-in, written", kDropIn,
         PlanEntry::writeFile(SystemFile::SysctlDropIn, "net.ipv4.tcp_sack = 0\n")},
        {"a link at the drop-in, removed", kDropIn, PlanEntry::removeFile(SystemFile::SysctlDropIn)},
        {"a link at /etc/hosts, written", kHosts,
         PlanEntry::writeFile(SystemFile::Hosts, "127.0.0.1 evil\n")},
    };
    for (const auto& c : cases) {
        const Decoy decoy(decoys + QStringLiteral("/target"));
        QFile::remove(c.link);
        ASSERT_TRUE(QFile::link(decoy.path, c.link));
        const SystemSnapshot before = snapshot();
        const HelperResult result =
            runHelper(serializePlan(Plan{{PlanEntry::sysctl("net.ipv4.ip_default_ttl", "99"), c.entry}}));
        EXPECT_EQ(result.exitCode, 1) << c.what;
        ASSERT_EQ(result.answers.entries.size(), 2) << c.what;
        EXPECT_EQ(result.answers.entries.at(1).status, EntryAnswer::Status::Refused) << c.what;
        EXPECT_TRUE(result.answers.entries.at(1).text.contains(QStringLiteral("symbolic link")))
            << c.what << ": " << result.answers.entries.at(1).text.toStdString();
        decoy.expectUntouched(c.what);
        EXPECT_EQ(QFile::symLinkTarget(c.link), decoy.path) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
        QFile::remove(c.link);
        if (c.link == kHosts)
            writeAs(kHosts, kOldHosts, 0, 0, 0644);
    }
}

// /etc/sysctl.d itself replaced by a link to a folder: nothing lands in that folder.
TEST_F(Helper, NeverWritesThroughALinkedFolder)
{
    const QString decoyFolder = sandbox::folder() + QStringLiteral("/decoy-sysctl.d");
    QDir().mkpath(decoyFolder);
    const Decoy decoy(decoyFolder + QStringLiteral("/90-linkpace.conf"));
    const QByteArray folder = "/etc/sysctl.d";
    const QByteArray aside = "/etc/sysctl.d.aside";
    ASSERT_EQ(::umount2(folder.constData(), MNT_DETACH), 0);
    ASSERT_EQ(::rename(folder.constData(), aside.constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(decoyFolder).constData(), folder.constData()), 0);

    const SystemSnapshot before = snapshot();
    const HelperResult result = runHelper(
        serializePlan(Plan{{PlanEntry::writeFile(SystemFile::SysctlDropIn, "net.ipv4.tcp_sack = 0\n")}}));
    EXPECT_EQ(result.exitCode, 1);
    ASSERT_EQ(result.answers.entries.size(), 1);
    EXPECT_EQ(result.answers.entries.first().status, EntryAnswer::Status::Refused);
    decoy.expectUntouched("a linked /etc/sysctl.d");
    EXPECT_EQ(QDir(decoyFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("90-linkpace.conf")});
    EXPECT_EQ(snapshot(), before);

    ::unlink(folder.constData());
    ASSERT_EQ(::rename(aside.constData(), folder.constData()), 0);
    ASSERT_EQ(::mount(QFile::encodeName(sandbox::folder() + QStringLiteral("/sysctl.d")).constData(),
                      folder.constData(), nullptr, MS_BIND, nullptr),
              0);
}

// A backup place that root does not own alone is not used, and then nothing is changed.
TEST_F(Helper, ChangesNothingWithoutATrustedBackupPlace)
{
    const QString decoyFolder = sandbox::folder() + QStringLiteral("/decoy-backups");
    QDir().mkpath(decoyFolder);
    const struct
    {
        const char* what;
        QByteArray error;
        std::function<void()> prepare;
    } cases[] = {
        {"a folder a user owns", "EPERM",
         [] {
             QDir().mkpath(QStringLiteral("/var/lib/linkpace"));
             ASSERT_EQ(::chown("/var/lib/linkpace", 1000, 1000), 0);
         }},
        {"a folder others may write", "EPERM",
         [] {
             QDir().mkpath(QStringLiteral("/var/lib/linkpace/backups"));
             ASSERT_EQ(::chmod("/var/lib/linkpace/backups", 0777), 0);
         }},
        {"a link to another folder", "ELOOP",
         [&] { ASSERT_TRUE(QFile::link(decoyFolder, QStringLiteral("/var/lib/linkpace"))); }},
    };
    for (const auto& c : cases) {
        QFile::remove(QStringLiteral("/var/lib/linkpace"));
        QDir(QStringLiteral("/var/lib/linkpace")).removeRecursively();
        c.prepare();
        const SystemSnapshot before = snapshot();
        const HelperResult result = runHelper(
            serializePlan(Plan{{PlanEntry::sysctl("net.ipv4.ip_default_ttl", "99"),
                                PlanEntry::writeFile(SystemFile::Hosts, "127.0.0.1 localhost\n")}}));
        EXPECT_EQ(result.exitCode, 1) << c.what;
        ASSERT_EQ(result.answers.entries.size(), 2) << c.what;
        for (const EntryAnswer& answer : result.answers.entries) {
            EXPECT_EQ(answer.status, EntryAnswer::Status::Failed) << c.what;
            EXPECT_EQ(answer.errorName, c.error) << c.what;
        }
        EXPECT_EQ(snapshot(), before) << c.what << "\n" << describe(snapshot());
        EXPECT_TRUE(QDir(decoyFolder).isEmpty()) << c.what;
    }
    QFile::remove(QStringLiteral("/var/lib/linkpace"));
}

TEST_F(Helper, RunsOnlyAsRoot)
{
    if (const QString why = sandbox::unreachableByOthers(QFileInfo(helpersandbox::helperPath()).path());
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const SystemSnapshot before = snapshot();
    const HelperResult result =
        runHelper(serializePlan(Plan{{PlanEntry::sysctl("net.ipv4.ip_default_ttl", "99")}}), 65534);
    EXPECT_EQ(result.exitCode, 2);
    ASSERT_EQ(result.answers.entries.size(), 1);
    EXPECT_EQ(result.answers.entries.first().entry, 0);
    EXPECT_EQ(result.answers.entries.first().status, EntryAnswer::Status::Refused);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
