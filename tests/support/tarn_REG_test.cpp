#include "TestMachine.h"
#include "tarn_REG.h"

#include <gtest/gtest.h>

using namespace tarn_REG;
using platform::RegRoot;

namespace {

const QString kKey = QStringLiteral("SOFTWARE\\Test");

class TarnRegTest : public ::testing::Test
{
protected:
    TestMachine m{false};
    platform::FileRegistry& reg = m.registry();

    void hive(const QString& body)
    {
        m.writeHive(QStringLiteral("HKEY_LOCAL_MACHINE.reg"),
                    QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n") + body);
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
    EXPECT_TRUE(RegValueIs(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Dword"), 4000));
    EXPECT_FALSE(RegValueIs(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Missing"), 0));
    EXPECT_TRUE(RegValueExists(reg, RegRoot::LocalMachine, kKey, QStringLiteral("dword")));
    EXPECT_TRUE(RegKeyExists(reg, RegRoot::LocalMachine, QStringLiteral("software\\test")));
    EXPECT_FALSE(RegKeyExists(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Nope")));
}

TEST_F(TarnRegTest, WritesReplaceTheTypeAndCreateKeys)
{
    hive(QStringLiteral("\"Value\"=\"12\"\r\n"));
    EXPECT_TRUE(WriteRegInteger(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Value"), 12));
    EXPECT_EQ(reg.queryValue(RegRoot::LocalMachine, kKey, QStringLiteral("Value"))->type, platform::RegType::Dword);

    const QString deep = QStringLiteral("SOFTWARE\\New\\Deeper");
    EXPECT_TRUE(WriteRegString(reg, RegRoot::LocalMachine, deep, QStringLiteral("S"), QStringLiteral("Grüße")));
    EXPECT_EQ(ReadRegString(reg, RegRoot::LocalMachine, deep, QStringLiteral("S")), QStringLiteral("Grüße"));
    EXPECT_TRUE(RegKeyExists(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\New")));

    EXPECT_TRUE(WriteRegBinary(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Bin"), QByteArray("\x01\x02", 2)));
    EXPECT_EQ(reg.queryValue(RegRoot::LocalMachine, kKey, QStringLiteral("Bin"))->data, QByteArray("\x01\x02", 2));
    EXPECT_TRUE(WriteRegBinary(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Bin"), QByteArray()));
    EXPECT_FALSE(RegValueExists(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Bin")));

    // The changes are on disk: a second registry on the same folder sees them.
    platform::FileRegistry other(m.machine().registryFolder(), QStringLiteral("S-1-22-1-1000"));
    ASSERT_TRUE(other.load());
    EXPECT_EQ(ReadRegInteger(other, RegRoot::LocalMachine, kKey, QStringLiteral("Value")), 12);
}

TEST_F(TarnRegTest, DeletionsAnswerWithTheStateAfterwards)
{
    hive(QStringLiteral("\"A\"=dword:00000001\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Sub\\Leaf]\r\n\"B\"=\"x\"\r\n"));
    EXPECT_TRUE(DeleteRegValue(reg, RegRoot::LocalMachine, kKey, QStringLiteral("A")));
    EXPECT_TRUE(DeleteRegValue(reg, RegRoot::LocalMachine, kKey, QStringLiteral("NeverThere")));
    EXPECT_TRUE(DeleteRegValue(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Missing"), QStringLiteral("A")));
    EXPECT_FALSE(RegKeyExists(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Missing")));
    EXPECT_TRUE(DeleteRegKey(reg, RegRoot::LocalMachine, kKey + QStringLiteral("\\Sub")));
    EXPECT_FALSE(RegKeyExists(reg, RegRoot::LocalMachine, kKey + QStringLiteral("\\Sub\\Leaf")));
    EXPECT_TRUE(RegKeyExists(reg, RegRoot::LocalMachine, kKey));
}

TEST_F(TarnRegTest, ListsKeepEnumerationOrder)
{
    hive(QStringLiteral("\"Zeta\"=\"1\"\r\n\"Alpha\"=\"2\"\r\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\b]\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\A]\r\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\A\\Inner]\r\n"));
    QStringList names{QStringLiteral("kept")};
    EXPECT_TRUE(ListRegValueNames(reg, RegRoot::LocalMachine, kKey, names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("kept"), QStringLiteral("Zeta"), QStringLiteral("Alpha")}));
    QStringList untouched{QStringLiteral("kept")};
    EXPECT_FALSE(ListRegValueNames(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Missing"), untouched));
    EXPECT_EQ(untouched, QStringList{QStringLiteral("kept")});

    QStringList keys{QStringLiteral("old")};
    EXPECT_TRUE(ListRegSubKeys(reg, RegRoot::LocalMachine, kKey, keys));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    EXPECT_FALSE(ListRegSubKeys(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Missing"), keys));
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(TarnRegTest, RefusedWriteRaisesTheRegistryErrorAndKeepsEarlierWrites)
{
    hive(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked]\r\n;ReadOnly\r\n\"Old\"=dword:00000001\r\n"));
    EXPECT_TRUE(WriteRegInteger(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Before"), 5));
    try {
        WriteRegInteger(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Locked\\Child"), QStringLiteral("MTU"), 1);
        FAIL() << "no error raised";
    } catch (const RegistryWriteError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Failed to set data for 'MTU'"));
    }
    EXPECT_THROW(DeleteRegValue(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Locked"), QStringLiteral("Old")),
                 RegistryWriteError);
    EXPECT_EQ(ReadRegInteger(reg, RegRoot::LocalMachine, kKey, QStringLiteral("Before")), 5);
    EXPECT_EQ(ReadRegInteger(reg, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Locked"), QStringLiteral("Old")), 1);
}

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

TEST_F(TarnRegTest, CurrentUserIsTheProcessUsersKeyAndRedirectionNamesTheLauncher)
{
    EXPECT_TRUE(WriteRegInteger(reg, RegRoot::CurrentUser, QStringLiteral("Software\\X"), QStringLiteral("V"), 3));
    EXPECT_EQ(ReadRegInteger(reg, RegRoot::Users, QStringLiteral("S-1-22-1-1000\\Software\\X"), QStringLiteral("V")), 3);

    struct Case
    {
        QString sid;
        RegRoot root;
        RegRoot wantRoot;
        QString wantKey;
    };
    const Case cases[] = {
        {QString(), RegRoot::CurrentUser, RegRoot::CurrentUser, QStringLiteral("Software\\K")},
        {QStringLiteral("S-1-22-1-1001"), RegRoot::CurrentUser, RegRoot::Users, QStringLiteral("S-1-22-1-1001\\Software\\K")},
        {QStringLiteral("S-1-22-1-1001"), RegRoot::LocalMachine, RegRoot::LocalMachine, QStringLiteral("Software\\K")},
    };
    for (const Case& c : cases) {
        RegRoot root = c.root;
        QString key = QStringLiteral("Software\\K");
        RedirectUserKey(c.sid, root, key);
        EXPECT_EQ(root, c.wantRoot);
        EXPECT_EQ(key, c.wantKey);
    }
}

} // namespace
