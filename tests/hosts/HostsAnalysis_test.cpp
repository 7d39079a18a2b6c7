// The hosts file's analysis: locating it, the three passes over its lines, the verdict, and
// removing a line and restoring the stock file byte for byte.
#include "AnsiText.h"
#include "AppContext.h"
#include "ChangeJournal.h"
#include "HostsAnalysis.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"
#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

using platform::MsgAnswer;
using platform::MsgIcon;
using platform::RegRoot;

namespace {

// A missing or unreadable file gives an empty array, so it compares equal to an empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folders on the way and replaces any earlier content. The ASSERT returns only from
// this helper, not from the test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Runs the three passes on the given lines. The counts are handed back only when the caller asks
// for them.
QList<HostsLine> classify(const QStringList& lines, HostsCounts* countsOut = nullptr)
{
    QList<HostsLine> rows;
    HostsCounts counts;
    ClassifyHostsLines(lines, rows, counts);
    if (countsOut)
        *countsOut = counts;
    return rows;
}

HostsLine single(const QString& line)
{
    // One input line must give exactly one row. If it gives none, rows.value(0) returns a default
    // row, so the caller's checks fail instead of crashing.
    const QList<HostsLine> rows = classify({line});
    EXPECT_EQ(rows.size(), 1);
    return rows.value(0);
}

// ----- classification ---------------------------------------------------------------------

struct LineCase
{
    const char* line;
    HostsLineKind kind;
    const char* text;    // LineText
    const char* host;    // FilterHost or RedirectHost
    const char* address; // RedirectAddress
    // The expected answer of IsStandardEntry for the row.
    bool standard;
};

class HostsLineTable : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(HostsLineTable, ClassifiesTheLine)
{
    const LineCase& c = GetParam();
    const HostsLine row = single(QString::fromUtf8(c.line));
    EXPECT_EQ(row.Kind, c.kind);
    EXPECT_EQ(row.LineText, QString::fromUtf8(c.text));
    // The only line of the input, so its index is 0 whatever kind it is.
    EXPECT_EQ(row.LineIndex, 0);
    if (c.kind == HostsLineKind::Filter) {
        EXPECT_EQ(row.FilterHost, QString::fromUtf8(c.host));
        // A filter row must not also carry a redirect host. Comment rows have no host fields to
        // check.
        EXPECT_TRUE(row.RedirectHost.isEmpty());
    } else if (c.kind == HostsLineKind::Redirect) {
        EXPECT_EQ(row.RedirectHost, QString::fromUtf8(c.host));
        EXPECT_EQ(row.RedirectAddress, QString::fromUtf8(c.address));
    }
    EXPECT_EQ(IsStandardEntry(row), c.standard);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HostsLineTable,
    ::testing::Values(
        LineCase{"127.0.0.1       localhost", HostsLineKind::Filter, "127.0.0.1       localhost", "localhost",
                 "", true},
        LineCase{"::1 localhost", HostsLineKind::Filter, "::1 localhost", "localhost", "", true},
        LineCase{"127.0.0.1     localhost    # loopback", HostsLineKind::Filter,
                 "127.0.0.1     localhost    # loopback", "localhost", "", true},
        LineCase{"127.0.0.1 localhost loopback", HostsLineKind::Filter, "127.0.0.1 localhost loopback",
                 "localhost loopback", "", false},
        LineCase{"127.0.0.1 LocalHost", HostsLineKind::Filter, "127.0.0.1 LocalHost", "LocalHost", "", true},
        LineCase{"127.0.0.1", HostsLineKind::Filter, "127.0.0.1", "", "", false},
        LineCase{"127.0.0.10 example", HostsLineKind::Filter, "127.0.0.10 example", "0 example", "", false},
        LineCase{"\t127.0.0.1\tads.example\t", HostsLineKind::Filter, "127.0.0.1 ads.example", "ads.example",
                 "", false},
        LineCase{"0.0.0.0 ads.example", HostsLineKind::Redirect, "0.0.0.0 ads.example", "ads.example",
                 "0.0.0.0", false},
        LineCase{"10.0.0.1\tbank.example", HostsLineKind::Redirect, "10.0.0.1 bank.example", "bank.example",
                 "10.0.0.1", false},
        LineCase{"1.2.3.4", HostsLineKind::Redirect, "1.2.3.4", "", "", false},
        LineCase{"1.2.3.4#x y", HostsLineKind::Redirect, "1.2.3.4#x y", "", "", false},
        LineCase{"192.0.2.1 a.example b.example # two names", HostsLineKind::Redirect,
                 "192.0.2.1 a.example b.example # two names", "a.example b.example", "192.0.2.1", false},
        LineCase{"    ", HostsLineKind::Comment, "", "", "", false},
        LineCase{"   # note", HostsLineKind::Comment, "# note", "", "", false},
        LineCase{"", HostsLineKind::Comment, "", "", "", false},
        LineCase{"\x01\x1f# control characters go too\x7f", HostsLineKind::Comment,
                 "# control characters go too\x7f", "", "", false}));

TEST(HostsClassification, PassesGroupTheRowsAndCountEveryLine)
{
    HostsCounts counts;
    const QList<HostsLine> rows =
        classify({QStringLiteral("10.1.1.1 evil.example"), QStringLiteral("# head"),
                  QStringLiteral("127.0.0.1 localhost"), QString(), QStringLiteral("127.0.0.1 ads.example"),
                  QStringLiteral("::1 localhost")},
                 &counts);
    EXPECT_EQ(counts.CommentCount, 2);
    EXPECT_EQ(counts.FilterCount, 3);
    EXPECT_EQ(counts.RedirectCount, 1);
    QList<int> order;
    for (const HostsLine& row : rows)
        order.append(row.LineIndex);
    EXPECT_EQ(order, QList<int>({1, 3, 2, 4, 5, 0}));
}

TEST(HostsClassification, SplitsAtEveryKindOfLineEnd)
{
    // CR LF, a lone CR and a lone LF each end one line. A last line end adds no empty line, no
    // text gives no lines, and "\n" alone gives one empty line.
    EXPECT_EQ(SplitHostsText(QStringLiteral("a\r\nb\rc\nd")), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(SplitHostsText(QStringLiteral("a\r\n\r\nb\r\n")), QStringList({"a", "", "b"}));
    EXPECT_EQ(SplitHostsText(QString()), QStringList());
    EXPECT_EQ(SplitHostsText(QStringLiteral("\n")), QStringList({""}));
}

// ----- verdict and texts --------------------------------------------------------------------

TEST(HostsVerdictTest, JudgesTheWholeFile)
{
    struct Case
    {
        QStringList lines;
        HostsVerdict verdict;
    };
    // A standard entry, and a .psf filter in either case, keep the file harmless. Any other filter
    // line, even one without a name, gives Filters. A redirect gives Redirects even beside a
    // standard entry. No lines at all is harmless.
    const Case cases[] = {
        {{"# only", "127.0.0.1 localhost", "::1 localhost"}, HostsVerdict::Harmless},
        {{"127.0.0.1 localhost", "127.0.0.1 .psf", "127.0.0.1 .PSF"}, HostsVerdict::Harmless},
        {{"127.0.0.1 localhost loopback"}, HostsVerdict::Filters},
        {{"127.0.0.1"}, HostsVerdict::Filters},
        {{"127.0.0.1 localhost", "0.0.0.0 ads.example"}, HostsVerdict::Redirects},
        {{"1.2.3.4"}, HostsVerdict::Redirects},
        {{}, HostsVerdict::Harmless},
    };
    for (const Case& c : cases) {
        HostsCounts counts;
        const QList<HostsLine> rows = classify(c.lines, &counts);
        EXPECT_EQ(JudgeHostsFile(rows, counts), c.verdict) << c.lines.join(" | ").toStdString();
    }
}

TEST(HostsVerdictTest, DescriptionsAndDetailsFillThePlaceholders)
{
    // A comment and a standard entry, the latter matched without regard to letter case, get fixed
    // messages, with no name filled in.
    EXPECT_EQ(DescribeHostsLine(single("# x")), msg::MESSAGEHTML_HV_DESC_COMMENT);
    EXPECT_EQ(DescribeHostsLine(single("127.0.0.1 LOCALHOST")), msg::MESSAGEHTML_HV_DESC_DEFAULTFILTER);
    // .psf is harmless for the verdict only; its row still says what it filters
    const QString psf = DescribeHostsLine(single("127.0.0.1 .psf"));
    EXPECT_TRUE(psf.contains(QStringLiteral("\".psf\""))) << psf.toStdString();
    EXPECT_TRUE(psf.contains(QStringLiteral("<b>nicht</b>")));
    const QString redirect = DescribeHostsLine(single("10.0.0.1 bank.example"));
    // Host and address replace the placeholders, and no '%' of the message text is left behind.
    EXPECT_TRUE(redirect.contains(QStringLiteral("\"bank.example\" auf die IP \"10.0.0.1\"")))
        << redirect.toStdString();
    EXPECT_FALSE(redirect.contains(QStringLiteral("%")));
    // names from the file are text, never markup
    const QString markup = DescribeHostsLine(single("10.0.0.1 <img src=x>"));
    // The name "<img src=x>" must come out escaped, or the row's label would render it.
    EXPECT_TRUE(markup.contains(QStringLiteral("&lt;img src=x&gt;")));
    // a name that holds a placeholder of the text is shown as written, the address once
    const QString placeholder = DescribeHostsLine(single("10.0.0.1 a%2b.example"));
    // The name holds "%2", yet it is not replaced by the address afterwards, so the address
    // appears only once.
    EXPECT_TRUE(placeholder.contains(QStringLiteral("\"a%2b.example\" auf die IP \"10.0.0.1\"")))
        << placeholder.toStdString();
    EXPECT_EQ(placeholder.count(QStringLiteral("10.0.0.1")), 1);

    // The counts are filled into the detail text as numbers. Only the redirect and filter counts
    // are set here.
    HostsCounts counts;
    counts.RedirectCount = 3;
    counts.FilterCount = 12;
    const QString details = HostsDetailsText(counts);
    EXPECT_TRUE(details.contains(QStringLiteral("<br>3 Adressen werden umgeleitet")));
    EXPECT_TRUE(details.contains(QStringLiteral("<br>12 Adressen werden blockiert")));
}

TEST(HostsVerdictTest, LongNamesShowTheirStartInTheDescription)
{
    // About five million characters after "a<b". The name starts with markup so that escaping and
    // cutting are checked together.
    const QString huge = QStringLiteral("a<b") + QString(5 * 1024 * 1024, QLatin1Char('x'));
    HostsLine filter = single(QStringLiteral("127.0.0.1 ") + huge);
    HostsLine redirectHost = single(QStringLiteral("10.0.0.1 ") + huge);
    HostsLine redirectAddress = single(huge + QStringLiteral(" bank.example"));
    for (const HostsLine& row : {filter, redirectHost, redirectAddress}) {
        const QString text = DescribeHostsLine(row);
        // the message, the start of the name as text, and a mark that there is more
        EXPECT_LT(text.size(), 2 * kHostsShownNameLength + 400);
        EXPECT_TRUE(text.contains(QStringLiteral("a&lt;bxxx"))) << text.left(300).toStdString();
        EXPECT_TRUE(text.contains(QChar(0x2026)));
        // the row keeps the whole line for its removal
        EXPECT_GT(row.LineText.size(), huge.size());
    }
    // Only the long address is cut, and the short host beside it is still shown whole.
    EXPECT_TRUE(DescribeHostsLine(redirectAddress).contains(QStringLiteral("\"bank.example\"")));

    // a name of exactly the length shown is shown whole; a character beyond the BMP is not cut
    const QString exact(kHostsShownNameLength, QLatin1Char('n'));
    EXPECT_TRUE(DescribeHostsLine(single(QStringLiteral("127.0.0.1 ") + exact))
                    .contains(QLatin1Char('"') + exact + QLatin1Char('"')));
    // A character outside the BMP takes two UTF-16 units, the first of them at the last shown
    // position. A cut at the length would split the pair, so the expected text stops before it and
    // shows the ellipsis, and the lone high surrogate 0xD83D never appears.
    const QString pair = QString(kHostsShownNameLength - 1, QLatin1Char('n')) +
                         QString::fromUtf8("\xf0\x9f\x98\x80") + QStringLiteral("zz");
    const QString shown = DescribeHostsLine(single(QStringLiteral("127.0.0.1 ") + pair));
    EXPECT_TRUE(shown.contains(QString(kHostsShownNameLength - 1, QLatin1Char('n')) + QChar(0x2026)))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QChar(0xd83d)));
}

