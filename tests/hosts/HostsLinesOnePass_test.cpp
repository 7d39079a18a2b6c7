// Reading and sorting a hosts file in one pass gives the rows of the rule's three passes (as
// rows of their own or as places in the file's text): the shipped files, files in every encoding with lines
// the code page changes, and a large file.
#include "AnsiText.h"
#include "HostsLines.h"
#include "TestMachine.h"

#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// The rule as it reads: every line decoded and passed through the ANSI code page, then one
// pass for the comments, one for the filters, one for the redirects.
QStringList ruleTexts(const HostsFileBytes& file)
{
    // Builds the texts the rule reads, one per split line, so that the library's own decoding in
    // HostsFileTexts can be checked against them before any row is compared.
    QStringList texts;
    for (const HostsFileLine& line : file.lines) {
        QString text;
        switch (file.encoding) {
        case HostsFileEncoding::Utf8:
            text = QString::fromUtf8(line.bytes);
            break;
        case HostsFileEncoding::Utf16LE:
            text = QStringDecoder(QStringDecoder::Utf16LE)(line.bytes);
            break;
        case HostsFileEncoding::Utf16BE:
            text = QStringDecoder(QStringDecoder::Utf16BE)(line.bytes);
            break;
        case HostsFileEncoding::Ansi:
            text = platform::decodeAnsi(line.bytes);
            break;
        }
        // Encoding to the ANSI code page and decoding back changes every character the code page
        // lacks or maps elsewhere, so the expected texts are the ones the rule saw after that
        // round trip, not the raw decoding.
        texts << platform::decodeAnsi(platform::encodeAnsi(text));
    }
    return texts;
}

// Gives the rows in the rule's order: all comments by line, then all filters by line, then all
// redirects by line, each with LineIndex as its place in lines, counted from zero.
QList<HostsLine> ruleRows(const QStringList& lines)
{
    // Loopback is decided by a prefix test alone, on the text HostsEntryText gives.
    const auto loopback = [](const QString& text) {
        return text.startsWith(QLatin1String("127.0.0.1")) || text.startsWith(QLatin1String("::1"));
    };
    // Everything before the first '#', or the whole text when it has none.
    const auto beforeHash = [](const QString& text) { return text.section(QLatin1Char('#'), 0, 0); };
    QList<HostsLine> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = TrimHostsText(lines.at(i));
        // A trimmed text that is empty or starts with '#' makes a comment row with no host or
        // address.
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            rows.append({qint32(i), text, HostsLineKind::Comment, {}, {}, {}});
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = HostsEntryText(lines.at(i));
        if (!loopback(text))
            continue;
        const QString host = text.mid(text.startsWith(QLatin1String("127.0.0.1")) ? 9 : 3);
        rows.append(
            {qint32(i), text, HostsLineKind::Filter, TrimHostsText(beforeHash(TrimHostsText(host))), {}, {}});
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = HostsEntryText(lines.at(i));
        // A redirect is any non-empty entry text that neither starts with '#' nor passes the
        // loopback test.
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')) || loopback(text))
            continue;
        HostsLine row{qint32(i), text, HostsLineKind::Redirect, {}, {}, {}};
        // Address and host are split at the first space of the part before any '#'; without a
        // space there, both stay empty and the row keeps only its text.
        const QString entry = text.contains(QLatin1Char('#')) ? TrimHostsText(beforeHash(text)) : text;
        const qsizetype blank = entry.indexOf(QLatin1Char(' '));
        if (blank >= 0) {
            // left(blank + 1) takes the space along, which the trim removes; the host is what
            // follows, cut at '#' and trimmed.
            row.RedirectAddress = TrimHostsText(text.left(blank + 1));
            row.RedirectHost = TrimHostsText(beforeHash(text.mid(blank + 1)));
        }
        rows.append(row);
    }
    return rows;
}

// Compares field by field so a failure names the row and the field, then checks the reported
// counts against the kinds counted in the expected rows.
void expectRows(const QList<HostsLine>& expected, const QList<HostsLine>& rows, const HostsCounts& counts)
{
    ASSERT_EQ(expected.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected.at(i).LineIndex, rows.at(i).LineIndex);
        EXPECT_EQ(expected.at(i).LineText, rows.at(i).LineText);
        EXPECT_EQ(expected.at(i).Kind, rows.at(i).Kind);
        EXPECT_EQ(expected.at(i).FilterHost, rows.at(i).FilterHost);
        EXPECT_EQ(expected.at(i).RedirectHost, rows.at(i).RedirectHost);
        EXPECT_EQ(expected.at(i).RedirectAddress, rows.at(i).RedirectAddress);
    }
    const auto count = [&](HostsLineKind kind) {
        return qint32(std::count_if(expected.cbegin(), expected.cend(),
                                    [&](const HostsLine& r) { return r.Kind == kind; }));
    };
    EXPECT_EQ(count(HostsLineKind::Comment), counts.CommentCount);
    EXPECT_EQ(count(HostsLineKind::Filter), counts.FilterCount);
    EXPECT_EQ(count(HostsLineKind::Redirect), counts.RedirectCount);
}

