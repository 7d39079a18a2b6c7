#include "FileRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    ASSERT_EQ(a.setValue(RegRoot::LocalMachine, QStringLiteral("K"), QStringLiteral("v"), RegValue::fromDword(1)),
              RegStatus::Ok);
    EXPECT_TRUE(b.keyExists(RegRoot::LocalMachine, QStringLiteral("k")));
    ASSERT_EQ(b.setValue(RegRoot::LocalMachine, QStringLiteral("K"), QStringLiteral("w"), RegValue::fromDword(2)),
              RegStatus::Ok);
    EXPECT_EQ(*a.valueNames(RegRoot::LocalMachine, QStringLiteral("K")), (QStringList{QStringLiteral("v"), QStringLiteral("w")}));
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
    file.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_USERS\\.DEFAULT\\Software\\X]\r\n\"v\"=\"1\"\r\n");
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
    const QByteArray broken = "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"a\"=dword:zz\r\n";
    QFile file(dir.path() + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(broken);
    file.close();
    FileRegistry reg(dir.path(), QStringLiteral("S-1-22-1-0"));
    QString error;
    EXPECT_FALSE(reg.load(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("HKEY_LOCAL_MACHINE.reg")));
    EXPECT_TRUE(error.contains(QStringLiteral("line 3")));
    EXPECT_NE(reg.setValue(RegRoot::LocalMachine, QStringLiteral("X"), QStringLiteral("b"), RegValue::fromDword(1)),
              RegStatus::Ok);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);
}
