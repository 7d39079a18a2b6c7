// The hosts checker's target: which hosts file and stock file each target has, how the stock
// file of this system takes this computer's name, which entries count as the system's own, and
// what a killed restore left beside the file.
#include "AppContext.h"
#include "HostsAnalysis.h"
#include "HostsTarget.h"
#include "Messages.h"
#include "TestMachine.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const QString kStock = QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/hosts-Linux");

AppContext thisComputer()
{
    AppContext context;
    context.AppDir = QStringLiteral(LINKPACE_SOURCE_DATA_DIR);
    context.target = TargetKind::ThisComputer;
    return context;
}

// This computer's target with a host name of the test's choosing.
HostsTarget thisComputerNamed(const QString& hostName)
{
    HostsTarget target = HostsTargetOf(thisComputer());
    target.hostName = hostName;
    return target;
}

QList<HostsLine> classify(const QStringList& lines, HostsCounts* counts)
{
    QList<HostsLine> rows;
    ClassifyHostsLines(lines, rows, *counts);
    return rows;
}

TEST(HostsTargetTest, EachTargetHasItsOwnFilesAndTexts)
{
    TestMachine machine;
    AppContext folder;
    folder.AppDir = QStringLiteral(LINKPACE_SOURCE_DATA_DIR);
    folder.registry = &machine.registry();
    folder.machine = &machine.machine();
    folder.SystemDir = machine.machine().nativePath(machine.machine().systemDirectory());
    folder.osFacts.MajorVersion = 6;
    const HostsTarget windows = HostsTargetOf(folder);
    EXPECT_EQ(windows.path, machine.path(QStringLiteral("WINDOWS/system32/drivers/etc/hosts")));
    EXPECT_EQ(windows.shownPath, QStringLiteral("C:\\WINDOWS\\system32\\drivers\\etc\\hosts"));
    EXPECT_EQ(windows.stockFile, QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/hosts-WinVista"));
    EXPECT_TRUE(windows.systemEntries.isEmpty());
    EXPECT_FALSE(windows.listChangesInQuestion);
    EXPECT_EQ(windows.restoredText, &msg::MESSAGE_HV_OVERWRITEN);
    EXPECT_EQ(windows.harmlessText, &msg::MESSAGEHTML_HV_ANALYSE_OK);

    const HostsTarget thisSystem = HostsTargetOf(thisComputer());
    EXPECT_EQ(thisSystem.path, QStringLiteral("/etc/hosts"));
    EXPECT_EQ(thisSystem.shownPath, QStringLiteral("/etc/hosts"));
    EXPECT_EQ(thisSystem.stockFile, kStock);
    EXPECT_TRUE(thisSystem.listChangesInQuestion);
    char name[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    EXPECT_EQ(thisSystem.hostName, UsableHostName(QString::fromLatin1(name)));
    EXPECT_TRUE(thisSystem.systemEntries.contains(QStringLiteral("127.0.1.1")));
    EXPECT_TRUE(thisSystem.systemEntries.contains(QStringLiteral("FF02::2")));
    // The texts that would name Windows have their own for this system.
    for (const auto& [mine, windowsText] :
         {std::pair{thisSystem.standardEntryText, windows.standardEntryText},
          std::pair{thisSystem.cannotRemoveText, windows.cannotRemoveText},
          std::pair{thisSystem.reallyRemoveText, windows.reallyRemoveText},
          std::pair{thisSystem.restoredText, windows.restoredText},
          std::pair{thisSystem.harmlessText, windows.harmlessText},
          std::pair{thisSystem.filtersText, windows.filtersText},
          std::pair{thisSystem.redirectsText, windows.redirectsText}}) {
        EXPECT_NE(mine, windowsText);
        EXPECT_FALSE(mine->contains(QStringLiteral("Windows"))) << mine->toStdString();
    }
}

TEST(HostsTargetTest, OnlyANameAHostsFileCanHoldIsTaken)
{
    const std::pair<const char*, const char*> cases[] = {
        {"vm", "vm"},           {"box.example.org", "box.example.org"},
        {"Build-7", "Build-7"}, {"", ""},
        {"(none)", ""},         {"two words", ""},
        {"-dash", ""},          {".dot", ""},
        {"hash#tag", ""},       {"tab\there", ""},
        {"m\xc3\xbchle", ""},
    };
    for (const auto& [name, usable] : cases)
        EXPECT_EQ(UsableHostName(QString::fromUtf8(name)), QString::fromUtf8(usable)) << name;
    EXPECT_EQ(UsableHostName(QString(254, QLatin1Char('a'))), QString());
}

TEST(HostsTargetTest, StockFileTakesThisComputersName)
{
    const QByteArray source = readBytes(kStock);
    ASSERT_TRUE(source.contains(kHostNamePlaceholder));
    QByteArray bytes;
    ASSERT_TRUE(StockHostsBytes(thisComputerNamed(QStringLiteral("box")), bytes));
    QByteArray expected = source;
    expected.replace(kHostNamePlaceholder, "box");
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(bytes.contains("127.0.1.1\tbox\n"));
    EXPECT_TRUE(bytes.contains("127.0.0.1\tlocalhost\n"));
    EXPECT_TRUE(bytes.contains("::1\tlocalhost ip6-localhost ip6-loopback\n"));
    EXPECT_TRUE(bytes.contains("ff02::1\tip6-allnodes\n"));
    EXPECT_TRUE(bytes.contains("ff02::2\tip6-allrouters\n"));

    // Without a name a hosts file can hold, the line is left out and nothing else changes.
    ASSERT_TRUE(StockHostsBytes(thisComputerNamed(QString()), bytes));
    expected = source;
    expected.replace(QByteArray(QByteArray("127.0.1.1\t") + kHostNamePlaceholder + "\n"), "");
    EXPECT_EQ(bytes, expected);
    EXPECT_FALSE(bytes.contains("127.0.1.1"));

    // The Windows stock files have no name to fill and come as they are.
    HostsTarget windows;
    windows.stockFile = QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/hosts-WinVista");
    ASSERT_TRUE(StockHostsBytes(windows, bytes));
    EXPECT_EQ(bytes, readBytes(windows.stockFile));
    windows.stockFile = QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/no-such-file");
    EXPECT_FALSE(StockHostsBytes(windows, bytes));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(HostsTargetTest, SystemEntriesAreTheStockFilesAddressesWithTheirNames)
{
    const HostsTarget target = thisComputerNamed(QStringLiteral("box"));
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1 localhost", true},
        {"127.0.0.1 localhost # the loopback", true},
        {"127.0.1.1 box", true},
        {"127.0.1.1 BOX", true},
        {"127.0.1.1 box.example.org box", true},
        {"::1 localhost ip6-localhost ip6-loopback", true},
        {"::1 ip6-localhost ip6-loopback", true},
        {"ff02::1 ip6-allnodes", true},
        {"FF02::1 ip6-allnodes", true},
        {"ff02::2 ip6-allrouters", true},
        {"127.0.1.1 other", false},
        {"127.0.1.1 boxer", false},
        {"127.0.1.1 <hostname>", false},
        {"ff02::2 ip6-allnodes", false},
        {"ff02::1 ip6-allnodes evil.example", false},
        {"127.0.0.1 ads.example", false},
        {"127.0.0.1 localhost ads.example", false},
        {"0.0.0.0 localhost", false},
        {"127.0.0.1", false},
        {"# 127.0.0.1 localhost", false},
    };
    for (const auto& [line, standard] : cases)
        EXPECT_EQ(IsSystemEntry(target, QString::fromLatin1(line)), standard) << line;
    // Without a name of its own the host's line matches nothing; the machine folder has no
    // system entries and "localhost" alone is standard there.
    EXPECT_FALSE(IsSystemEntry(thisComputerNamed(QString()), QStringLiteral("127.0.1.1 box")));
    EXPECT_FALSE(IsSystemEntry(HostsTarget(), QStringLiteral("ff02::1 ip6-allnodes")));
}

// The stock file of this system judges harmless on it; what a user or a program adds does not.
TEST(HostsTargetTest, VerdictOnThisComputerLeavesTheSystemsOwnEntriesOut)
{
    const HostsTarget target = thisComputerNamed(QStringLiteral("box"));
    QByteArray stock;
    ASSERT_TRUE(StockHostsBytes(target, stock));
    const QStringList stockLines = HostsFileTexts(SplitHostsFile(stock));
    struct Case
    {
        QStringList extra;
        HostsVerdict verdict;
        int filters, redirects; // left for the details
    };
    const Case cases[] = {
        {{}, HostsVerdict::Harmless, 0, 0},
        {{"127.0.1.1 box.example.org box", "127.0.0.1 .psf"}, HostsVerdict::Harmless, 1, 0},
        {{"127.0.0.1 ads.example"}, HostsVerdict::Filters, 1, 0},
        {{"127.0.0.1 ads.example", "0.0.0.0 bank.example"}, HostsVerdict::Redirects, 1, 1},
        {{"127.0.1.1 other"}, HostsVerdict::Redirects, 0, 1},
    };
    for (const Case& c : cases) {
        HostsCounts counts;
        const QList<HostsLine> rows = classify(stockLines + c.extra, &counts);
        EXPECT_EQ(JudgeHostsFile(target, rows, counts), c.verdict) << c.extra.join(" | ").toStdString();
        const HostsCounts left = CountsBesideSystemEntries(target, rows, counts);
        EXPECT_EQ(left.FilterCount, c.filters) << c.extra.join(" | ").toStdString();
        EXPECT_EQ(left.RedirectCount, c.redirects) << c.extra.join(" | ").toStdString();
        EXPECT_EQ(left.CommentCount, counts.CommentCount);
    }
    // The same lines on a target without system entries are judged as ever.
    HostsCounts counts;
    const QList<HostsLine> rows = classify(stockLines, &counts);
    EXPECT_EQ(JudgeHostsFile(HostsTarget(), rows, counts), JudgeHostsFile(rows, counts));
    EXPECT_EQ(JudgeHostsFile(rows, counts), HostsVerdict::Redirects);
    EXPECT_EQ(CountsBesideSystemEntries(HostsTarget(), rows, counts).RedirectCount, counts.RedirectCount);

    // Described and protected as the system's own; hidden with the comments by the window.
    for (const HostsLine& row : rows) {
        if (row.Kind == HostsLineKind::Comment)
            continue;
        EXPECT_TRUE(IsStandardEntry(target, row)) << row.LineText.toStdString();
        EXPECT_EQ(DescribeHostsLine(target, row), *target.standardEntryText);
    }
    EXPECT_EQ(HostsVerdictText(target, HostsVerdict::Harmless), msg::MESSAGEHTML_HV_ANALYSE_OK_THIS_COMPUTER);
    EXPECT_EQ(HostsVerdictText(HostsTarget(), HostsVerdict::Redirects),
              msg::MESSAGEHTML_HV_ANALYSE_REDIRECTS);
}

// What a stock restore killed half-way left beside the hosts file goes at the next start: old
// temporaries of its saves, and the folder with the copy of the old file once that copy is in
// the recycle bin. Fresh ones, look-alikes, links and folders holding anything else stay.
TEST(HostsTargetTest, StaleLeftoversOfAKilledRestoreGoAndNothingElse)
{
    QTemporaryDir dir;
    QTemporaryDir decoy;
    const QByteArray dataHome = QFile::encodeName(dir.filePath(QStringLiteral("data")));
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome);
    const QString etc = dir.filePath(QStringLiteral("etc"));
    ASSERT_TRUE(QDir().mkpath(etc));
    HostsTarget target;
    target.path = etc + QStringLiteral("/hosts");
    const qint64 age = 3600;

    enum Kind
    {
        File,
        Folder,
        Link
    };
    struct Entry
    {
        const char* name; // below etc
        Kind kind;
        bool old;
        bool goes;
    };
    const Entry entries[] = {
        {"hosts", File, true, false},
        {"hosts.q2mf0a1b", File, true, true},
        {"hosts.q2mf0a1c", File, false, false},
        {"hosts.bak", File, true, false},
        {"hosts.12345", File, true, false},
        {".hosts-Ab12Cd/hosts", File, true, true}, // to the recycle bin
        {".hosts-Ab12Cd/hosts.k3x9q2", File, true, true},
        {".hosts-Ab12Cd", Folder, true, true},
        {".hosts-Fr3shX/hosts", File, true, false},
        {".hosts-Fr3shX", Folder, false, false},
        {".hosts-Other1/notes.txt", File, true, false},
        {".hosts-Other1", Folder, true, false},
        {".hosts-abc/hosts", File, true, false},
        {".hosts-abc", Folder, true, false},
        {".hosts-Link01", Link, true, false},
    };
    {
        QFile file(decoy.filePath(QStringLiteral("hosts")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("decoy");
    }
    for (const Entry& e : entries) {
        const QString path = QDir(etc).filePath(QLatin1String(e.name));
        if (e.kind == Folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else if (e.kind == Link) {
            ASSERT_TRUE(QFile::link(decoy.path(), path));
        } else {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(e.name);
        }
    }
    // Times last, deepest first: a file made in a folder changes the folder's.
    const time_t now = ::time(nullptr);
    for (const Entry& e : entries) {
        const struct timespec when = {now + (e.old ? -age - 60 : -age + 300), 0};
        const struct timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD,
                              QFile::encodeName(QDir(etc).filePath(QLatin1String(e.name))).constData(), times,
                              AT_SYMLINK_NOFOLLOW),
                  0)
            << e.name;
    }

    RemoveStaleHostsLeftovers(target, age);

    for (const Entry& e : entries) {
        struct stat st
        {
        };
        EXPECT_EQ(::lstat(QFile::encodeName(QDir(etc).filePath(QLatin1String(e.name))).constData(), &st) == 0,
                  !e.goes)
            << e.name;
    }
    // The copy of the old file is in the recycle bin, not lost.
    const QString trash = QFile::decodeName(dataHome) + QStringLiteral("/Trash/files");
    EXPECT_TRUE(QDir(trash).entryList(QDir::Files).contains(QStringLiteral("hosts")))
        << QDir(trash).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(readBytes(trash + QStringLiteral("/hosts")), QByteArray(".hosts-Ab12Cd/hosts"));
    EXPECT_EQ(readBytes(decoy.filePath(QStringLiteral("hosts"))), QByteArray("decoy"));

    // Without a hosts file there is nowhere to look.
    RemoveStaleHostsLeftovers(HostsTarget(), 0);

    if (hadDataHome)
        qputenv("XDG_DATA_HOME", savedDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
}

} // namespace