// ----- the file on the machine ----------------------------------------------------------------

class HostsFileTest : public ::testing::Test
{
protected:
    // Each test gets a fresh machine folder with its template hosts file, and scripted answers
    // that record every box shown.
    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    QString hostsPath;

    HostsFileTest()
    {
        // The build's bin folder. The restore tests find the stock hosts files through AppDir, and
        // an empty folder there means no stock file.
        context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        // The system folder as a native path, mapped from the machine's Windows system directory.
        context.SystemDir = machine.machine().nativePath(machine.machine().systemDirectory());
        // The default place, the system folder's drivers/etc/hosts, used as long as DataBasePath
        // is not set.
        hostsPath = machine.path(QStringLiteral("WINDOWS/system32/drivers/etc/hosts"));
    }

    QList<HostsLine> load(HostsCounts* countsOut = nullptr)
    {
        QList<HostsLine> rows;
        HostsCounts counts;
        // Passes no parent window, and fills rows and counts from the file as it is on disk now.
        LoadHostsLines(context, nullptr, rows, counts);
        if (countsOut)
            *countsOut = counts;
        return rows;
    }
    // Reloads the file on every call and matches the normalised LineText, not the raw bytes, so
    // tabs are given as single spaces. If there is no match, it reports a failure and returns a
    // default row.
    HostsLine rowOf(const QString& text)
    {
        for (const HostsLine& row : load()) {
            if (row.LineText == text)
                return row;
        }
        ADD_FAILURE() << "no row " << text.toStdString();
        return {};
    }
    // Everything in the hosts file's folder, hidden entries too.
    QStringList besideHosts() const
    {
        // Used after a restore to prove that no temporary or backup file is left next to hosts.
        return QDir(QFileInfo(hostsPath).absolutePath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    static QString trashFolder()
    {
        // The trash folder under the data location, which follows XDG_DATA_HOME. A test below
        // points it elsewhere to make the bin refuse the file.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/Trash/files");
    }
    // Files moved to the test's recycle bin.
    QStringList trashed() const
    {
        QStringList names;
        // File names only, so a test can find the entry a restore added by comparing lists taken
        // before and after.
        QDirIterator it(trashFolder(), QDir::Files);
        while (it.hasNext())
            names.append(QFileInfo(it.next()).fileName());
        return names;
    }
};

TEST_F(HostsFileTest, LocatedThroughDataBasePathWithItsEnvironmentExpanded)
{
    EXPECT_EQ(LocateHostsFile(context), hostsPath);
    const QString key = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");
    // %SystemDrive% expands to C:, which is the machine folder's root, so the file sought is
    // Netz/hosts there. The file name is appended to the folder the value names.
    machine.registry().setValue(
        RegRoot::LocalMachine, key, QStringLiteral("DataBasePath"),
        platform::RegValue::fromString(QStringLiteral("%SystemDrive%\\Netz"), platform::RegType::ExpandSz));
    EXPECT_EQ(LocateHostsFile(context), machine.path(QStringLiteral("Netz/hosts")));
    machine.registry().deleteValue(RegRoot::LocalMachine, key, QStringLiteral("DataBasePath"));
    // without the value, the system folder's drivers\etc
    EXPECT_EQ(LocateHostsFile(context), hostsPath);
}

TEST_F(HostsFileTest, TheMachineTemplateShowsEveryKindOfEntry)
{
    HostsCounts counts;
    const QList<HostsLine> rows = load(&counts);
    EXPECT_GT(counts.CommentCount, 0);
    EXPECT_GT(counts.FilterCount, 1);
    EXPECT_GT(counts.RedirectCount, 0);
    EXPECT_EQ(rows.size(), counts.CommentCount + counts.FilterCount + counts.RedirectCount);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const HostsLine& r) { return IsStandardEntry(r); }));
    const QByteArray bytes = readBytes(hostsPath);
    // Equal counts mean every LF has a CR before it.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')); // CR LF throughout
}

