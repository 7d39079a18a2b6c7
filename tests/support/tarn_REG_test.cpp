/*
 * Tests the tarn_REG registry helpers against a FileRegistry opened on an empty temporary machine
 * folder. Each fixture test writes HKEY_LOCAL_MACHINE hive text through hive(), then reads,
 * writes, deletes and lists through the helpers. It checks the values, what a second registry on
 * the same folder sees on disk, and the RegistryWriteError raised when a write is refused or a
 * lock is held too long. The last test runs the built program under strace, killing it at each
 * rename call. It then compares both hive files with the states before and after a whole apply.
 */
#include "RegistryFile.h"
#include "TestMachine.h"
#include "TestPaths.h"
#include "tarn_REG.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using namespace tarn_REG;
using platform::RegRoot;

namespace {

// Key that every hive written by hive() contains, so tests can read and write it without creating
// it first.
const QString kKey = QStringLiteral("SOFTWARE\\Test");

// The fixture starts from an empty machine folder instead of the template. Members initialize in
// declaration order, so m must stay above reg, which binds to m's registry.
class TarnRegTest : public ::testing::Test
{
protected:
    TestMachine m{false};
    platform::FileRegistry& reg = m.registry();

    // Prepends the registry-editor header and the SOFTWARE\Test key line. Body lines therefore
    // belong to that key until a later bracketed line opens another key.
    void hive(const QString& body)
    {
        m.writeHive(
            QStringLiteral("HKEY_LOCAL_MACHINE.reg"),
            QStringLiteral(
                "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n") +
                body);
    }
};

TEST_F(TarnRegTest, ReadsEveryValueTypeAsTextAndNumber)
{
    hive(QStringLiteral("\"Dword\"=dword:00000fa0\r\n"
                        "\"Negative\"=dword:ffffffff\r\n"
                        "\"Text\"=\"1\"\r\n"
                        "\"Letters\"=\"abc\"\r\n"
                        "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                        "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
                        "\"Bin4\"=hex:01,00,00,00\r\n"
                        "\"Bin8\"=hex:01,00,00,00,00,00,00,00\r\n"
                        "\"BinText\"=hex:48,00,69,00,00,00,41,00\r\n"
                        "\"None4\"=hex(0):02,00,00,00\r\n"
                        "\"Empty\"=hex:\r\n"
                        "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\r\n"));
    struct Case
    {
        const char* name;
        QString text;
        qint32 number;
    };
    // Worked cases. dword 00000fa0 is 4000, and ffffffff reads as -1 when taken as signed 32 bits.
    // The string "1" converts to 1, while "abc" gives 0. A multi-string yields only its first
    // string. A 4-byte binary is also a number (1), but an 8-byte one gives 0. Binary text stops
    // at the first UTF-16 null ("Hi"). A qword, an empty binary and a missing value all give empty
    // text and 0.
    const Case cases[] = {
        {"Dword", QStringLiteral("4000"), 4000},
        {"Negative", QStringLiteral("-1"), -1},
        {"Text", QStringLiteral("1"), 1},
        {"Letters", QStringLiteral("abc"), 0},
        {"Multi", QStringLiteral("a"), 0},
        {"Expand", QStringLiteral("%A%"), 0},
        {"Bin4", QStringLiteral("\u0001"), 1},
        {"Bin8", QStringLiteral("\u0001"), 0},
        {"BinText", QStringLiteral("Hi"), 0},
        {"None4", QStringLiteral("\u0002"), 2},
        {"Empty", QString(), 0},
        {"Qword", QString(), 0},
        {"Missing", QString(), 0},
    };
    for (const Case& c : cases) {
        const QString name = QLatin1String(c.name);
        EXPECT_EQ(ReadRegString(reg, RegRoot::LocalMachine, kKey, name), c.text) << c.name;
        EXPECT_EQ(ReadRegInteger(reg, RegRoot::LocalMachine, kKey, name), c.number) << c.name;
    }
    // RegValueIs compares against a stored value, so a missing value does not equal 0, even though
    // ReadRegInteger returns 0 for it.
    EXPECT_TRUE(RegValueIs(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Dword"), 4000));
    EXPECT_FALSE(RegValueIs(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Missing"), 0));
    // Value names and key paths are looked up without regard to case.
    EXPECT_TRUE(RegValueExists(reg, RegRoot::LocalMachine, kKey, QStringLiteral("dword")));
    EXPECT_TRUE(RegKeyExists(reg, RegRoot::LocalMachine, QStringLiteral("software\\test")));
    EXPECT_FALSE(RegKeyExists(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Nope")));
}

TEST_F(TarnRegTest, WritesReplaceTheTypeAndCreateKeys)
{
    hive(QStringLiteral("\"Value\"=\"12\"\r\n"));
    // The existing value is the string "12". Writing it as an integer turns its type into a dword
    // instead of only changing the data.
    EXPECT_TRUE(WriteRegInteger(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Value"), 12));
    EXPECT_EQ(reg.queryValue(RegRoot::LocalMachine, kKey, QStringLiteral("Value"))->type,
              platform::RegType::Dword);

    const QString deep = QStringLiteral("SOFTWARE\\New\\Deeper");
    // Writing under a key that does not exist creates the whole chain, including the intermediate
    // SOFTWARE\New.
    EXPECT_TRUE(
        WriteRegString(reg, RegRoot::LocalMachine, deep, QStringLiteral("S"), QStringLiteral("Grüße")));
    EXPECT_EQ(ReadRegString(reg, RegRoot::LocalMachine, deep, QStringLiteral("S")), QStringLiteral("Grüße"));
    EXPECT_TRUE(RegKeyExists(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\New")));

    EXPECT_TRUE(
        WriteRegBinary(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Bin"), QByteArray("\x01\x02", 2)));
    EXPECT_EQ(reg.queryValue(RegRoot::LocalMachine, kKey, QStringLiteral("Bin"))->data,
              QByteArray("\x01\x02", 2));
    // Writing empty binary data removes the value instead of storing zero bytes.
    EXPECT_TRUE(WriteRegBinary(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Bin"), QByteArray()));
    EXPECT_FALSE(RegValueExists(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Bin")));

    // The changes are on disk: a second registry on the same folder sees them.
    platform::FileRegistry other(m.machine().registryFolder(), QStringLiteral("S-1-22-1-1000"));
    // The second registry loads fresh from the folder, so the 12 it reads must come from the saved
    // hive file.
    ASSERT_TRUE(other.load());
    EXPECT_EQ(ReadRegInteger(other, RegRoot::LocalMachine, kKey, QStringLiteral("Value")), 12);
}

// The delete helpers return true when the value or key is absent afterwards, including when it
// never existed.
TEST_F(TarnRegTest, DeletionsAnswerWithTheStateAfterwards)
{
    hive(QStringLiteral(
        "\"A\"=dword:00000001\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Sub\\Leaf]\r\n\"B\"=\"x\"\r\n"));
    EXPECT_TRUE(DeleteRegValue(reg, RegRoot::LocalMachine, kKey, QStringLiteral("A")));
    EXPECT_TRUE(DeleteRegValue(reg, RegRoot::LocalMachine, kKey, QStringLiteral("NeverThere")));
    // Deleting a value under a missing key succeeds and does not create that key.
    EXPECT_TRUE(
        DeleteRegValue(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Missing"), QStringLiteral("A")));
    EXPECT_FALSE(RegKeyExists(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Missing")));
    // Deleting Sub removes its subkey Leaf too, while the parent SOFTWARE\Test stays.
    EXPECT_TRUE(DeleteRegKey(reg, RegRoot::LocalMachine, kKey + QStringLiteral("\\Sub")));
    EXPECT_FALSE(RegKeyExists(reg, RegRoot::LocalMachine, kKey + QStringLiteral("\\Sub\\Leaf")));
    EXPECT_TRUE(RegKeyExists(reg, RegRoot::LocalMachine, kKey));
}

TEST_F(TarnRegTest, ListsKeepEnumerationOrder)
{
    hive(QStringLiteral(
        "\"Zeta\"=\"1\"\r\n\"Alpha\"=\"2\"\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\b]\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\A]\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\A\\Inner]\r\n"));
    // ListRegValueNames appends to the caller's list in hive order: Zeta before Alpha, not sorted.
    // On a missing key it returns false and leaves the list as it was.
    QStringList names{QStringLiteral("kept")};
    EXPECT_TRUE(ListRegValueNames(reg, RegRoot::LocalMachine, kKey, names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("kept"), QStringLiteral("Zeta"), QStringLiteral("Alpha")}));
    QStringList untouched{QStringLiteral("kept")};
    EXPECT_FALSE(
        ListRegValueNames(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Missing"), untouched));
    EXPECT_EQ(untouched, QStringList{QStringLiteral("kept")});

    // ListRegSubKeys replaces the list instead of appending, so "old" is gone. It lists only
    // direct children, so Inner is absent, and gives A before b although the file names b first.
    // On a missing key it returns false and empties the list.
    QStringList keys{QStringLiteral("old")};
    EXPECT_TRUE(ListRegSubKeys(reg, RegRoot::LocalMachine, kKey, keys));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    EXPECT_FALSE(ListRegSubKeys(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Missing"), keys));
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(TarnRegTest, RefusedWriteRaisesTheRegistryErrorAndKeepsEarlierWrites)
{
    // The ";ReadOnly" line under SOFTWARE\Locked makes that key and keys below it refuse writes
    // and deletes, as the rest of this test expects.
    hive(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked]\r\n;ReadOnly\r\n\"Old\"=dword:00000001\r\n"));
    EXPECT_TRUE(WriteRegInteger(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Before"), 5));
    // A refused write throws with the text "Failed to set data for '<name>'". The earlier write of
    // Before and the locked value Old both survive the failure.
    try {
        WriteRegInteger(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Locked\\Child"),
                        QStringLiteral("MTU"), 1);
        FAIL() << "no error raised";
    } catch (const RegistryWriteError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Failed to set data for 'MTU'"));
    }
    EXPECT_THROW(
        DeleteRegValue(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Locked"), QStringLiteral("Old")),
        RegistryWriteError);
    EXPECT_EQ(ReadRegInteger(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Before")), 5);
    EXPECT_EQ(
        ReadRegInteger(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Locked"), QStringLiteral("Old")),
        1);
}

// Writing is blocked at the file system instead of by the hive text. The throw must come before
// anything changes in memory, so X stays absent. The permissions are given back at the end.
TEST_F(TarnRegTest, ReadOnlyHiveFileRefusesWrites)
{
    hive(QString());
    const QString file = m.machine().registryFolder() + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_THROW(WriteRegString(reg, RegRoot::LocalMachine, kKey, QStringLiteral("X"), QStringLiteral("y")),
                 RegistryWriteError);
    EXPECT_FALSE(RegValueExists(reg, RegRoot::LocalMachine, kKey, QStringLiteral("X")));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// CurrentUser is stored as HKEY_USERS\<sid>, with the sid the registry was opened with
// (TestMachine's default here).
TEST_F(TarnRegTest, CurrentUserIsTheProcessUsersKeyAndRedirectionNamesTheLauncher)
{
    EXPECT_TRUE(
        WriteRegInteger(reg, RegRoot::CurrentUser, QStringLiteral("Software\\X"), QStringLiteral("V"), 3));
    EXPECT_EQ(ReadRegInteger(reg, RegRoot::Users, QStringLiteral("S-1-22-1-1000\\Software\\X"),
                             QStringLiteral("V")),
              3);

    struct Case
    {
        QString sid;
        RegRoot root;
        RegRoot wantRoot;
        QString wantKey;
    };
    // An empty sid leaves the root and key unchanged. A sid turns CurrentUser into Users with the
    // sid put before the key. LocalMachine is never redirected.
    const Case cases[] = {
        {QString(), RegRoot::CurrentUser, RegRoot::CurrentUser, QStringLiteral("Software\\K")},
        {QStringLiteral("S-1-22-1-1001"), RegRoot::CurrentUser, RegRoot::Users,
         QStringLiteral("S-1-22-1-1001\\Software\\K")},
        {QStringLiteral("S-1-22-1-1001"), RegRoot::LocalMachine, RegRoot::LocalMachine,
         QStringLiteral("Software\\K")},
    };
    for (const Case& c : cases) {
        RegRoot root = c.root;
        QString key = QStringLiteral("Software\\K");
        RedirectUserKey(c.sid, root, key);
        EXPECT_EQ(root, c.wantRoot);
        EXPECT_EQ(key, c.wantKey);
    }
}

// Two writes of one value (the delete and the write that replace it) are saved as one, so
// another program that reads between them never misses the value.
TEST_F(TarnRegTest, AValueIsNeverMissingBetweenItsDeleteAndItsWrite)
{
    hive(QStringLiteral("\"Size\"=dword:00000001\r\n"));
    // A second registry on the same folder stands for another program reading the hive.
    platform::FileRegistry other(m.machine().registryFolder(), QStringLiteral("S-1-22-1-1000"));
    ASSERT_TRUE(other.load());
    // Between beginTransaction and endTransaction, writes stay in memory and are saved together
    // when the transaction ends.
    reg.beginTransaction();
    const auto seen = [&] {
        return ReadRegInteger(other, RegRoot::LocalMachine, kKey, QStringLiteral("Size"));
    };
    EXPECT_TRUE(WriteRegInteger(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Size"), 2));
    // The string "3" replaces the dword 2 in the same transaction. ReadRegInteger converts it, so
    // the other registry reads 3 once it is saved.
    EXPECT_TRUE(
        WriteRegString(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Size"), QStringLiteral("3")));
    EXPECT_EQ(seen(), 1); // not saved before the end
    EXPECT_EQ(reg.endTransaction(), platform::RegStatus::Ok);
    EXPECT_EQ(seen(), 3);
}

// A write given up because another program kept the hive too long says so, in words of its
// own, and not as a refusal.
TEST_F(TarnRegTest, AWriteGivenUpAsBusyRaisesTheBusyError)
{
    using namespace std::chrono_literals;
    hive(QString());
    // The child writes one byte to this pipe once it holds the hive locks. The parent's write must
    // not start before that.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The locks must be held by another process, because they are released when their holder
    // process dies.
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        platform::FileRegistry hung(m.machine().registryFolder(), QStringLiteral("S-1-22-1-1000"));
        hung.load();
        hung.beginTransaction();
        // The first write takes the locks of both hives and keeps them: the holder hangs.
        hung.setValue(RegRoot::LocalMachine, kKey, QStringLiteral("Held"), platform::RegValue::fromDword(1));
        (void)!write(fds[1], "x", 1);
        // The child waits here until the parent kills it.
        pause();
        // _exit ends the child without running the exit handlers or test framework cleanup it
        // shares with the parent.
        _exit(0);
    }
    char c = 0;
    // Blocks until the child reports that it holds the locks.
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    // Shortens how long a write waits for a held lock, so the write gives up within the test.
    reg.setLockStall(100ms);
    try {
        WriteRegInteger(reg, RegRoot::LocalMachine, kKey, QStringLiteral("MTU"), 1500);
        // ADD_FAILURE instead of FAIL: FAIL would return from the test before the child is killed
        // below.
        ADD_FAILURE() << "no error raised";
    } catch (const RegistryWriteError& e) {
        // A busy write is told apart by its reason, and its text differs from the refusal message
        // while still naming the value.
        EXPECT_EQ(e.reason(), RegistryWriteError::Reason::Busy);
        EXPECT_NE(e.text(), QStringLiteral("Failed to set data for 'MTU'"));
        EXPECT_TRUE(e.text().contains(QStringLiteral("'MTU'"))) << e.text().toStdString();
    }
    // Kills the holder, then reaps it with waitpid before the pipe ends are closed.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    // The holder died: its locks went with it, and the next write goes through.
    EXPECT_TRUE(WriteRegInteger(reg, RegRoot::LocalMachine, kKey, QStringLiteral("MTU"), 1500));
}

namespace {

// Every value of a hive file, by key and name.
QMap<QString, platform::RegValue> hiveValues(const QString& path, const QString& root)
{
    // Keys are "<KEY PATH>\<VALUE NAME>" in upper case, so comparisons ignore case and the order
    // of entries. A file that cannot be opened or parsed gives an empty map.
    QMap<QString, platform::RegValue> values;
    QFile file(path);
    platform::RegistryFile parsed(root);
    if (!file.open(QIODevice::ReadOnly) || !parsed.parse(file.readAll()))
        return values;
    for (const platform::RegKeyNode* node : parsed.keys())
        for (const auto& [name, value] : node->values)
            values.insert(node->path.toUpper() + QStringLiteral("\\") + name.toUpper(), value);
    return values;
}

// What one run leaves behind: whether the program was cut short, and the values of both hives.
struct Crash
{
    bool killed = false;
    QMap<QString, platform::RegValue> machine, users;
};

// The program applies a profile to a copy of the machine under strace, which kills it at the
// given call of the given rename system call.
Crash applyKilledAt(const QString& source, const QString& work, const QString& call, int when)
{
    // Each run starts from a fresh copy of the prepared machine; cp -a keeps the files' modes and
    // times.
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), source, work + QStringLiteral("/M")});
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program's data and config folders point into the work folder, so it touches nothing
    // outside it.
    env.insert(QStringLiteral("XDG_DATA_HOME"), work + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    // strace -f follows child processes and threads, -qq drops its own messages, and -o /dev/null
    // discards the trace. With a positive when, the inject rule sends SIGKILL at the when-th call
    // of the named system call. A when of 0 injects nothing and runs a whole apply.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                          QStringLiteral("/dev/null")};
    if (when > 0)
        arguments << QStringLiteral("-e")
                  << QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(when);
    arguments << QStringLiteral(LINKPACE_BIN_DIR "/linkpace") << QStringLiteral("--machine")
              << work + QStringLiteral("/M") << QStringLiteral("--apply-profile") << QStringLiteral("lan");
    run.start(QStringLiteral("strace"), arguments);
    run.waitForFinished(120000);
    Crash crash;
    // A crash or a nonzero exit counts as killed. A run that ends normally means the program never
    // reached the when-th call.
    crash.killed = run.exitStatus() == QProcess::CrashExit || run.exitCode() != 0;
    const QString registry = work + QStringLiteral("/M/registry/");
    crash.machine =
        hiveValues(registry + QStringLiteral("HKEY_LOCAL_MACHINE.reg"), QStringLiteral("HKEY_LOCAL_MACHINE"));
    crash.users = hiveValues(registry + QStringLiteral("HKEY_USERS.reg"), QStringLiteral("HKEY_USERS"));
    return crash;
}

} // namespace

// A profile's apply changes many values, each by a delete and a write. Killed at any file
// replacement it makes, the program leaves each hive as it was before the apply or as the whole
// apply leaves it: no value is lost, none is half applied.
TEST(RegistryCrash, AnApplyKilledAtAnyRenameLeavesEveryHiveOldOrNew)
{
    const QString program = QStringLiteral(LINKPACE_BIN_DIR "/linkpace");
    // Skips instead of failing when strace or the built program is not available.
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the program is not built: " << program.toStdString();

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    {
        // A dry run makes the machine folder from the template and the user's key, changing
        // nothing else: what the apply starts from.
        QProcess prepare;
        // The dry run gets its own data folder, separate from the one each killed run uses.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("prepare")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        prepare.setProcessEnvironment(env);
        prepare.start(program, {QStringLiteral("--machine"), source, QStringLiteral("--apply-profile"),
                                QStringLiteral("lan"), QStringLiteral("--dry-run")});
        ASSERT_TRUE(prepare.waitForFinished(120000));
        ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();
    }
    const Crash old{
        false,
        hiveValues(source + QStringLiteral("/registry/HKEY_LOCAL_MACHINE.reg"),
                   QStringLiteral("HKEY_LOCAL_MACHINE")),
        hiveValues(source + QStringLiteral("/registry/HKEY_USERS.reg"), QStringLiteral("HKEY_USERS"))};
    // A run with nothing injected gives the state after a whole apply, the second allowed outcome.
    const Crash applied =
        applyKilledAt(source, dir.filePath(QStringLiteral("applied")), QStringLiteral("rename"), 0);
    ASSERT_FALSE(applied.killed) << "strace cannot run the program here";
    // If the apply left HKEY_LOCAL_MACHINE unchanged, old and new would be the same and every
    // check would pass trivially.
    ASSERT_NE(applied.machine, old.machine) << "the profile changes nothing: the test would prove nothing";

    int kills = 0;
    // A rename can reach the kernel as any of these three system calls, so each is tried.
    for (const QString& call :
         {QStringLiteral("rename"), QStringLiteral("renameat"), QStringLiteral("renameat2")}) {
        // Counts up the call to kill at, from 1, until a run finishes unkilled. Each killed run
        // must leave both hives wholly old or wholly new.
        for (int when = 1;; ++when) {
            SCOPED_TRACE(call.toStdString() + " call " + std::to_string(when));
            const Crash crash = applyKilledAt(source, dir.filePath(QStringLiteral("run")), call, when);
            EXPECT_TRUE(crash.machine == old.machine || crash.machine == applied.machine)
                << "HKEY_LOCAL_MACHINE is neither as before nor as after the apply";
            EXPECT_TRUE(crash.users == old.users || crash.users == applied.users)
                << "HKEY_USERS is neither as before nor as after the apply";
            if (!crash.killed)
                break;
            ++kills;
        }
    }
    // At least one kill must have happened; otherwise no rename of these kinds ran and nothing was
    // tested.
    EXPECT_GT(kills, 0) << "no rename was interrupted";
}

} // namespace
