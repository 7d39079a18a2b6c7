/*
 * Tests the langfile routines that write and read the program's language files. Translation text
 * is written as UTF-16LE with a mark and CR LF after each line, and index text as single bytes
 * with no mark. Reading always runs as SplitLines(DecodeText(bytes)), so each case checks decoding
 * and line splitting together. The tests also cover the %CRLF escape, parsing index values, and
 * case-blind lookup of file names.
 */
#include "LangTestHelpers.h"
#include "LanguageFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace langfile;

TEST(LanguageFile, TranslationIsWrittenAsUtf16LeWithMarkAndCrLfAfterEveryLine)
{
    // An empty list still gives the two-byte mark FF FE, but no line ending.
    EXPECT_EQ(EncodeTranslation({}), QByteArray("\xff\xfe", 2));
    const QByteArray bytes = EncodeTranslation({QStringLiteral("A.b=Ä"), QStringLiteral("x")});
    EXPECT_EQ(bytes, utf16le(QStringLiteral("A.b=Ä\r\nx\r\n")));
}

TEST(LanguageFile, IndexIsWrittenInTheAnsiCodePageWithoutMark)
{
    const QByteArray bytes = EncodeIndex({QStringLiteral("A.ü=TEXT,0,3.20"), QString()});
    // The empty second line still gets its own CR LF, while an empty list gives no bytes at all,
    // not even a mark.
    EXPECT_EQ(bytes, QByteArray("A.\xfc=TEXT,0,3.20\r\n\r\n"));
    EXPECT_TRUE(EncodeIndex({}).isEmpty());
}

TEST(LanguageFile, ReadingHonoursEveryMarkAndFallsBackToAnsi)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    };
    const QString umlaut = QStringLiteral("A.b=Grö\u00dfe");
    // Big-endian UTF-16 is built by hand: FE FF, then the high byte before the low byte of each
    // character.
    QByteArray utf16be("\xfe\xff", 2);
    for (QChar c : QString(umlaut + QStringLiteral("\r\n"))) {
        utf16be.append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() & 0xff));
    }
    // CR, LF and CR LF each end one line, and a trailing piece with no ending ("d") is still a
    // line. The text stops at the first NUL. In the odd case, bytes FF FE a 0 = 0 x leave a lone
    // "x" after the last pair, which is dropped, giving "a=".
    const QList<Case> cases = {
        {"utf-16le", utf16le(umlaut + QStringLiteral("\r\n")), {umlaut}},
        {"utf-16be", utf16be, {umlaut}},
        {"utf-8", QByteArray("\xef\xbb\xbf") + umlaut.toUtf8() + "\r\n", {umlaut}},
        {"ansi",
         QByteArray("A.b=Gr\xf6\xdf"
                    "e\r\n"),
         {umlaut}},
        {"lone cr and lf", QByteArray("a=1\rb=2\nc=3\r\n\r\nd"), {"a=1", "b=2", "c=3", "", "d"}},
        {"nul ends the text", QByteArray("a=1\r\nb=2\0c=3\r\n", 15), {"a=1", "b=2"}},
        {"empty", QByteArray(), {}},
        {"mark only", QByteArray("\xff\xfe"), {}},
        {"odd utf-16 byte",
         QByteArray("\xff\xfe"
                    "a\0=\0x",
                    7),
         {"a="}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(DecodeText(c.bytes)), c.lines) << c.what;
}

TEST(LanguageFile, BadBytesAndLongLinesAreReadWithoutHarm)
{
    // Invalid UTF-8 after the mark still decodes to one line rather than failing.
    EXPECT_EQ(SplitLines(DecodeText(QByteArray("\xef\xbb\xbf"
                                               "a=\xff\xfe\xc3\r\n")))
                  .size(),
              1);
    const QString longValue(2'000'000, QLatin1Char('x'));
    const QStringList lines = SplitLines(DecodeText(EncodeTranslation({QStringLiteral("A.b=") + longValue})));
    ASSERT_EQ(lines.size(), 1);
    // 2,000,000 x characters plus the four of "A.b=".
    EXPECT_EQ(lines.first().size(), longValue.size() + 4);
}

TEST(LanguageFile, LineBreakEscapeIsReadInAnyCaseAndWrittenInCapitals)
{
    EXPECT_EQ(DecodeLineBreaks(QStringLiteral("a%crlfb%CrLfc%CRLF")), QStringLiteral("a\r\nb\r\nc\r\n"));
    // Only CR LF pairs become %CRLF; a lone LF or a lone CR is kept as it is.
    EXPECT_EQ(EncodeLineBreaks(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a%CRLFb\nc\rd"));
}

TEST(LanguageFile, IndexValuesParseInTheirFixedOrder)
{
    struct Case
    {
        const char* value;
        bool ok;
        bool html;
        int width;
        const char* version;
    };
    // Only an upper-case "HTML" sets html. The version takes everything after the second
    // separator, commas included. A width that is empty or not a number fails, and so does a
    // missing second separator.
    const Case cases[] = {
        {"TEXT,120,3.20", true, false, 120, "3.20"},
        {"html,0,3.20", true, false, 0, "3.20"},
        {"HTML,0,3.20", true, true, 0, "3.20"},
        {"HTMLX0,3.20", true, true, 0, "3.20"}, // the fifth character is dropped whatever it is
        {"TEXT,5,1,2", true, false, 5, "1,2"},
        {"TEXT,7,", true, false, 7, ""},
        {"TEXT,abc,3.20", false, false, 0, ""},
        {"TEXT,,3.20", false, false, 0, ""},
        {"TEXT,12", false, false, 0, ""},
        {"", false, false, 0, ""},
    };
    for (const Case& c : cases) {
        IndexEntry entry;
        ASSERT_EQ(ParseIndexValue(QString::fromLatin1(c.value), entry), c.ok) << c.value;
        if (!c.ok)
            continue;
        EXPECT_EQ(entry.html, c.html) << c.value;
        EXPECT_EQ(entry.width, c.width) << c.value;
        EXPECT_EQ(entry.version, QString::fromLatin1(c.version)) << c.value;
    }
}

TEST(LanguageFile, FileNamesAreFoundInAnyLetterCase)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("Index.txt")), "x");
    // The match comes back with the file's own spelling; when nothing matches, the name is joined
    // to the folder as given.
    EXPECT_EQ(PathNoCase(dir.path(), QStringLiteral("index.txt")), dir.filePath(QStringLiteral("Index.txt")));
    EXPECT_EQ(PathNoCase(dir.path(), QStringLiteral("de-de.qlang3")),
              dir.filePath(QStringLiteral("de-de.qlang3")));
}
