#include "AnsiText.h"
#include "Machine.h"
#include "TestMachine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::Machine;

TEST(Machine, TemplateBecomesTheMachineFolder)
{
    TestMachine m;
    Machine& machine = m.machine();
    EXPECT_EQ(machine.version().majorVersion, 5);
    EXPECT_EQ(machine.version().minorVersion, 1);
    EXPECT_EQ(machine.nativePath(machine.systemDirectory()), m.path(QStringLiteral("WINDOWS/system32")));
    // Windows path texts are found whatever their letter case.
    EXPECT_EQ(machine.nativePath(QStringLiteral("c:\\windows\\SYSTEM32\\Drivers\\ETC\\HOSTS")),
              m.path(QStringLiteral("WINDOWS/system32/drivers/etc/hosts")));
    EXPECT_EQ(machine.nativePath(QStringLiteral("C:\\WINDOWS\\notyet\\New.txt")), m.path(QStringLiteral("WINDOWS/notyet/New.txt")));
    EXPECT_EQ(machine.windowsPath(m.path(QStringLiteral("WINDOWS/system32"))), QStringLiteral("C:\\WINDOWS\\system32"));
}

TEST(Machine, ExpandsEnvironmentReferences)
{
    TestMachine m;
    m.machine().setUserName(QStringLiteral("anna"));
    struct Case
    {
        QString in, out;
    };
    const Case cases[] = {
        {QStringLiteral("%SystemRoot%\\system32"), QStringLiteral("C:\\WINDOWS\\system32")},
        {QStringLiteral("%windir%"), QStringLiteral("C:\\WINDOWS")},
        {QStringLiteral("%APPDATA%\\Mozilla"), QStringLiteral("C:\\Documents and Settings\\anna\\Application Data\\Mozilla")},
        {QStringLiteral("%Unknown%\\x"), QStringLiteral("%Unknown%\\x")},
        {QStringLiteral("100% sicher"), QStringLiteral("100% sicher")},
        {QStringLiteral("%USERPROFILE%%USERNAME%"), QStringLiteral("C:\\Documents and Settings\\annaanna")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.machine().expandEnvironment(c.in), c.out) << c.in.toStdString();
}

TEST(Machine, FirstUseOfAProfileCopiesTheDefaultUser)
{
    TestMachine m;
    m.machine().setUserName(QStringLiteral("bert"));
    ASSERT_TRUE(m.machine().ensureUserProfile());
    EXPECT_TRUE(QFileInfo(m.path(QStringLiteral("Documents and Settings/bert/Application Data"))).isDir());
}

TEST(Machine, ChoosesTheFolderFromOptionEnvironmentAndDataHome)
{
    qputenv("LINKPACE_MACHINE", "/tmp/from-env");
    EXPECT_EQ(Machine::chooseFolder({QStringLiteral("linkpace"), QStringLiteral("--machine"), QStringLiteral("/tmp/opt")}),
              QStringLiteral("/tmp/opt"));
    EXPECT_EQ(Machine::chooseFolder({QStringLiteral("linkpace")}), QStringLiteral("/tmp/from-env"));
    qputenv("LINKPACE_MACHINE", "");
    qputenv("XDG_DATA_HOME", "/tmp/xdg");
    EXPECT_EQ(Machine::chooseFolder({QStringLiteral("linkpace")}), QStringLiteral("/tmp/xdg/linkpace/machine"));
}

TEST(Machine, BadMachineFoldersAreReportedAndNotTouched)
{
    QTemporaryDir dir;
    struct Case
    {
        QByteArray ini;
        const char* want;
    };
    const Case cases[] = {
        {"[Version]\r\nPlatformId=2\r\nMajorVersion=fünf\r\nMinorVersion=1\r\nBuildNumber=1\r\n", "MajorVersion"},
        {"[Version]\r\nPlatformId=9\r\nMajorVersion=5\r\nMinorVersion=1\r\nBuildNumber=1\r\n", "PlatformId"},
        {"[Version]\r\nPlatformId=2\r\nMajorVersion=5\r\nMinorVersion=1\r\nBuildNumber=1\r\n[System]\r\nAnsiCodePage=x\r\n",
         "AnsiCodePage"},
        {"garbage", "PlatformId"},
    };
    for (const Case& c : cases) {
        const QString folder = dir.path() + QStringLiteral("/m");
        QDir().mkpath(folder);
        QFile ini(folder + QStringLiteral("/machine.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.ini);
        ini.close();
        Machine machine;
        QString error;
        EXPECT_FALSE(machine.open(folder, QString(), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("machine.ini"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.want))) << error.toStdString();
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_EQ(ini.readAll(), c.ini);
        ini.close();
    }
    Machine machine;
    QString error;
    EXPECT_FALSE(machine.open(dir.path() + QStringLiteral("/none"), QString(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("none")));
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(machine.open(dir.path() + QStringLiteral("/file/sub"), sourceDataDir() + QStringLiteral("/machine"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("file/sub"))) << error.toStdString();
}

TEST(AnsiText, CodePageAndLocaleUpperCase)
{
    platform::setAnsiCodePage(1252);
    EXPECT_EQ(platform::encodeAnsi(QStringLiteral("Grüße €")), QByteArray("Gr\xfc\xdf" "e \x80"));
    EXPECT_EQ(platform::decodeAnsi(QByteArray("\xe4\x80")), QStringLiteral("ä€"));
    EXPECT_EQ(platform::decodeTextFile(QByteArray("\xef\xbb\xbf\xc3\xa4")), QStringLiteral("ä"));
    EXPECT_EQ(platform::decodeTextFile(QByteArray("\xff\xfe\xe4\x00", 4)), QStringLiteral("ä"));
    EXPECT_EQ(platform::localeUpper(QStringLiteral("straße")), QStringLiteral("STRASSE"));
}