// The lines as texts sorted by the passes, the file's bytes sorted at once, and the same made a
// few rows at a time: each gives the rule's rows.
void expectSameAsTheRule(const QByteArray& bytes)
{
    const HostsFileBytes file = SplitHostsFile(bytes);
    const QStringList texts = HostsFileTexts(file);
    // The library's texts must equal the rule's texts first, because the expected rows below are
    // derived from those same texts.
    ASSERT_EQ(ruleTexts(file), texts);
    const QList<HostsLine> expected = ruleRows(texts);
    {
        SCOPED_TRACE("texts");
        QList<HostsLine> rows;
        HostsCounts counts;
        ClassifyHostsLines(texts, rows, counts);
        expectRows(expected, rows, counts);
    }
    {
        SCOPED_TRACE("bytes");
        QList<HostsLine> rows;
        HostsCounts counts;
        ClassifyHostsFile(bytes, rows, counts);
        expectRows(expected, rows, counts);
    }
    {
        SCOPED_TRACE("a few rows at a time");
        HostsRowBuilder builder(bytes);
        qsizetype steps = 0;
        // build(7) returns false while rows remain; the assertion bounds the loop so a builder
        // that never finishes fails instead of hanging.
        while (!builder.build(7))
            ASSERT_LE(++steps, expected.size() / 7 + 1);
        // The formula expects the call that reaches the last row to return true: 15 rows take
        // calls ending at rows 7, 14 and 15, two of them false, and (15 - 1) / 7 is 2; 7 rows
        // finish on the first call, giving 0, as does an empty file.
        EXPECT_EQ(steps, expected.isEmpty() ? 0 : (expected.size() - 1) / 7);
        expectRows(expected, builder.rows(), builder.counts());
    }
    {
        SCOPED_TRACE("rows as places, in the passes' order");
        HostsRowBuilder builder(bytes);
        // With lines viewed as places in the text, each row is rebuilt from its view; walking all
        // lines once per kind restores the order of the rule's three passes.
        builder.viewLines();
        QList<HostsLine> rows;
        for (const HostsLineKind pass :
             {HostsLineKind::Comment, HostsLineKind::Filter, HostsLineKind::Redirect}) {
            for (qsizetype line = 0; line < builder.lineCount(); ++line) {
                if (builder.kind(line) != pass)
                    continue;
                const HostsLineView view = builder.view(line);
                EXPECT_EQ(view.Kind, pass);
                rows.append({view.LineIndex, view.LineText.toString(), view.Kind, view.FilterHost.toString(),
                             view.RedirectHost.toString(), view.RedirectAddress.toString()});
            }
        }
        expectRows(expected, rows, builder.counts());
    }
}

// Lines of every kind: blanks and tabs around, comments after entries, loopback addresses
// alone, characters the code page lacks or changes, control characters.
QString mixedText(int lines)
{
    // Fourteen line shapes, some with %1 and some without; arg leaves a shape without a
    // placeholder unchanged.
    const QStringList kinds = {
        QStringLiteral("127.0.0.1\tad%1.example # Werbung"),
        QStringLiteral("  # Kommentar %1 mit Umlauten äöü"),
        QString(),
        QStringLiteral("\t"),
        QStringLiteral("10.0.0.%1 intranet%1 alias%1"),
        QStringLiteral("::1 localhost%1"),
        QStringLiteral("127.0.0.1"),
        QStringLiteral("192.168.1.1\t\tprinter#no blank"),
        QStringLiteral("1.2.3.4 straße%1.example ✓ 漢字"),
        QStringLiteral("127.0.0.10 not-a-loopback-%1"),
        QStringLiteral("#"),
        QStringLiteral("\x01\x1f 8.8.8.8 dns%1 \x7f"),
        QStringLiteral("::1\tip6-%1\t# ∞"),
        QStringLiteral("onlyonefield%1"),
    };
    QString text;
    // Line i takes shape i % 14 with i filled in; every third line ends in CR LF and the rest in
    // LF, and since 14 and 3 share no factor, each shape meets both endings within 42 lines.
    for (int i = 0; i < lines; ++i)
        text +=
            kinds.at(i % kinds.size()).arg(i) + (i % 3 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    return text;
}

} // namespace

