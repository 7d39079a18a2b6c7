#include "FileRegistry.h"
#include "HiveLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <thread>

#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using platform::FileRegistry;
using platform::RegRoot;
using platform::RegStatus;
using platform::RegValue;

TEST(FileRegistry, TwoProgramsNeverLoseEachOthersWrites)
{
    QTemporaryDir dir;
    const QString key = QStringLiteral("SOFTWARE\\Shared");
    {
        FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
        ASSERT_TRUE(reg.load());
        ASSERT_EQ(reg.createKey(RegRoot::LocalMachine, key), RegStatus::Ok);
    }
    const int perWriter = 25;
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
            bool ok = reg.load();
            for (int i = 0; i < perWriter && ok; ++i)
                ok = reg.setValue(RegRoot::LocalMachine, key, QStringLiteral("w%1-%2").arg(w).arg(i),
                                  RegValue::fromDword(quint32(i))) == RegStatus::Ok;
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
    ASSERT_TRUE(reg.load());
    EXPECT_EQ(reg.valueNames(RegRoot::LocalMachine, key)->size(), 2 * perWriter);
}

TEST(FileRegistry, SeesAnotherProcessesChangeWithoutReload)
{
    QTemporaryDir dir;
    FileRegistry a(dir.path(), QStringLiteral("S-1-22-1-0"));
    FileRegistry b(dir.path(), QStringLiteral("S-1-22-1-0"));
    ASSERT_TRUE(a.load() && b.load());
    ASSERT_EQ(a.createKey(RegRoot::LocalMachine, QStringLiteral("K")), RegStatus::Ok);
    ASSERT_EQ(
        a.setValue(RegRoot::LocalMachine, QStringLiteral("K"), QStringLiteral("v"), RegValue::fromDword(1)),
        RegStatus::Ok);
    EXPECT_TRUE(b.keyExists(RegRoot::LocalMachine, QStringLiteral("k")));
    ASSERT_EQ(
        b.setValue(RegRoot::LocalMachine, QStringLiteral("K"), QStringLiteral("w"), RegValue::fromDword(2)),
        RegStatus::Ok);
    EXPECT_EQ(*a.valueNames(RegRoot::LocalMachine, QStringLiteral("K")),
              (QStringList{QStringLiteral("v"), QStringLiteral("w")}));
}

