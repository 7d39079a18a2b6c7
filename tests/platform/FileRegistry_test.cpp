#include "FileRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <poll.h>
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