TEST_F(HostsFileTest, MissingOrUnreadableFileGivesNoRows)
{
    // A missing file gives no rows and shows no box at all.
    QFile::remove(hostsPath);
    HostsCounts counts;
    EXPECT_TRUE(load(&counts).isEmpty());
    EXPECT_EQ(counts.CommentCount + counts.FilterCount + counts.RedirectCount, 0);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // a file without read permission is reported (root reads it anyway)
    if (::geteuid() != 0) {
        writeBytes(hostsPath, "127.0.0.1 localhost\r\n");
        // Owner write only, so the file can no longer be read. That gives one error box, unlike a
        // missing file.
        QFile(hostsPath).setPermissions(QFileDevice::WriteOwner);
        EXPECT_TRUE(load(&counts).isEmpty());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().text, msg::MESSAGE_HV_HOSTSFILE_INUSE);
        EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::Error);
    }
}

TEST_F(HostsFileTest, Utf8WithMarkIsReadAndKeptAsItIsAroundARemovedLine)
{
    // UTF-8 with a byte order mark, LF line ends and no final line end. All three must survive the
    // removal.
    writeBytes(
        hostsPath,
        "\xef\xbb\xbf# Zugriff f\xc3\xbcr Kinder gesperrt\n127.0.0.1 localhost\n127.0.0.1\tspiele.example\n"
        "10.0.0.1 bank.example");
    const QList<HostsLine> rows = load();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.first().LineText, QStringLiteral("# Zugriff für Kinder gesperrt"));

    // Answers are queued before the call, because the question is asked inside RemoveHostsLine.
    dialogs.setNextAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("127.0.0.1 spiele.example"))));
    EXPECT_EQ(readBytes(hostsPath),
              QByteArray("\xef\xbb\xbf# Zugriff f\xc3\xbcr Kinder gesperrt\n127.0.0.1 localhost\n"
                         "10.0.0.1 bank.example"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, msg::MESSAGE_HV_REALLY_DELETE);
    EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::Question);
    EXPECT_EQ(dialogs.shown().first().buttons, platform::MsgButtons::YesNo);
}

