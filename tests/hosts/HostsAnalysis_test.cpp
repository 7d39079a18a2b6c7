// The hosts file's analysis: locating it, the three passes over its lines, the verdict, and
// removing a line and restoring the stock file byte for byte.
#include "AnsiText.h"
#include "AppContext.h"
#include "HostsAnalysis.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"
#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using platform::MsgAnswer;
using platform::MsgIcon;
using platform::RegRoot;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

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
    EXPECT_EQ(row.LineIndex, 0);
    if (c.kind == HostsLineKind::Filter) {
        EXPECT_EQ(row.FilterHost, QString::fromUtf8(c.host));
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
    EXPECT_EQ(DescribeHostsLine(single("# x")), msg::MESSAGEHTML_HV_DESC_COMMENT);
    EXPECT_EQ(DescribeHostsLine(single("127.0.0.1 LOCALHOST")), msg::MESSAGEHTML_HV_DESC_DEFAULTFILTER);
    // .psf is harmless for the verdict only; its row still says what it filters
    const QString psf = DescribeHostsLine(single("127.0.0.1 .psf"));
    EXPECT_TRUE(psf.contains(QStringLiteral("\".psf\""))) << psf.toStdString();
    EXPECT_TRUE(psf.contains(QStringLiteral("<b>nicht</b>")));
    const QString redirect = DescribeHostsLine(single("10.0.0.1 bank.example"));
    EXPECT_TRUE(redirect.contains(QStringLiteral("\"bank.example\" auf die IP \"10.0.0.1\"")))
        << redirect.toStdString();
    EXPECT_FALSE(redirect.contains(QStringLiteral("%")));
    // names from the file are text, never markup
    const QString markup = DescribeHostsLine(single("10.0.0.1 <img src=x>"));
    EXPECT_TRUE(markup.contains(QStringLiteral("&lt;img src=x&gt;")));

    HostsCounts counts;
    counts.RedirectCount = 3;
    counts.FilterCount = 12;
    const QString details = HostsDetailsText(counts);
    EXPECT_TRUE(details.contains(QStringLiteral("<br>3 Adressen werden umgeleitet")));
    EXPECT_TRUE(details.contains(QStringLiteral("<br>12 Adressen werden blockiert")));
}

// ----- the file on the machine ----------------------------------------------------------------

class HostsFileTest : public ::testing::Test
{
protected:
    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    QString hostsPath;

    HostsFileTest()
    {
        context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        context.SystemDir = machine.machine().nativePath(machine.machine().systemDirectory());
        hostsPath = machine.path(QStringLiteral("WINDOWS/system32/drivers/etc/hosts"));
    }

    QList<HostsLine> load(HostsCounts* countsOut = nullptr)
    {
        QList<HostsLine> rows;
        HostsCounts counts;
        LoadHostsLines(context, nullptr, rows, counts);
        if (countsOut)
            *countsOut = counts;
        return rows;
    }
    HostsLine rowOf(const QString& text)
    {
        for (const HostsLine& row : load()) {
            if (row.LineText == text)
                return row;
        }
        ADD_FAILURE() << "no row " << text.toStdString();
        return {};
    }
    // Files moved to the test's recycle bin.
    QStringList trashed() const
    {
        QStringList names;
        QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/Trash/files"),
                        QDir::Files);
        while (it.hasNext())
            names.append(QFileInfo(it.next()).fileName());
        return names;
    }
};

TEST_F(HostsFileTest, LocatedThroughDataBasePathWithItsEnvironmentExpanded)
{
    EXPECT_EQ(LocateHostsFile(context), hostsPath);
    const QString key = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");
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
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')); // CR LF throughout
}

TEST_F(HostsFileTest, MissingOrUnreadableFileGivesNoRows)
{
    QFile::remove(hostsPath);
    HostsCounts counts;
    EXPECT_TRUE(load(&counts).isEmpty());
    EXPECT_EQ(counts.CommentCount + counts.FilterCount + counts.RedirectCount, 0);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // a file without read permission is reported (root reads it anyway)
    if (::geteuid() != 0) {
        writeBytes(hostsPath, "127.0.0.1 localhost\r\n");
        QFile(hostsPath).setPermissions(QFileDevice::WriteOwner);
        EXPECT_TRUE(load(&counts).isEmpty());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().text, msg::MESSAGE_HV_HOSTSFILE_INUSE);
        EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::Error);
    }
}