TEST(HostsLinesOnePass, ShippedFilesGiveTheRowsOfTheRule)
{
    // The three stock files and the hosts file of the test machine are each read whole and checked
    // as they are.
    for (const QString& name :
         {QStringLiteral("hosts-WinVista"), QStringLiteral("hosts-Win2000XP"), QStringLiteral("hosts-Linux"),
          QStringLiteral("machine/WINDOWS/system32/drivers/etc/hosts")}) {
        SCOPED_TRACE(name.toStdString());
        QFile file(sourceDataDir() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        expectSameAsTheRule(file.readAll());
    }
}

TEST(HostsLinesOnePass, EveryEncodingGivesTheRowsOfTheRule)
{
    // 200 lines give shapes 0 to 3 fifteen times and the others fourteen; the encoders write no
    // byte order mark, so the cases below prepend one themselves.
    const QString text = mixedText(200);
    const QByteArray utf16le = QStringEncoder(QStringEncoder::Utf16LE)(text);
    const QByteArray utf16be = QStringEncoder(QStringEncoder::Utf16BE)(text);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"ANSI", platform::encodeAnsi(text)},
        {"ANSI with raw high bytes", QByteArray("1.1.1.1 a\xe4\xff\x81\x40 b\r\n127.0.0.1 \x80x\n")},
        {"UTF-8", "\xef\xbb\xbf" + text.toUtf8()},
        {"UTF-16LE", "\xff\xfe" + utf16le},
        {"UTF-16BE", "\xfe\xff" + utf16be},
        {"UTF-16LE with an odd last byte", "\xff\xfe" + utf16le + "A"},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameAsTheRule(c.bytes);
    }
}

TEST(HostsLinesOnePass, ALargeFileGivesTheRowsOfTheRule)
{
    expectSameAsTheRule(platform::encodeAnsi(mixedText(20000)));
}

namespace {

// Removing each line of a file: the bytes are those of the file split into its lines with that
// line left out, and where the other lines are said to keep their places a new reading gives the
// old rows without that line's, the lines after it one up.
TEST(HostsLinesOnePass, RemovingALineLeavesEveryOtherByteAndSaysWhetherTheRowsStay)
{
    // Thirty lines still cover all fourteen shapes and both line endings while keeping the removal
    // of each line cheap.
    const QString text = mixedText(30);
    const struct
    {
        const char* name;
        QByteArray bytes;
        qsizetype joining; // the line whose removal joins its neighbours' line ends; -1: none
    } cases[] = {
        {"ANSI", platform::encodeAnsi(text), -1},
        {"UTF-8 without a last line end", "\xef\xbb\xbf" + text.toUtf8() + "0.0.0.0 x", -1},
        {"UTF-16LE with an odd last byte",
         "\xff\xfe" + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(text)) + "A", -1},
        {"a lone CR before, a LF after", "# a\r127.0.0.1 b\n\n1.2.3.4 c\r\n", 1},
        {"UTF-16BE: a lone CR before, a LF after", QByteArray("\xfe\xff\0a\0\r\0b\0\n\0\n\0c", 14), 1},
        {"lone CRs and LFs", "\r\r\n\n\r\n\r# x\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Layout and split must agree on the number of lines, since a line number from one is used
        // with the other.
        const HostsFileLayout layout = LayoutHostsFile(c.bytes);
        const HostsFileBytes file = SplitHostsFile(c.bytes);
        ASSERT_EQ(layout.lines.size(), file.lines.size());
        QList<HostsLine> rows;
        HostsCounts counts;
        ClassifyHostsFile(c.bytes, rows, counts);
        for (qsizetype line = 0; line < layout.lines.size(); ++line) {
            SCOPED_TRACE(line);
            // The expected bytes are the split file with the line dropped and joined again.
            HostsFileBytes without = file;
            without.lines.removeAt(line);
            bool othersKept = false;
            const QByteArray bytes = WithoutHostsLine(c.bytes, layout, line, &othersKept);
            EXPECT_EQ(bytes, JoinHostsFile(without));
            EXPECT_EQ(othersKept, line != c.joining);
            // the file's first lines up to the one after it are enough
            const HostsFileLayout first = LayoutHostsFile(c.bytes, line + 2);
            // Near the end of the file fewer than line + 2 lines exist, hence the minimum.
            ASSERT_EQ(first.lines.size(), std::min(line + 2, layout.lines.size()));
            for (qsizetype i = 0; i < first.lines.size(); ++i) {
                EXPECT_EQ(first.lines.at(i).start, layout.lines.at(i).start);
                EXPECT_EQ(first.lines.at(i).size, layout.lines.at(i).size);
                EXPECT_EQ(first.lines.at(i).endSize, layout.lines.at(i).endSize);
            }
            bool firstKept = false;
            EXPECT_EQ(WithoutHostsLine(c.bytes, first, line, &firstKept), bytes);
            EXPECT_EQ(firstKept, othersKept);
            QList<HostsLine> expected;
            // Rows of the removed line are dropped and each later row moves up one line; row is
            // taken by value, so rows itself stays as read.
            for (HostsLine row : rows) {
                if (row.LineIndex == line)
                    continue;
                if (row.LineIndex > line)
                    --row.LineIndex;
                expected.append(row);
            }
            QList<HostsLine> after;
            HostsCounts afterCounts;
            ClassifyHostsFile(bytes, after, afterCounts);
            // When ends join, one more line is lost, so the test expects a different number of
            // rows instead of the shifted ones.
            if (othersKept)
                expectRows(expected, after, afterCounts);
            else
                EXPECT_NE(after.size(), expected.size());
        }
    }
}

} // namespace