// A hosts file line by line: its bytes and its own line end.
struct RawLine
{
    // The line's bytes in the file's own encoding, without its line end.
    QByteArray bytes;
    // The bytes that end the line, which are empty for a last line without a line end.
    QByteArray end;
};

QByteArray utf16(const char* utf8, QStringEncoder::Encoding encoding)
{
    // Encodes the UTF-8 source text as UTF-16 in the given byte order, with no mark. The mark is
    // added once, from KeepCase::mark.
    return QStringEncoder(encoding)(QString::fromUtf8(utf8));
}

struct KeepCase
{
    const char* name;
    // Bytes written before the first line, such as a byte order mark. They belong to no line.
    QByteArray mark;
    QList<RawLine> lines;
    const char* removed; // LineText of the row removed
};

// Removing one line takes that line's bytes and its line end, and nothing else: text the ANSI
// code page cannot hold, other encodings, line ends of every kind and a missing last line end
// all stay as they were.
TEST_F(HostsFileTest, RemovingALineLeavesEveryOtherByteAsItWas)
{
    const auto le = QStringEncoder::Utf16LE;
    const auto be = QStringEncoder::Utf16BE;
    const KeepCase cases[] = {
        {"UTF-8 with mark, Cyrillic comment",
         "\xef\xbb\xbf",
         {{"# \xd0\x9a\xd0\xbe\xd0\xbc\xd0\xbc\xd0\xb5\xd0\xbd\xd1\x82\xd0\xb0\xd1\x80\xd0\xb8\xd0\xb9",
           "\n"},
          {"127.0.0.1 localhost", "\n"},
          {"127.0.0.1 ads.example", "\n"},
          {"10.0.0.1 bank.example # \xd0\xb1\xd0\xb0\xd0\xbd\xd0\xba", ""}},
         "127.0.0.1 ads.example"},
        {"UTF-8 without mark, Cyrillic comment",
         "",
         {{"# \xd0\xa4\xd0\xb8\xd0\xbb\xd1\x8c\xd1\x82\xd1\x80 \xe2\x82\xac \xf0\x9f\x98\x80", "\r\n"},
          {"0.0.0.0 ads.example", "\r\n"},
          {"127.0.0.1 localhost", "\r\n"}},
         "0.0.0.0 ads.example"},
        {"ANSI with every kind of line end",
         "",
         {{"# Zugriff f\xfcr Kinder \x81\x8d", "\r"},
          {"127.0.0.1 a.example", "\r\n"},
          {"\t# einger\xfc"
           "ckt \t",
           "\n"},
          {"", "\n"},
          {"127.0.0.1 b.example", ""}},
         "127.0.0.1 b.example"},
        {"UTF-16LE with mark",
         "\xff\xfe",
         {{utf16("# \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", le), utf16("\r\n", le)},
          {utf16("127.0.0.1\tads.example", le), utf16("\r\n", le)},
          {utf16("127.0.0.1 localhost", le), utf16("\n", le)}},
         "127.0.0.1 ads.example"},
        {"UTF-16BE with mark",
         "\xfe\xff",
         {{utf16("10.0.0.1 bank.example", be), utf16("\r\n", be)},
          {utf16("# \xe6\x97\xa5\xe6\x9c\xac", be), utf16("\r", be)},
          {utf16("127.0.0.1 localhost", be), QByteArray()}},
         "10.0.0.1 bank.example"},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray original = c.mark;
        QByteArray expected = c.mark;
        // The file is written before rowOf runs, so the row comes from this case's content. The
        // expected bytes skip the line at the row's LineIndex, which counts c.lines from 0 and
        // ignores the mark.
        const HostsLine row = [&] {
            for (const RawLine& line : c.lines)
                original += line.bytes + line.end;
            writeBytes(hostsPath, original);
            return rowOf(QString::fromUtf8(c.removed));
        }();
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            if (i != row.LineIndex)
                expected += c.lines.at(i).bytes + c.lines.at(i).end;
        }
        // Guards the check: if nothing were removed, the expected bytes would equal the original
        // ones.
        ASSERT_NE(expected, original);
        dialogs.setNextAnswer(MsgAnswer::Yes);
        EXPECT_TRUE(RemoveHostsLine(context, nullptr, row));
        const QByteArray written = readBytes(hostsPath);
        EXPECT_EQ(written, expected);
        // None of the cases hold a 0x1A byte, so any such byte was added by the writer.
        EXPECT_EQ(written.count('\x1a'), 0);
        // Reading the file back gives one row fewer, so the kept bytes still decode to the same
        // lines.
        EXPECT_EQ(load().size(), c.lines.size() - 1);
    }
}

