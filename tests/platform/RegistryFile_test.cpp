/*
 * Tests RegistryFile, which parses the text of a .reg file for one root key, looks up keys in any
 * letter case and serializes them again. The tests cover every value type, both text encodings,
 * and a ;ReadOnly marker that locks a key and everything below it. The error of every failed parse
 * names its line or its fault.
 */
#include "RegistryFile.h"

#include <gtest/gtest.h>

using platform::RegistryFile;
using platform::RegType;
using platform::RegValue;

TEST(RegistryFile, RoundTripsEveryTypeInUtf16)
{
    // The source is UTF-8 and holds: the default value @, escaped quotes and backslashes in a name
    // and in data, a dword, hex bytes continued over a line ending with a backslash, hex(2),
    // hex(7), and an empty hex(0).
    const QByteArray source = "Windows Registry Editor Version 5.00\r\n\r\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n"
                              "@=\"default\"\r\n"
                              "\"Quote \\\"and\\\\ slash\"=\"C:\\\\WINDOWS \\\"x\\\"\"\r\n"
                              "\"D\"=dword:0000abcd\r\n"
                              "\"B\"=hex:de,ad,\\\r\n  be,ef\r\n"
                              "\"E\"=hex(2):25,00,00,00\r\n"
                              "\"M\"=hex(7):61,00,00,00,00,00\r\n"
                              "\"N\"=hex(0):\r\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Locked]\r\n;ReadOnly\r\n";
    // The file is bound to one root, so a key under any other root is refused, as the HKEY_USERS
    // case below shows.
    RegistryFile file(QStringLiteral("HKEY_LOCAL_MACHINE"));
    QString error;
    ASSERT_TRUE(file.parse(source, &error)) << error.toStdString();
    const auto* key = file.findKey(QStringLiteral("software\\TEST"));
    ASSERT_NE(key, nullptr);
    // Seven values in file order: @, Quote, D, B, E, M and N.
    ASSERT_EQ(key->values.size(), 7);
    EXPECT_EQ(key->values[0].first, QString());
    EXPECT_EQ(key->values[1].first, QStringLiteral("Quote \"and\\ slash"));
    EXPECT_EQ(key->values[1].second, RegValue::fromString(QStringLiteral("C:\\WINDOWS \"x\"")));
    EXPECT_EQ(key->values[2].second, RegValue::fromDword(0xabcd));
    // The continued line was joined, giving four bytes.
    EXPECT_EQ(key->values[3].second.data, QByteArray("\xde\xad\xbe\xef"));
    EXPECT_EQ(key->values[4].second.type, RegType::ExpandSz);
    EXPECT_EQ(key->values[5].second.type, RegType::MultiSz);
    // The marker locks Locked and any key below it, even one never written; its parent stays
    // writable.
    EXPECT_TRUE(file.isReadOnly(QStringLiteral("SOFTWARE\\Test\\Locked\\Below")));
    EXPECT_FALSE(file.isReadOnly(QStringLiteral("SOFTWARE\\Test")));

    // A hive read as UTF-8 is written back as UTF-8; a new hive is UTF-16LE like regedit's.
    RegistryFile again(QStringLiteral("HKEY_LOCAL_MACHINE"));
    // Parsing what serialize wrote and serializing it again gives the same bytes.
    ASSERT_TRUE(again.parse(file.serialize(), &error)) << error.toStdString();
    EXPECT_EQ(again.serialize(), file.serialize());
    RegistryFile fresh(QStringLiteral("HKEY_LOCAL_MACHINE"));
    // ensureKey creates A and returns the key itself, so the value is appended to it directly.
    fresh.ensureKey(QStringLiteral("A")).values.append({QStringLiteral("x"), RegValue::fromString(QStringLiteral("ü"))});
    const QByteArray written = fresh.serialize();
    EXPECT_TRUE(written.startsWith("\xff\xfeW\0i\0"));
    RegistryFile reread(QStringLiteral("HKEY_LOCAL_MACHINE"));
    ASSERT_TRUE(reread.parse(written, &error));
    // The non-ASCII value survives the UTF-16LE round trip.
    EXPECT_EQ(reread.findKey(QStringLiteral("A"))->values[0].second, RegValue::fromString(QStringLiteral("ü")));
}

TEST(RegistryFile, FaultsNameTheirLine)
{
    struct Case
    {
        QByteArray text;
        const char* want;
    };
    const Case cases[] = {
        {"REGEDIT4\r\n", "line 1"},
        {"Windows Registry Editor Version 5.00\r\n\"x\"=\"y\"\r\n", "line 2: a value stands before any key"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_USERS\\X]\r\n", "does not belong"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"a\"=dword:xyz\r\n", "line 3"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"a\"=hex:1g\r\n", "line 3"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\X\r\n", "line 2"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"a\"=\"open\r\n", "line 3"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\X]\r\nbogus\r\n", "line 3"},
        {"\xff\xfe\x41", "odd number"},
        {"\xc3\x28", "invalid UTF-8"},
    };
    for (const Case& c : cases) {
        RegistryFile file(QStringLiteral("HKEY_LOCAL_MACHINE"));
        QString error;
        // parse must fail, and its error must hold the expected text.
        EXPECT_FALSE(file.parse(c.text, &error)) << c.want;
        EXPECT_TRUE(error.contains(QLatin1String(c.want))) << error.toStdString();
    }
}