TEST(FileRegistry, RootsMapOntoTheTwoHives)
{
    QTemporaryDir dir;
    FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-42"));
    ASSERT_TRUE(reg.load());
    ASSERT_EQ(reg.createKey(RegRoot::ClassesRoot, QStringLiteral(".qlang3")), RegStatus::Ok);
    EXPECT_TRUE(reg.keyExists(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Classes\\.qlang3")));
    ASSERT_EQ(reg.createKey(RegRoot::CurrentUser, QStringLiteral("Software\\A")), RegStatus::Ok);
    EXPECT_TRUE(reg.keyExists(RegRoot::Users, QStringLiteral("S-1-22-1-42\\Software\\A")));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/HKEY_USERS.reg")));
}

TEST(FileRegistry, NewUserGetsACopyOfTheDefaultUser)
{
    QTemporaryDir dir;
    QFile file(dir.path() + QStringLiteral("/HKEY_USERS.reg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_USERS\\.DEFAULT\\Software\\X]\r\n\"v\"=\"1\"\r\n");
    file.close();
    FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-7"));
    ASSERT_TRUE(reg.load());
    ASSERT_TRUE(reg.ensureUserHive(QStringLiteral("S-1-22-1-7")));
    EXPECT_EQ(reg.queryValue(RegRoot::CurrentUser, QStringLiteral("Software\\X"), QStringLiteral("v")),
              RegValue::fromString(QStringLiteral("1")));
    // An existing user key is left as it is.
    ASSERT_EQ(reg.setValue(RegRoot::CurrentUser, QStringLiteral("Software\\X"), QStringLiteral("v"),
                           RegValue::fromString(QStringLiteral("2"))),
              RegStatus::Ok);
    ASSERT_TRUE(reg.ensureUserHive(QStringLiteral("S-1-22-1-7")));
    EXPECT_EQ(reg.queryValue(RegRoot::CurrentUser, QStringLiteral("Software\\X"), QStringLiteral("v")),
              RegValue::fromString(QStringLiteral("2")));
}

TEST(FileRegistry, BrokenHiveIsReportedWithItsFileAndLeftAlone)
{
    QTemporaryDir dir;
    const QByteArray broken =
        "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"a\"=dword:zz\r\n";
    QFile file(dir.path() + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(broken);
    file.close();
    FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
    QString error;
    EXPECT_FALSE(reg.load(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("HKEY_LOCAL_MACHINE.reg")));
    EXPECT_TRUE(error.contains(QStringLiteral("line 3")));
    EXPECT_NE(
        reg.setValue(RegRoot::LocalMachine, QStringLiteral("X"), QStringLiteral("b"), RegValue::fromDword(1)),
        RegStatus::Ok);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);
}

namespace {

// A one-way signal between two processes; poll() tells without waiting whether it was sent.
class Signal
{
public:
    Signal() { (void)!pipe(m_fds); }
    ~Signal()
    {
        close(m_fds[0]);
        close(m_fds[1]);
    }
    void send() { (void)!write(m_fds[1], "x", 1); }
    bool wait()
    {
        char c;
        return read(m_fds[0], &c, 1) == 1;
    }
    bool poll()
    {
        pollfd p{m_fds[0], POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }

private:
    int m_fds[2] = {-1, -1};
};

int exitCode(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace

// One program writes without pause; another that starts writing meanwhile gets its turn after
// the write under way, every time: none of its writes is refused, and it is done long before
// the busy one would have finished.
TEST(FileRegistry, AWriterIsNotStarvedByABusyOne)
{
    QTemporaryDir dir;
    const QString key = QStringLiteral("SOFTWARE\\Shared");
    {
        FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
        ASSERT_TRUE(reg.load());
        ASSERT_EQ(reg.createKey(RegRoot::LocalMachine, key), RegStatus::Ok);
    }
    constexpr int kBusyWrites = 2000;
    constexpr int kOtherWrites = 20;
    Signal busyStarted, otherDone;
    const pid_t busy = fork();
    ASSERT_GE(busy, 0);
    if (busy == 0) {
        FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
        if (!reg.load())
            _exit(3);
        for (int i = 0; i < kBusyWrites; ++i) {
            if (reg.setValue(RegRoot::LocalMachine, key, QStringLiteral("busy"),
                             RegValue::fromDword(quint32(i))) != RegStatus::Ok)
                _exit(2);
            if (i == 0)
                busyStarted.send();
            if (otherDone.poll())
                _exit(0);
        }
        _exit(1); // the other writer did not get through while this one kept writing
    }
    ASSERT_TRUE(busyStarted.wait());
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
        if (!reg.load())
            _exit(3);
        for (int i = 0; i < kOtherWrites; ++i) {
            if (reg.setValue(RegRoot::LocalMachine, key, QStringLiteral("other%1").arg(i),
                             RegValue::fromDword(quint32(i))) != RegStatus::Ok)
                _exit(2);
        }
        otherDone.send();
        _exit(0);
    }
    EXPECT_EQ(exitCode(other), 0) << "a write of the second program was refused";
    EXPECT_EQ(exitCode(busy), 0) << "the second program was held up until the busy one ended";
    FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
    ASSERT_TRUE(reg.load());
    EXPECT_EQ(reg.valueNames(RegRoot::LocalMachine, key)->size(), kOtherWrites + 1);
}

// What the emulated registry is made for: hives up to 100 MB. A write rewrites the whole hive
// file, so it takes time in proportion to the hive's size; two programs writing such a hive at
// once still take turns without a refusal and lose nothing.
TEST(FileRegistry, TwoProgramsShareAHundredMegabyteHive)
{
    QTemporaryDir dir;
    const QString hivePath = dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg"));
    int keys = 0;
    {
        QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
        const qsizetype chars = qsizetype(100) * 1024 * 1024 / 2;
        text.reserve(chars + 4096);
        for (; text.size() < chars; ++keys) {
            text += QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Large\\Group%1\\Key%2]\r\n"
                                   "\"DisplayName\"=\"Component number %2 of a large hive\"\r\n"
                                   "\"Count\"=dword:%3\r\n"
                                   "\"Data\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c\r\n\r\n")
                        .arg(keys / 1000)
                        .arg(keys)
                        .arg(keys, 8, 16, QLatin1Char('0'));
        }
        QFile out(hivePath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("\xff\xfe", 2);
        out.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    ASSERT_GE(QFileInfo(hivePath).size(), 100 * 1024 * 1024);

    const QString key = QStringLiteral("SOFTWARE\\Large\\Group0\\Key1");
    constexpr int kWrites = 2;
    Signal loaded[2], start[2];
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
            if (!reg.load())
                _exit(3);
            loaded[w].send();
            start[w].wait();
            for (int i = 0; i < kWrites; ++i) {
                if (reg.setValue(RegRoot::LocalMachine, key, QStringLiteral("w%1-%2").arg(w).arg(i),
                                 RegValue::fromDword(quint32(i))) != RegStatus::Ok)
                    _exit(2);
            }
            _exit(0);
        }
    }
    for (Signal& s : loaded)
        ASSERT_TRUE(s.wait());
    for (Signal& s : start)
        s.send();
    for (pid_t writer : writers)
        EXPECT_EQ(exitCode(writer), 0) << "a write was refused";

    FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
    ASSERT_TRUE(reg.load());
    EXPECT_EQ(reg.valueNames(RegRoot::LocalMachine, key)->size(), 3 + 2 * kWrites);
    const QString lastKey =
        QStringLiteral("SOFTWARE\\Large\\Group%1\\Key%2").arg((keys - 1) / 1000).arg(keys - 1);
    EXPECT_EQ(reg.queryValue(RegRoot::LocalMachine, lastKey, QStringLiteral("Count")),
              RegValue::fromDword(quint32(keys - 1)));
}

namespace {

// What a file outside the machine folder looks like: its bytes, owner, permissions and inode.
struct FileState
{
    QByteArray bytes;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    ino_t inode = 0;
    bool operator==(const FileState&) const = default;
};

// Every entry of a folder, by name, with its state; a folder that gains an entry differs too.
QMap<QString, FileState> folderState(const QString& folder)
{
    QMap<QString, FileState> entries;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = QDir(folder).filePath(name);
        FileState state;
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
            state.owner = st.st_uid;
            state.group = st.st_gid;
            state.mode = st.st_mode;
            state.inode = st.st_ino;
        }
        QFile file(path);
        if (S_ISREG(state.mode) && file.open(QIODevice::ReadOnly))
            state.bytes = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        entries.insert(name, state);
    }
    return entries;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

const QByteArray kMachineHive = "Windows Registry Editor Version "
                                "5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\K]\r\n\"v\"=dword:00000001\r\n";
const QByteArray kUsersHive = "Windows Registry Editor Version "
                              "5.00\r\n\r\n[HKEY_USERS\\S-1-22-1-0\\Software\\K]\r\n\"v\"=dword:00000001\r\n";

// Runs body in a child that a hang cannot keep: past the guard's seconds it is killed and the
// answer is -1, so a regression fails instead of stopping the suite.
int runGuarded(const std::function<int()>& body, unsigned seconds = 20)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A machine folder is a copy someone may have prepared: links in its registry lead nowhere the
// program reads or writes, whether they stand for the folder, a hive or a lock, or point at
// nothing. A load that refuses names the file; every write is refused; the decoys outside keep
// their bytes, owners, permissions and inodes, and nothing new appears beside them.
TEST(FileRegistry, LinksInTheRegistryAreNeitherReadNorWrittenThrough)
{
    struct Case
    {
        const char* name;    // what is a link
        const char* target;  // where it leads, in the decoy folder
        bool loadRefused;    // a lock that is a link only refuses the writes
        const char* inError; // what the load's error names
        bool machine, users; // which hives refuse writes
    };
    const Case cases[] = {
        {"registry", "decoy-registry", true, "registry", true, true},
        {"registry/HKEY_USERS.reg", "users.reg", true, "HKEY_USERS.reg", false, true},
        {"registry/HKEY_LOCAL_MACHINE.reg", "machine.reg", true, "HKEY_LOCAL_MACHINE.reg", true, false},
        {"registry/HKEY_USERS.reg.lock", "users.lock", false, "", false, true},
        {"registry/HKEY_LOCAL_MACHINE.reg.lock", "machine.lock", false, "", true, false},
        {"registry/HKEY_USERS.reg", "missing-users.reg", true, "HKEY_USERS.reg", false, true},
        {"registry/HKEY_LOCAL_MACHINE.reg", "missing-machine.reg", true, "HKEY_LOCAL_MACHINE.reg", true,
         false},
        {"registry/HKEY_LOCAL_MACHINE.reg.lock", "missing.lock", false, "", true, false},
        {"registry", "missing-registry", true, "registry", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.target);
        QTemporaryDir dir;
        const QString machine = dir.filePath(QStringLiteral("machine"));
        const QString decoys = dir.filePath(QStringLiteral("decoys"));
        ASSERT_TRUE(QDir().mkpath(machine + QStringLiteral("/registry")));
        ASSERT_TRUE(QDir().mkpath(decoys + QStringLiteral("/decoy-registry")));
        writeFile(machine + QStringLiteral("/registry/HKEY_LOCAL_MACHINE.reg"), kMachineHive);
        writeFile(machine + QStringLiteral("/registry/HKEY_USERS.reg"), kUsersHive);
        for (const char* decoy : {"users.reg", "machine.reg", "decoy-registry/HKEY_USERS.reg",
                                  "decoy-registry/HKEY_LOCAL_MACHINE.reg"})
            writeFile(decoys + QLatin1Char('/') + QLatin1String(decoy),
                      QByteArray(decoy).contains("users") || QByteArray(decoy).contains("USERS")
                          ? kUsersHive
                          : kMachineHive);
        writeFile(decoys + QStringLiteral("/users.lock"), QByteArray(64, '\0'));
        writeFile(decoys + QStringLiteral("/machine.lock"), QByteArray(64, '\0'));
        const QString link = machine + QLatin1Char('/') + QLatin1String(c.name);
        QDir(link).removeRecursively();
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(decoys + QLatin1Char('/') + QLatin1String(c.target), link));
        const auto before = folderState(decoys);
        const auto insideBefore = folderState(decoys + QStringLiteral("/decoy-registry"));

        FileRegistry reg(machine + QStringLiteral("/registry"), QStringLiteral("S-1-22-1-0"));
        QString error;
        EXPECT_EQ(reg.load(&error), !c.loadRefused) << error.toStdString();
        if (c.loadRefused)
            EXPECT_TRUE(error.contains(QLatin1String(c.inError))) << error.toStdString();
        const auto expected = [](bool refused) { return refused ? RegStatus::AccessDenied : RegStatus::Ok; };
        EXPECT_EQ(reg.createKey(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\New")), expected(c.machine));
        EXPECT_EQ(reg.createKey(RegRoot::Users, QStringLiteral("S-1-22-1-0\\Software\\New")),
                  expected(c.users));
        EXPECT_EQ(reg.ensureUserHive(QStringLiteral("S-1-22-1-5")), !c.users);
        {
            // A transaction holds both hives: a link at either refuses its writes.
            platform::RegistryTransaction transaction(&reg);
            EXPECT_EQ(reg.setValue(RegRoot::CurrentUser, QStringLiteral("Software\\K"), QStringLiteral("w"),
                                   RegValue::fromDword(2)),
                      RegStatus::AccessDenied);
        }

        EXPECT_EQ(folderState(decoys), before);
        EXPECT_EQ(folderState(decoys + QStringLiteral("/decoy-registry")), insideBefore);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

// A pipe where a hive or its lock belongs would keep a reader waiting for ever, a device would
// be read until memory runs out: both are refused at once, by the load and by a write.
TEST(FileRegistry, PipesAndDevicesInTheRegistryAreRefusedWithoutWaiting)
{
    struct Case
    {
        const char* name;
        mode_t kind;
        bool loadRefused;
    };
    const Case cases[] = {
        {"HKEY_USERS.reg", S_IFIFO, true},
        {"HKEY_LOCAL_MACHINE.reg", S_IFIFO, true},
        {"HKEY_USERS.reg.lock", S_IFIFO, false},
        {"HKEY_LOCAL_MACHINE.reg.lock", S_IFIFO, false},
        {"HKEY_USERS.reg", S_IFCHR, true}, // an endless source, as /dev/zero
        {"HKEY_LOCAL_MACHINE.reg.lock", S_IFCHR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.kind == S_IFIFO ? " as a pipe" : " as a device"));
        if (c.kind == S_IFCHR && geteuid() != 0) {
            std::cout << "[  SKIPPED ] " << c.name << " as a device node: making one needs root\n";
            continue;
        }
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("registry"));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"), kMachineHive);
        writeFile(folder + QStringLiteral("/HKEY_USERS.reg"), kUsersHive);
        const QByteArray node = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(c.name));
        ::unlink(node.constData());
        ASSERT_EQ(::mknod(node.constData(), c.kind | 0666, c.kind == S_IFCHR ? makedev(1, 5) : 0), 0)
            << strerror(errno);

        // 1: the load's answer was wrong, 2: a write went through, 3: the error names no file.
        const int answer = runGuarded([&] {
            FileRegistry reg(folder, QStringLiteral("S-1-22-1-0"));
            reg.setLockStall(std::chrono::milliseconds(2000));
            QString error;
            if (reg.load(&error) == c.loadRefused)
                return 1;
            if (c.loadRefused && !error.contains(QLatin1String(c.name)))
                return 3;
            const RegRoot root =
                QByteArray(c.name).startsWith("HKEY_USERS") ? RegRoot::CurrentUser : RegRoot::LocalMachine;
            const QString key =
                root == RegRoot::CurrentUser ? QStringLiteral("Software\\K") : QStringLiteral("SOFTWARE\\K");
            if (reg.setValue(root, key, QStringLiteral("w"), RegValue::fromDword(2)) !=
                RegStatus::AccessDenied)
                return 2;
            return 0;
        });
        EXPECT_EQ(answer, 0) << "-1: it hung";
        struct stat st;
        ASSERT_EQ(::lstat(node.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
    }
}

// A writer ahead that is alive and gets on with a long write is waited for past the stall
// time; one that shows no progress is given up on as busy, not as a refusal.
TEST(FileRegistry, ASlowWriterIsWaitedForAndAHungOneMakesTheWriteBusy)
{
    using namespace std::chrono_literals;
    constexpr auto kStall = 200ms;
    struct Case
    {
        const char* what;
        bool progressing;
        RegStatus want;
    };
    const Case cases[] = {
        {"a holder that marks progress", true, RegStatus::Ok},
        {"a holder that hangs", false, RegStatus::Busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg")), kMachineHive);
        Signal held, waiterDone;
        const pid_t holder = fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            platform::HiveLock lock(dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg.lock")));
            if (lock.acquire(60s) != platform::HiveLock::Result::Acquired)
                _exit(1);
            held.send();
            // Held many stall times over, as a large hive on a slow disk would be.
            for (int step = 0; step < 20 && !waiterDone.poll(); ++step) {
                std::this_thread::sleep_for(kStall / 2);
                if (c.progressing)
                    lock.markProgress();
            }
            while (!c.progressing && !waiterDone.poll())
                std::this_thread::sleep_for(10ms);
            _exit(0);
        }
        ASSERT_TRUE(held.wait());
        FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
        ASSERT_TRUE(reg.load());
        reg.setLockStall(kStall);
        EXPECT_EQ(reg.setValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\K"), QStringLiteral("w"),
                               RegValue::fromDword(2)),
                  c.want);
        waiterDone.send();
        EXPECT_EQ(exitCode(holder), 0);
        FileRegistry after(dir.path(), QStringLiteral("S-1-22-1-0"));
        ASSERT_TRUE(after.load());
        EXPECT_EQ(after.queryValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\K"), QStringLiteral("w"))
                      .has_value(),
                  c.want == RegStatus::Ok);
    }
}

// Inside a transaction every reader of the registry sees the changes at once, the hives are
// written once at the end, and a change that cannot be saved is dropped, hive and memory alike.
TEST(FileRegistry, ATransactionIsSeenAtOnceAndSavedOnceAtItsEnd)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg")), kMachineHive);
    writeFile(dir.filePath(QStringLiteral("HKEY_USERS.reg")), kUsersHive);
    const QString machinePath = dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg"));
    FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
    ASSERT_TRUE(reg.load());
    const auto inode = [&] {
        struct stat st
        {
        };
        ::lstat(QFile::encodeName(machinePath).constData(), &st);
        return st.st_ino;
    };
    const auto before = folderState(dir.path());
    {
        platform::RegistryTransaction transaction(&reg);
        ASSERT_EQ(reg.deleteValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\K"), QStringLiteral("v")),
                  RegStatus::Ok);
        EXPECT_FALSE(
            reg.queryValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\K"), QStringLiteral("v")));
        ASSERT_EQ(reg.setValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\K"), QStringLiteral("v"),
                               RegValue::fromDword(7)),
                  RegStatus::Ok);
        ASSERT_EQ(reg.setValue(RegRoot::CurrentUser, QStringLiteral("Software\\K"), QStringLiteral("v"),
                               RegValue::fromDword(8)),
                  RegStatus::Ok);
        EXPECT_EQ(reg.queryValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\K"), QStringLiteral("v")),
                  RegValue::fromDword(7));
        // Nothing is on disk yet: the hives' files are as they were.
        EXPECT_EQ(folderState(dir.path()).value(QStringLiteral("HKEY_LOCAL_MACHINE.reg")),
                  before.value(QStringLiteral("HKEY_LOCAL_MACHINE.reg")));
        EXPECT_EQ(folderState(dir.path()).value(QStringLiteral("HKEY_USERS.reg")),
                  before.value(QStringLiteral("HKEY_USERS.reg")));
        EXPECT_EQ(transaction.end(), RegStatus::Ok);
    }
    FileRegistry other(dir.path(), QStringLiteral("S-1-22-1-0"));
    ASSERT_TRUE(other.load());
    EXPECT_EQ(other.queryValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\K"), QStringLiteral("v")),
              RegValue::fromDword(7));
    EXPECT_EQ(other.queryValue(RegRoot::CurrentUser, QStringLiteral("Software\\K"), QStringLiteral("v")),
              RegValue::fromDword(8));

    // A hive that turns read-only meanwhile cannot be saved: its changes go, the file stays.
    const auto saved = inode();
    QString unsaved;
    {
        platform::RegistryTransaction transaction(&reg);
        ASSERT_EQ(reg.setValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\K"), QStringLiteral("lost"),
                               RegValue::fromDword(1)),
                  RegStatus::Ok);
        ASSERT_TRUE(QFile::rename(machinePath + QString(), machinePath + QStringLiteral(".away")));
        ASSERT_TRUE(QDir().mkpath(machinePath)); // a folder where the hive is: no save can replace it
        EXPECT_EQ(transaction.end(&unsaved), RegStatus::AccessDenied);
        QDir().rmdir(machinePath);
        ASSERT_TRUE(QFile::rename(machinePath + QStringLiteral(".away"), machinePath));
    }
    EXPECT_EQ(unsaved, QStringLiteral("lost"));
    EXPECT_EQ(inode(), saved);
    EXPECT_FALSE(
        reg.queryValue(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\K"), QStringLiteral("lost")));
}