TEST(HostsFileBytesTest, SplitsWhereTheTextWouldAndJoinsBackToTheSameBytes)
{
    // Edge cases: no bytes, a lone LF, empty lines, every kind of line end, a mark without text,
    // and raw bytes with NUL and 0x1A.
    const QByteArray files[] = {
        QByteArray(),
        QByteArray("\n"),
        QByteArray("a\r\n\r\nb\r\n"),
        QByteArray("a\r\nb\rc\nd"),
        QByteArray("\r\r\n\n\r"),
        QByteArray("\xef\xbb\xbf"),
        QByteArray("\xef\xbb\xbf# \xd0\x9a\r\n127.0.0.1 localhost"),
        QByteArray("\xff\xfe#\0\r\0\n\0a\0\n\0b", 13),    // an odd byte at the end
        QByteArray("\xfe\xff\0#\0\r\0a\x0a\x0d\0\n", 12), // U+0A0D is no line end
        QByteArray("\x81\x0d\x0a\x8d\x1a\0x", 7),
    };
    for (const QByteArray& bytes : files) {
        const HostsFileBytes file = SplitHostsFile(bytes);
        EXPECT_EQ(JoinHostsFile(file), bytes) << bytes.toHex().toStdString();
        QStringList texts = HostsFileTexts(file);
        const QString whole = platform::decodeTextFile(bytes);
        QStringList expected;
        for (const QString& line : SplitHostsText(whole))
            expected.append(platform::decodeAnsi(platform::encodeAnsi(line)));
        EXPECT_EQ(texts, expected) << bytes.toHex().toStdString();
    }
    // Traced: the first line is the # unit, and it ends at the CR unit "\0\r". U+0A0D is not a
    // line end, so "a" and that unit form the second line, which ends at the LF unit.
    const HostsFileBytes utf16 = SplitHostsFile(QByteArray("\xfe\xff\0#\0\r\0a\x0a\x0d\0\n", 12));
    ASSERT_EQ(utf16.lines.size(), 2);
    EXPECT_EQ(utf16.lines.at(0).end, QByteArray("\0\r", 2));
    EXPECT_EQ(utf16.lines.at(1).bytes, QByteArray("\0a\x0a\x0d", 4));
}

TEST_F(HostsFileTest, RemovingAskesAndLeavesStandardEntriesAndChangedFilesAlone)
{
    const QByteArray original =
        "# Kopf\r\n127.0.0.1 localhost\r\n  0.0.0.0   ads.example  \r\n127.0.0.1 b.example";
    writeBytes(hostsPath, original);

    // the standard entry cannot go
    EXPECT_FALSE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("127.0.0.1 localhost"))));
    ASSERT_EQ(dialogs.shown().size(), 1);
    // Refusal comes as an information box, with no question asked first.
    EXPECT_EQ(dialogs.shown().first().text, msg::MESSAGE_HV_CANT_DELETE);
    EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::Information);
    EXPECT_EQ(readBytes(hostsPath), original);

    // No leaves the file as it is
    dialogs.setNextAnswer(MsgAnswer::No);
    EXPECT_FALSE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("127.0.0.1 b.example"))));
    EXPECT_EQ(readBytes(hostsPath), original);

    // a line that moved since the load stays; the file is written back as it was read
    HostsLine stale = rowOf(QStringLiteral("127.0.0.1 b.example"));
    // Index 2 now holds the ads line, whose text differs from the row's. The call still reports
    // success, but it removes nothing.
    stale.LineIndex = 2;
    dialogs.setNextAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(RemoveHostsLine(context, nullptr, stale));
    EXPECT_EQ(readBytes(hostsPath), original);

    // the line is found although the file has blanks around it
    dialogs.setNextAnswer(MsgAnswer::Yes);
    // The row's text keeps the inner blanks and drops the outer ones. The leading and trailing
    // blanks of the raw line and its CR LF all go with it.
    EXPECT_TRUE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("0.0.0.0   ads.example"))));
    EXPECT_EQ(readBytes(hostsPath), QByteArray("# Kopf\r\n127.0.0.1 localhost\r\n127.0.0.1 b.example"));
}