TEST_F(HostsFileTest, Utf8WithMarkIsReadAndWrittenBackAsAnsiWithoutTheMark)
{
    writeBytes(hostsPath,
               "\xef\xbb\xbf# Zugriff für Kinder gesperrt\n127.0.0.1 localhost\n127.0.0.1\tspiele.example\n"
               "10.0.0.1 bank.example");
    const QList<HostsLine> rows = load();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.first().LineText, QStringLiteral("# Zugriff für Kinder gesperrt"));

    dialogs.setNextAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("127.0.0.1 spiele.example"))));
    EXPECT_EQ(readBytes(hostsPath), QByteArray("# Zugriff f\xfcr Kinder gesperrt\r\n127.0.0.1 localhost\r\n"
                                               "10.0.0.1 bank.example\r\n"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, msg::MESSAGE_HV_REALLY_DELETE);
    EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::Question);
    EXPECT_EQ(dialogs.shown().first().buttons, platform::MsgButtons::YesNo);
}

TEST_F(HostsFileTest, RemovingAskesAndLeavesStandardEntriesAndChangedFilesAlone)
{
    const QByteArray original =
        "# Kopf\r\n127.0.0.1 localhost\r\n  0.0.0.0   ads.example  \r\n127.0.0.1 b.example";
    writeBytes(hostsPath, original);

    // the standard entry cannot go
    EXPECT_FALSE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("127.0.0.1 localhost"))));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, msg::MESSAGE_HV_CANT_DELETE);
    EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::Information);
    EXPECT_EQ(readBytes(hostsPath), original);

    // No leaves the file as it is
    dialogs.setNextAnswer(MsgAnswer::No);
    EXPECT_FALSE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("127.0.0.1 b.example"))));
    EXPECT_EQ(readBytes(hostsPath), original);

    // a line that moved since the load stays; the file is written back as it was read
    HostsLine stale = rowOf(QStringLiteral("127.0.0.1 b.example"));
    stale.LineIndex = 2;
    dialogs.setNextAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(RemoveHostsLine(context, nullptr, stale));
    EXPECT_EQ(readBytes(hostsPath), original + "\r\n");

    // the line is found although the file has blanks around it
    dialogs.setNextAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("0.0.0.0   ads.example"))));
    EXPECT_EQ(readBytes(hostsPath), QByteArray("# Kopf\r\n127.0.0.1 localhost\r\n127.0.0.1 b.example\r\n"));
}

TEST_F(HostsFileTest, RestoreAsksThenPutsTheStockFileInPlaceAndTheOldOneInTheBin)
{
    const QByteArray original = readBytes(hostsPath);
    dialogs.setNextAnswer(MsgAnswer::No);
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::NotAttempted);
    EXPECT_EQ(readBytes(hostsPath), original);
    EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::Warning);

    for (int major : {5, 6}) {
        context.osFacts.MajorVersion = major;
        dialogs.clear();
        dialogs.setNextAnswer(MsgAnswer::Yes);
        const QStringList binBefore = trashed();
        EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::Restored);
        const QString stock =
            QStringLiteral(LINKPACE_SOURCE_DATA_DIR) +
            (major >= 6 ? QStringLiteral("/hosts-WinVista") : QStringLiteral("/hosts-Win2000XP"));
        EXPECT_EQ(readBytes(hostsPath), readBytes(stock)) << major;
        EXPECT_EQ(trashed().size(), binBefore.size() + 1);
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown().at(1).text, msg::MESSAGE_HV_OVERWRITEN);
        EXPECT_EQ(dialogs.shown().at(1).icon, MsgIcon::Information);
    }
    // the Vista file knows the IPv6 loopback too; both are harmless
    HostsCounts counts;
    const QList<HostsLine> rows = load(&counts);
    EXPECT_EQ(counts.FilterCount, 2);
    EXPECT_EQ(JudgeHostsFile(rows, counts), HostsVerdict::Harmless);
}

TEST_F(HostsFileTest, RestoreWithoutStockFileOrPlaceChangesNothing)
{
    const QByteArray original = readBytes(hostsPath);
    QTemporaryDir emptyApp;
    context.AppDir = emptyApp.path();
    dialogs.setNextAnswer(MsgAnswer::Yes);
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::NotAttempted);
    EXPECT_EQ(readBytes(hostsPath), original);
    EXPECT_EQ(dialogs.shown().size(), 1); // the question only

    // the copy cannot be made: the old file stays where it is, not in the bin
    context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
    const QString key = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");
    machine.registry().setValue(RegRoot::LocalMachine, key, QStringLiteral("DataBasePath"),
                                platform::RegValue::fromString(QStringLiteral("C:\\gibt\\es\\nicht")));
    const int binBefore = int(trashed().size());
    dialogs.setNextAnswer(MsgAnswer::Yes);
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::CopyFailed);
    EXPECT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(trashed().size(), binBefore);
    EXPECT_EQ(readBytes(hostsPath), original);
}

} // namespace
