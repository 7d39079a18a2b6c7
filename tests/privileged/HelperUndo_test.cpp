// A plan is made all or none: when the system refuses one entry, the helper puts back what it
// had already made of the plan, answers the refused entry as failed and every other as undone.
// And a drop-in file keeps the lines an administrator wrote in it, but a plan adds none.
#include "HelperProcess.h"
#include "HelperSandbox.h"
#include "Interfaces.h"
#include "Validation.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace privileged;
using namespace helpertest;

namespace {

const QString kDropIn = QStringLiteral("/etc/sysctl.d/90-linkpace.conf");

// Makes a folder read-only for as long as the object lives, by a read-only bind mount of it
// over itself, inside the test's own mount namespace.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const char* path) : m_path(path)
    {
        m_ok = ::mount(path, path, nullptr, MS_BIND, nullptr) == 0 &&
               ::mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder() { ::umount2(m_path, MNT_DETACH); }
    bool ok() const { return m_ok; }

private:
    const char* m_path;
    bool m_ok = false;
};

// What the plans may change, without the backups (an undone plan still leaves its backup).
SystemSnapshot systemState()
{
    SystemSnapshot s = snapshot();
    s.backups.clear();
    return s;
}

class HelperUndo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_HELPER_SANDBOX();
        writeParameter("net.ipv4.ip_default_ttl", "77");
        writeParameter("net.ipv4.tcp_rmem", "4096 131072 6291456");
        for (const QByteArray& name : {QByteArray("eth0"), helpersandbox::extraInterface()})
            ASSERT_TRUE(setInterfaceMtu(name, 1500));
        QFile file(kDropIn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOldDropIn);
        file.close();
        QDir(QStringLiteral("/var/lib/linkpace")).removeRecursively();
    }

    const QByteArray kOldDropIn = "net.core.somaxconn = 1024\nnet.ipv4.ip_default_ttl = 80\n";
};

TEST_F(HelperUndo, AFailedEntryPutsBackWhatThePlanMade)
{
    const QByteArray odd = helpersandbox::extraInterface();
    const PlanEntry dropIn = PlanEntry::writeFile(
        SystemFile::SysctlDropIn, "net.core.somaxconn = 1024\nnet.ipv4.ip_default_ttl = 99\n");
    const struct
    {
        const char* what;
        const char* readOnly; // the folder the system refuses to write
        QList<PlanEntry> entries;
        int failing; // the entry the system refuses, from 1
        QByteArray error;
    } cases[] = {
        {"a read-only /etc/sysctl.d",
         "/etc/sysctl.d",
         {PlanEntry::sysctl("net.ipv4.ip_default_ttl", "99"),
          PlanEntry::sysctl("net.ipv4.tcp_rmem", "4096 262144 6291456"), PlanEntry::interfaceMtu(odd, 1400),
          PlanEntry::interfaceMtu("eth0", 1280), dropIn},
         5,
         "EROFS"},
        {"read-only kernel parameters after a file and MTUs",
         "/proc/sys/net/ipv4",
         {dropIn, PlanEntry::interfaceMtu(odd, 1400), PlanEntry::sysctl("net.ipv4.ip_default_ttl", "99"),
          PlanEntry::sysctl("net.ipv4.tcp_rmem", "4096 262144 6291456")},
         3,
         "EROFS"},
    };
    for (const auto& c : cases) {
        const SystemSnapshot before = systemState();
        ReadOnlyFolder readOnly(c.readOnly);
        ASSERT_TRUE(readOnly.ok()) << c.what;
        const HelperResult result = runHelper(serializePlan(Plan{c.entries}));
        EXPECT_EQ(result.exitCode, 1) << c.what << "\n" << result.output.constData();
        EXPECT_TRUE(result.answerError.isEmpty()) << c.what << qPrintable(result.answerError);
        ASSERT_EQ(result.answers.entries.size(), c.entries.size()) << c.what << "\n"
                                                                   << result.output.constData();
        for (const EntryAnswer& answer : result.answers.entries) {
            if (answer.entry == c.failing) {
                EXPECT_EQ(answer.status, EntryAnswer::Status::Failed) << c.what;
                EXPECT_EQ(answer.errorName, c.error) << c.what;
            } else {
                EXPECT_EQ(answer.status, EntryAnswer::Status::Undone) << c.what << ", entry " << answer.entry;
            }
        }
        EXPECT_EQ(systemState(), before) << c.what << "\n" << describe(systemState());
        EXPECT_EQ(readFile(kDropIn), kOldDropIn) << c.what;
    }
}