TEST_F(HostsFileTest, RestoreAsksThenPutsTheStockFileInPlaceAndTheOldOneInTheBin)
{
    const QByteArray original = readBytes(hostsPath);
    dialogs.setNextAnswer(MsgAnswer::No);
    // Answering No changes nothing, and the question is shown as a warning.
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::NotAttempted);
    EXPECT_EQ(readBytes(hostsPath), original);
    EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::Warning);

    // Major version 6 or higher picks hosts-WinVista, and lower versions pick hosts-Win2000XP,
    // both from the source data folder.
    for (int major : {5, 6}) {
        context.osFacts.MajorVersion = major;
        dialogs.clear();
        dialogs.setNextAnswer(MsgAnswer::Yes);
        // Taken before each restore, so the one new entry in the bin can be told apart from
        // earlier ones.
        const QStringList binBefore = trashed();
        const QByteArray before = readBytes(hostsPath);
        EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::Restored);
        const QString stock =
            QStringLiteral(LINKPACE_SOURCE_DATA_DIR) +
            (major >= 6 ? QStringLiteral("/hosts-WinVista") : QStringLiteral("/hosts-Win2000XP"));
        EXPECT_EQ(readBytes(hostsPath), readBytes(stock)) << major;
        const QStringList bin = trashed();
        ASSERT_EQ(bin.size(), binBefore.size() + 1);
        // the bin holds the old file as it was, under its own name
        for (const QString& name : bin) {
            if (!binBefore.contains(name)) {
                EXPECT_TRUE(name.startsWith(QStringLiteral("hosts"))) << name.toStdString();
                EXPECT_EQ(readBytes(trashFolder() + QLatin1Char('/') + name), before);
            }
        }
        // nothing of the work is left beside the hosts file
        EXPECT_EQ(besideHosts(), QStringList{QStringLiteral("hosts")});
        // The question and then the information that the file was overwritten.
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown().at(1).text, msg::MESSAGE_HV_OVERWRITEN);
        EXPECT_EQ(dialogs.shown().at(1).icon, MsgIcon::Information);
    }
    // the Vista file knows the IPv6 loopback too; both are harmless
    HostsCounts counts;
    const QList<HostsLine> rows = load(&counts);
    // After the loop the version 6 file is in place. Its two loopback filters, IPv4 and IPv6, are
    // both standard.
    EXPECT_EQ(counts.FilterCount, 2);
    EXPECT_EQ(JudgeHostsFile(rows, counts), HostsVerdict::Harmless);
}

// Through the journal, a removal and a restore are each one backup of the machine's hosts file,
// and restoring that backup gives the file back byte for byte; the questions stay as they were.
TEST_F(HostsFileTest, RemovalAndRestoreAreBackedUpAndCanBeUndone)
{
    QTemporaryDir backups;
    // Backups go to their own temporary folder.
    ChangeJournal journal(backups.path(), QStringLiteral("machine:test"), &machine.registry());
    // Shows backed-up files by their Windows spelling, which is why the item names C:\WINDOWS.
    journal.setPathDisplay([this](const QString& native) { return machine.machine().windowsPath(native); });
    context.journal = &journal;
    // A tab in the ads line and mixed line ends. The backup item must hold the raw line, tab
    // included, not the normalised row text.
    const QByteArray original = "# Kopf\r\n127.0.0.1 localhost\r\n0.0.0.0\tads.example\n127.0.0.1 b.example";
    writeBytes(hostsPath, original);

    dialogs.setNextAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("0.0.0.0 ads.example"))));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, msg::MESSAGE_HV_REALLY_DELETE);
    const QByteArray removed = "# Kopf\r\n127.0.0.1 localhost\r\n127.0.0.1 b.example";
    EXPECT_EQ(readBytes(hostsPath), removed);
    QList<BackupInfo> list = journal.backups();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().title, msg::MESSAGE_BACKUP_HOSTS_REMOVE);
    ASSERT_EQ(list.first().items.size(), 1);
    EXPECT_EQ(list.first().items.first().what, QStringLiteral("C:\\WINDOWS\\system32\\drivers\\etc\\hosts"));
    EXPECT_EQ(list.first().items.first().oldText, QStringLiteral("0.0.0.0\tads.example"));
    QString error;
    // The backup carries the whole file, so restoring it brings back the tab and the lone LF as
    // well.
    ASSERT_TRUE(journal.restore(list.first().id, &error)) << error.toStdString();
    EXPECT_EQ(readBytes(hostsPath), original);

    dialogs.clear();
    dialogs.setNextAnswer(MsgAnswer::Yes);
    const QStringList binBefore = trashed();
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::Restored);
    EXPECT_EQ(dialogs.shown().first().text, msg::MESSAGE_HV_REALLY_OVERWRITE);
    EXPECT_EQ(readBytes(hostsPath), readBytes(StockHostsFile(context)));
    EXPECT_EQ(trashed().size(), binBefore.size() + 1);
    list = journal.backups();
    // The journal lists the newest backup first, so the first entry here is the stock restore.
    ASSERT_EQ(list.size(), 3); // the removal, the undoing of it, the restore
    EXPECT_EQ(list.first().title, msg::MESSAGE_BACKUP_HOSTS_RESTORE);
    ASSERT_TRUE(journal.restore(list.first().id, &error)) << error.toStdString();
    EXPECT_EQ(readBytes(hostsPath), original);
    EXPECT_EQ(besideHosts(), QStringList{QStringLiteral("hosts")});
}

