/*
 * Checks IniFile's reading of profile text: section and key names match in any letter case, quotes
 * and outer spaces are dropped from values, and integers take a leading number or else the
 * default.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

TEST(IniFile, ReadsByTheProfileRules)
{
    platform::IniFile ini;
    ini.parse(QStringLiteral("; comment\r\nkey=outside\r\n[Main]\r\n Name = \"quoted value\" \r\nname=second\r\n"
                             "Number= 42px\r\nBad=abc\r\nNeg=-7\r\n[main]\r\nLater=1\r\n"));
    // Of two keys that differ only in letter case, the first wins, so name=second is not returned.
    EXPECT_EQ(ini.string(QStringLiteral("MAIN"), QStringLiteral("NAME")), QStringLiteral("quoted value"));
    EXPECT_EQ(ini.integer(QStringLiteral("Main"), QStringLiteral("Number"), 0), 42);
    EXPECT_EQ(ini.integer(QStringLiteral("Main"), QStringLiteral("Bad"), 5), 5);
    EXPECT_EQ(ini.integer(QStringLiteral("Main"), QStringLiteral("Neg"), 5), -7);
    EXPECT_EQ(ini.integer(QStringLiteral("Main"), QStringLiteral("Missing"), 9), 9);
    // A second [main] header adds to the same section, because the keys read above stay readable.
    EXPECT_EQ(ini.string(QStringLiteral("Main"), QStringLiteral("Later")), QStringLiteral("1"));
    EXPECT_FALSE(ini.value(QString(), QStringLiteral("key")).has_value());
}