// A vanished interface is refused before anything is made; a name that is not ASCII is handled
// as the kernel's bytes, and the plan goes through.
TEST_F(HelperUndo, InterfacesByTheirBytes)
{
    const SystemSnapshot before = systemState();
    const HelperResult vanished = runHelper(serializePlan(Plan{
        {PlanEntry::sysctl("net.ipv4.ip_default_ttl", "99"), PlanEntry::interfaceMtu("lp-gone0", 1400)}}));
    EXPECT_EQ(vanished.exitCode, 1);
    ASSERT_EQ(vanished.answers.entries.size(), 2);
    EXPECT_EQ(vanished.answers.entries.at(1).status, EntryAnswer::Status::Refused);
    EXPECT_TRUE(vanished.answers.entries.at(1).text.contains(QStringLiteral("no interface")))
        << qPrintable(vanished.answers.entries.at(1).text);
    EXPECT_EQ(systemState(), before);

    const HelperResult odd =
        runHelper(serializePlan(Plan{{PlanEntry::interfaceMtu(helpersandbox::extraInterface(), 1400)}}));
    EXPECT_EQ(odd.exitCode, 0) << odd.output.constData();
    EXPECT_EQ(interfaceMtu(helpersandbox::extraInterface()), 1400);
}

// The administrator's own lines in the drop-in stay where they are; a line the file does not
// already hold, for a parameter the program does not change, is refused.
TEST_F(HelperUndo, DropInKeepsForeignLinesButAddsNone)
{
    const QByteArray kept = "net.core.somaxconn = 1024\nnet.ipv4.ip_default_ttl = 99\n";
    EXPECT_EQ(checkDropInText(kept, kOldDropIn), QString());
    EXPECT_NE(checkDropInText(kept), QString());
    EXPECT_NE(checkDropInText("net.core.somaxconn = 4096\n", kOldDropIn), QString());
    EXPECT_NE(checkDropInText("kernel.core_pattern = |/tmp/evil\n", kOldDropIn), QString());

    const HelperResult keep =
        runHelper(serializePlan(Plan{{PlanEntry::writeFile(SystemFile::SysctlDropIn, kept)}}));
    EXPECT_EQ(keep.exitCode, 0) << keep.output.constData();
    EXPECT_EQ(readFile(kDropIn), kept);

    const HelperResult add = runHelper(
        serializePlan(Plan{{PlanEntry::writeFile(SystemFile::SysctlDropIn, kept + "kernel.sysrq = 1\n")}}));
    EXPECT_EQ(add.exitCode, 1);
    ASSERT_EQ(add.answers.entries.size(), 1);
    EXPECT_EQ(add.answers.entries.first().status, EntryAnswer::Status::Refused);
    EXPECT_EQ(readFile(kDropIn), kept);
}

TEST(PlanAnswers, UndoneIsReadBack)
{
    const QList<EntryAnswer> answers{
        {1, EntryAnswer::Status::Undone, {}, {}},
        {2, EntryAnswer::Status::Failed, "EROFS", QStringLiteral("Read-only file system")},
        {3, EntryAnswer::Status::Undone, {}, {}}};
    QByteArray text;
    for (const EntryAnswer& answer : answers)
        text += answerLine(answer);
    EXPECT_EQ(answerLine(answers.first()), "undone 1\n");
    QString error;
    const Answers read = parseAnswers(text + "done\n", &error);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    EXPECT_EQ(read.entries, answers);
    EXPECT_TRUE(read.done);
    parseAnswers("undone 1 extra\n", &error);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