TEST_F(HostsFileTest, RestoreWithoutStockFileOrPlaceChangesNothing)
{
    const QByteArray original = readBytes(hostsPath);
    QTemporaryDir emptyApp;
    // An empty folder as AppDir holds no stock file, so the restore stops after the question.
    context.AppDir = emptyApp.path();
    dialogs.setNextAnswer(MsgAnswer::Yes);
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::NotAttempted);
    EXPECT_EQ(readBytes(hostsPath), original);
    // Only the question is shown, with no error afterwards.
    EXPECT_EQ(dialogs.shown().size(), 1); // the question only

    // the copy cannot be made: the old file stays where it is, not in the bin
    context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
    const QString key = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");
    // A folder that does not exist in the machine, so the stock file cannot be written there.
    machine.registry().setValue(RegRoot::LocalMachine, key, QStringLiteral("DataBasePath"),
                                platform::RegValue::fromString(QStringLiteral("C:\\gibt\\es\\nicht")));
    const int binBefore = int(trashed().size());
    dialogs.setNextAnswer(MsgAnswer::Yes);
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::CopyFailed);
    // Boxes are not cleared since the first call, so its question, this question and the error
    // make three.
    ASSERT_EQ(dialogs.shown().size(), 3);
    EXPECT_EQ(dialogs.shown().at(2).text, msg::MESSAGE_HV_OVERWRITE_FAILED);
    EXPECT_EQ(dialogs.shown().at(2).icon, MsgIcon::Error);
    EXPECT_EQ(trashed().size(), binBefore);
    EXPECT_EQ(readBytes(hostsPath), original);
}

// A restore that cannot finish says so, and the old hosts file stays where it was, byte for
// byte, with nothing in the recycle bin and nothing left beside it: when the stock file cannot
// be written, and when the recycle bin refuses the old file after the stock file took its place.
TEST_F(HostsFileTest, FailedRestoreSaysSoAndLeavesTheOldFileInPlace)
{
    const QByteArray original = "# eigene Liste\r\n127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n";
    writeBytes(hostsPath, original);
    // The stock file must be larger than the file size limit set below, which lies just above the
    // original's size.
    ASSERT_GT(QFileInfo(StockHostsFile(context)).size(), 2 * original.size());

    rlimit fileSize{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &fileSize), 0);
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // a data folder beside the machine, on its file system, whose trash is a plain file
    const QString blockedHome = machine.folder() + QStringLiteral("/../blocked-home");
    writeBytes(blockedHome + QStringLiteral("/Trash"), "no folder");
    // Each failure sets up its cause before the restore and takes it back right after, so the
    // checks that follow run normally.
    struct Failure
    {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
    };
    const Failure failures[] = {
        {"the disk takes no file as large as the stock file (as root too)",
         [&] {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit small = fileSize;
             // 16 bytes over the original: room for the old file, but not for a stock file more
             // than twice its size.
             small.rlim_cur = rlim_t(original.size() + 16);
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &fileSize);
             ::signal(SIGXFSZ, SIG_DFL);
         }},
        {"the recycle bin cannot take the old file",
         [&] { qputenv("XDG_DATA_HOME", QFile::encodeName(QDir::cleanPath(blockedHome))); },
         [&] { qputenv("XDG_DATA_HOME", dataHome); }},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        const QStringList binBefore = trashed();
        dialogs.clear();
        dialogs.setNextAnswer(MsgAnswer::Yes);
        failure.make();
        const RestoreOutcome outcome = RestoreStockHostsFile(context, nullptr);
        failure.undo();
        EXPECT_EQ(outcome, RestoreOutcome::CopyFailed);
        EXPECT_EQ(readBytes(hostsPath), original);
        EXPECT_EQ(trashed(), binBefore);
        EXPECT_EQ(besideHosts(), QStringList{QStringLiteral("hosts")});
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown().at(1).text, msg::MESSAGE_HV_OVERWRITE_FAILED);
        EXPECT_EQ(dialogs.shown().at(1).icon, MsgIcon::Error);
    }
    // The blocking file is left untouched, so no trash folder was made in its place.
    EXPECT_EQ(readBytes(blockedHome + QStringLiteral("/Trash")), QByteArray("no folder"));
}

