/*
 * Checks ReplaceAllText against a table of cases. Each case gives a text, a pattern, a replacement
 * and the wanted result, and a mismatch reports the input text.
 */
#include "TextHelpers.h"

#include <gtest/gtest.h>

TEST(ReplaceAllText, ReplacesWithoutRegardToCaseAndNeverRescans)
{
    struct Case
    {
        QString text, pattern, replacement, want;
    };
    // The cases show several rules. Matching ignores case, so "%crlf" finds "%CRLF". Inserted text
    // is never searched again: "aaa" becomes six a's, and "%2 %1" keeps its new %2. Matches do not
    // overlap, so "aaaa" with "aa" gives "bb". An empty pattern or text comes back unchanged. "ß"
    // does not match "SS".
    const Case cases[] = {
        {QStringLiteral("%1 von %1"), QStringLiteral("%1"), QStringLiteral("3"), QStringLiteral("3 von 3")},
        {QStringLiteral("Zeile%CRLFZeile"), QStringLiteral("%crlf"), QStringLiteral("\r\n"), QStringLiteral("Zeile\r\nZeile")},
        {QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("aaaaaa")},
        {QStringLiteral("aaaa"), QStringLiteral("aa"), QStringLiteral("b"), QStringLiteral("bb")},
        {QStringLiteral("text"), QString(), QStringLiteral("x"), QStringLiteral("text")},
        {QString(), QStringLiteral("a"), QStringLiteral("x"), QString()},
        {QStringLiteral("Ärger mit äRGER"), QStringLiteral("ärger"), QStringLiteral("Ruhe"), QStringLiteral("Ruhe mit Ruhe")},
        {QStringLiteral("Straße und STRASSE"), QStringLiteral("straße"), QStringLiteral("Weg"), QStringLiteral("Weg und STRASSE")},
        {QStringLiteral("%2 %1"), QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%2 %2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAllText(c.text, c.pattern, c.replacement), c.want) << c.text.toStdString();
}