// The hosts file's name never leaves its folder during a restore: the stock file is renamed
// over it in one step, so a restore killed at any moment leaves the system a hosts file.
TEST_F(HostsFileTest, RestoreNeverTakesTheHostsFileAway)
{
    // Non-blocking, so the read loop below ends once the queued events are drained.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Watches the hosts folder for deletions and for names moved out of or into it.
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(QFileInfo(hostsPath).absolutePath()).constData(),
                                  IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO),
              0);
    dialogs.setNextAnswer(MsgAnswer::Yes);
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::Restored);

    QStringList gone;
    int arrived = 0;
    alignas(inotify_event) char buffer[8192];
    // Reads until no event is left. A non-blocking read then returns -1.
    for (ssize_t size; (size = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Events can have a len of 0 and no name. Those are skipped by comparing an empty
            // name.
            const QString name = event->len ? QString::fromLocal8Bit(event->name) : QString();
            if (name == QLatin1String("hosts") && (event->mask & (IN_DELETE | IN_MOVED_FROM)))
                gone.append(name);
            if (name == QLatin1String("hosts") && (event->mask & IN_MOVED_TO))
                ++arrived;
            // Each event takes a fixed header plus len bytes of name, and len already includes any
            // padding.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    // hosts was never deleted or moved away. Exactly one rename put the stock file under its name.
    EXPECT_TRUE(gone.isEmpty());
    EXPECT_EQ(arrived, 1);
}

// "DataBasePath" names a folder outside the machine folder (left through "..", another drive,
// or a path of this system): there is no hosts file then. Nothing is read, rewritten or moved
// to the recycle bin there, and the system folder's hosts file is not taken instead.
TEST(HostsOutsideTheMachine, DataBasePathLeavingTheMachineFindsNoHostsFile)
{
    // The machine lies two folders below `outer`, so "C:\..\.." is `outer` itself.
    QTemporaryDir outer;
    ASSERT_TRUE(outer.isValid());
    const QByteArray tmp = qgetenv("TMPDIR");
    // TMPDIR decides where the machine's temporary folder goes, so the machine lies inside
    // `outer`. It is reset at once, or unset if it was unset before.
    qputenv("TMPDIR", QFile::encodeName(outer.path()));
    TestMachine machine;
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    ASSERT_TRUE(machine.folder().startsWith(outer.path() + QLatin1Char('/')));
    ASSERT_EQ(QDir::cleanPath(machine.folder() + QStringLiteral("/../..")), QDir::cleanPath(outer.path()));

    // A hosts file where the escaping values would lead. Its lines look removable, and it must
    // stay untouched.
    const QString trap = outer.filePath(QStringLiteral("srv/x/hosts"));
    const QByteArray trapBytes = "0.0.0.0 trap.example\r\n127.0.0.1 ads.example\r\n";
    writeBytes(trap, trapBytes);
    const QString systemHosts = machine.path(QStringLiteral("WINDOWS/system32/drivers/etc/hosts"));
    const QByteArray systemBytes = readBytes(systemHosts);
    ASSERT_FALSE(systemBytes.isEmpty());

    ScriptedDialogs dialogs;
    AppContext context;
    context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
    context.registry = &machine.registry();
    context.machine = &machine.machine();
    context.dialogs = &dialogs;
    context.SystemDir = machine.machine().nativePath(machine.machine().systemDirectory());
    const QString trashFiles = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               QStringLiteral("/Trash/files");
    const QString key = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");

    // Up with "..", up after the expanded variable, up from a deeper folder, this system's own
    // path to the trap folder, and another drive.
    const QString values[] = {
        QStringLiteral("C:\\..\\..\\srv\\x"),
        QStringLiteral("%SystemDrive%\\..\\..\\srv\\x"),
        QStringLiteral("C:\\WINDOWS\\..\\..\\..\\srv\\x"),
        QDir(outer.path()).filePath(QStringLiteral("srv/x")),
        QStringLiteral("D:\\srv\\x"),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        machine.registry().setValue(RegRoot::LocalMachine, key, QStringLiteral("DataBasePath"),
                                    platform::RegValue::fromString(value, platform::RegType::ExpandSz));
        const int binBefore = int(QDir(trashFiles).entryList(QDir::Files).size());
        dialogs.clear();

        // Located twice so the failure message shows what was found.
        EXPECT_TRUE(LocateHostsFile(context).isEmpty()) << LocateHostsFile(context).toStdString();
        QList<HostsLine> rows;
        HostsCounts counts;
        LoadHostsLines(context, nullptr, rows, counts);
        EXPECT_TRUE(rows.isEmpty());
        EXPECT_EQ(counts.CommentCount + counts.FilterCount + counts.RedirectCount, 0);

        // a row as the trap file would give it
        HostsLine row;
        row.LineIndex = 1;
        row.Kind = HostsLineKind::Filter;
        row.LineText = QStringLiteral("127.0.0.1 ads.example");
        row.FilterHost = QStringLiteral("ads.example");
        dialogs.setNextAnswer(MsgAnswer::Yes);
        EXPECT_FALSE(RemoveHostsLine(context, nullptr, row));
        // The removal fails without asking: there is no file to ask about.
        EXPECT_TRUE(dialogs.shown().isEmpty());

        dialogs.setNextAnswer(MsgAnswer::Yes);
        EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::CopyFailed);
        // The restore still asks first, then reports the failed copy.
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown().at(1).text, msg::MESSAGE_HV_OVERWRITE_FAILED);

        EXPECT_EQ(readBytes(trap), trapBytes);
        // The trap folder holds only hosts, so no stock file or temporary file was put beside it.
        EXPECT_EQ(QDir(outer.filePath(QStringLiteral("srv/x")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("hosts")});
        EXPECT_EQ(readBytes(systemHosts), systemBytes);
        EXPECT_EQ(QDir(trashFiles).entryList(QDir::Files).size(), binBefore);
    }
}

} // namespace
