// The rows a search of a large cache gives, and what a deletion run leaves: the same rows, in
// the same order, as reading each folder with the system's folder lists gives; the first
// checked row of a URL found as the list itself would answer; rows removed in runs or at once
// alike; the trash of a deletion run found again when it goes away meanwhile.
#include "CleanerFixture.h"
#include "FileHelpers.h"
#include "MachineTraceSource.h"
#include "SafePath.h"
#include "Shell.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::NORMAL_CACHE_ENTRY;

namespace {

QString afterLastBackslash(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(content);
}

// A cache folder with every kind of entry a walk may meet: names differing only in letter case,
// the same name in several folders, nested and empty folders, hidden files and folders, names
// with wildcards or a backslash, links to files and folders inside and outside, a broken link
// and a named pipe.
void fillTrapCache(const QString& cache, const QString& outside)
{
    int size = 1;
    auto file = [&](const QString& relative) {
        writeFile(cache + QLatin1Char('/') + relative, QByteArray(size++, 'c'));
    };
    for (const char* name : {"readme", "README", "ReadMe", "b", "A", "a", "_x", "Zeta", "zeta.tmp", ".hidden",
                             "wild*card", "what?", "back\\slash", "ümlaut", "Ümlaut2"})
        file(QString::fromUtf8(name));
    for (const char* folder : {"0/1A", "0/1a", "0/2B/deep/deeper", "F", "f", "Sub", ".dotfolder"})
        for (const char* name : {"readme", "Readme", "index", "x1"})
            file(QString::fromUtf8(folder) + QLatin1Char('/') + QLatin1String(name));
    QDir().mkpath(cache + QStringLiteral("/empty/inner"));
    writeFile(outside + QStringLiteral("/precious.txt"), "keep me");
    writeFile(outside + QStringLiteral("/sub/more.txt"), "keep me too");
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/precious.txt"), cache + QStringLiteral("link.tmp")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/sub"), cache + QStringLiteral("/0/linkdir")));
    ASSERT_TRUE(QFile::link(cache + QStringLiteral("/F"), cache + QStringLiteral("/0/innerlink")));
    ASSERT_TRUE(QFile::link(cache + QStringLiteral("/F/index"), cache + QStringLiteral("/f/indexlink")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/gone"), cache + QStringLiteral("/broken")));
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(cache + QStringLiteral("/Sub/pipe")).constData(), 0600));
}

struct Row
{
    QString name, path;
    qint32 size = 0;
    quint8 browser = 0;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name.toStdString() << " | " << row.path.toStdString() << " | " << row.size;
}

QList<Row> rowsOf(const TraceListModel& list)
{
    QList<Row> rows;
    for (qsizetype i = 0; i < list.size(); ++i)
        rows.append({list.row(i).Name, list.row(i).LocalPath, list.row(i).Size, list.row(i).Browser});
    return rows;
}

} // namespace

class CacheRows : public CleanerFixture
{
protected:
    // The machine's cache rows as the folder lists give them: every file the recursive list
    // names that is a file and no link, named by its Windows path, sized by a fresh look-up.
    QList<Row> listedRows(const QStringList& folders, TraceBrowser browser)
    {
        const QString root = machine.machine().folder();
        QList<Row> rows;
        for (const QString& folder : folders) {
            const QString resolved = platform::findPathCaseInsensitive(folder);
            if (!platform::isInsideWithoutLinks(root, resolved) || !QFileInfo(resolved).isDir())
                continue;
            QStringList found;
            FindFilesRecursive(QFileInfo(resolved).absoluteFilePath() + QLatin1Char('/'),
                               QStringLiteral("*.*"), found);
            for (const QString& path : std::as_const(found)) {
                const QFileInfo info(path);
                if (info.isSymLink() || !info.isFile())
                    continue;
                const QString native = info.absoluteFilePath();
                if (native.mid(root.size()).contains(QLatin1Char('\\')))
                    continue;
                const QString windows = machine.machine().windowsPath(native);
                if (windows.isEmpty() || windows.split(QLatin1Char('\\')).contains(QStringLiteral("..")))
                    continue;
                const QString again = machine.machine().nativePath(windows);
                rows.append({afterLastBackslash(windows), windows,
                             again.isEmpty() ? -1 : qint32(quint32(quint64(GetFileSize64(again)))),
                             quint8(browser)});
            }
        }
        return rows;
    }

    QTemporaryDir outside;
};

TEST_F(CacheRows, MachineCacheRowsAreThoseOfTheFolderLists)
{
    profileFile(QStringLiteral("Application Data/Mozilla/Firefox/profiles.ini"),
                "[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/abcd.default\r\n");
    const QString roaming =
        native(QStringLiteral("Application Data/Mozilla/Firefox/Profiles/abcd.default/Cache"));
    const QString local =
        native(QStringLiteral("Local Settings/Application Data/Mozilla/Firefox/Profiles/abcd.default/Cache"));
    const QString opera = native(QStringLiteral("Application Data/Opera/Opera75/profile/Cache4"));
    fillTrapCache(roaming, outside.path());
    writeFile(local + QStringLiteral("/_CACHE_MAP_"), "map");
    writeFile(local + QStringLiteral("/0/readme"), "local readme");
    fillTrapCache(opera, outside.path() + QStringLiteral("/opera"));

    struct Case
    {
        TraceBrowser browser;
        QStringList folders;
    };
    const Case cases[] = {{Firefox, {roaming, local}}, {Opera, {opera}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.browser));
        TraceListModel cache(TraceKind::Cache), cookies(TraceKind::Cookies), history(TraceKind::History);
        MachineTraceSource source(*logic);
        source.BeginSearch();
        const QList<Row> expected = listedRows(c.folders, c.browser);
        ASSERT_GE(expected.size(), 38);
        EXPECT_EQ(expected.size(), source.ScanTraces(TraceKind::Cache, c.browser));
        source.AddRows(cache, cookies, history);
        EXPECT_EQ(expected, rowsOf(cache));

        // Sorted as the window sorts them, the lists stay alike row for row.
        TraceListModel listed(TraceKind::Cache);
        for (const Row& row : expected) {
            TraceRow r;
            r.Name = row.name;
            r.LocalPath = row.path;
            r.Size = row.size;
            r.Browser = row.browser;
            listed.append(r);
        }
        cache.sort(0);
        listed.sort(0);
        EXPECT_EQ(rowsOf(listed), rowsOf(cache));
    }
}

TEST_F(CacheRows, AbortEndsTheWalkOfALargeCache)
{
    profileFile(QStringLiteral("Application Data/Mozilla/Firefox/profiles.ini"),
                "[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/abcd.default\r\n");
    for (int i = 0; i < 1000; ++i)
        profileFile(QStringLiteral("Application Data/Mozilla/Firefox/Profiles/abcd.default/Cache/%1/%2")
                        .arg(i % 10)
                        .arg(i));
    // The walk asks the window between files, not only between profiles, so an abort ends it.
    int asked = 0;
    logic->processEvents = [&] {
        if (++asked == 3)
            logic->AbortRequested = true;
    };
    const int found = logic->ScanTraces(TraceKind::Cache, Firefox);
    EXPECT_GE(asked, 3);
    EXPECT_LT(found, 1000);
}

// The rule of the first checked row of Internet Explorer whose URL equals (letters compared in
// capitals) decides which rows a deletion takes, with rows of the same URL, unchecked rows and
// rows of another browser in the list.
TEST_F(CacheRows, DeletionTakesTheFirstCheckedRowOfEachUrl)
{
    addIeEntry(QStringLiteral("http://a.example/1.gif"), NORMAL_CACHE_ENTRY, QStringLiteral("c/1.gif"), 10);
    addIeEntry(QStringLiteral("http://b.example/2.gif"), NORMAL_CACHE_ENTRY, QStringLiteral("c/2.gif"), 20);
    addIeEntry(QStringLiteral("http://c.example/3.gif"), NORMAL_CACHE_ENTRY, QStringLiteral("c/3.gif"), 30);
    struct Given
    {
        const char* url;
        quint8 browser;
        bool checked;
    };
    const Given given[] = {
        {"HTTP://A.EXAMPLE/1.GIF", InternetExplorer, false}, // unchecked: passed over
        {"http://a.example/1.gif", Opera, true},             // another browser: passed over
        {"Http://A.Example/1.gif", InternetExplorer, true},  // the first checked row of the URL
        {"http://a.example/1.gif", InternetExplorer, true},  // a second row of it stays
        {"http://b.example/2.gif", InternetExplorer, false}, // the only row of its URL, unchecked
        {"http://c.example/3.gif", InternetExplorer, true},
        {"http://d.example/4.gif", InternetExplorer, true}, // no entry of the cache
    };
    TraceListModel list(TraceKind::Cache);
    for (const Given& g : given) {
        TraceRow row;
        row.Url = QLatin1String(g.url);
        row.Browser = g.browser;
        list.append(row, g.checked);
    }
    logic->TargetList = &list;
    // What the rule answers on the list as it stands: each entry's row goes, the others stay.
    QStringList kept;
    QList<int> taken;
    for (const char* url : {"http://a.example/1.gif", "http://b.example/2.gif", "http://c.example/3.gif"})
        taken << logic->FindCheckedIeRow(QLatin1String(url));
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!taken.contains(int(i)))
            kept << list.row(i).Url + (list.isChecked(i) ? QStringLiteral(" +") : QStringLiteral(" -"));
    EXPECT_EQ(2, logic->DeleteIeEntries(QString(), NORMAL_CACHE_ENTRY));
    EXPECT_EQ(40, logic->DeletedBytes);
    QStringList left;
    for (qsizetype i = 0; i < list.size(); ++i)
        left << list.row(i).Url + (list.isChecked(i) ? QStringLiteral(" +") : QStringLiteral(" -"));
    EXPECT_EQ(QStringList({"HTTP://A.EXAMPLE/1.GIF -", "http://a.example/1.gif +", "http://a.example/1.gif +",
                           "http://b.example/2.gif -", "http://d.example/4.gif +"}),
              left);
    EXPECT_EQ(kept, left);
    EXPECT_TRUE(cache.entryInfo(QStringLiteral("http://b.example/2.gif"), nullptr));
    EXPECT_FALSE(cache.entryInfo(QStringLiteral("http://a.example/1.gif"), nullptr));
}

TEST_F(CacheRows, SearchGivesOneRowPerUrlAcrossManyEntries)
{
    for (int i = 0; i < 300; ++i)
        addIeEntry(QStringLiteral("http://e.example/%1").arg(i % 100), NORMAL_CACHE_ENTRY);
    addIeEntry(QStringLiteral("HTTP://E.EXAMPLE/7"), NORMAL_CACHE_ENTRY);
    TraceListModel list(TraceKind::Cache);
    logic->TargetList = &list;
    EXPECT_EQ(100, logic->ScanTraces(TraceKind::Cache, InternetExplorer));
    ASSERT_EQ(100, list.size());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(QStringLiteral("http://e.example/%1").arg(i), list.row(i).Url);
}

// Rows marked deleted leave the list whether they lie in a few runs or in many.
TEST(TraceListRemoval, DeletedRowsLeaveInFewRunsOrMany)
{
    const int patterns[] = {0, 1, 2, 3, 7, 64};
    for (const int every : patterns) {
        SCOPED_TRACE(every);
        TraceListModel list(TraceKind::Cache);
        QStringList expected;
        int removedSignals = 0;
        int resets = 0;
        QObject::connect(&list, &QAbstractItemModel::rowsRemoved, [&] { ++removedSignals; });
        QObject::connect(&list, &QAbstractItemModel::modelReset, [&] { ++resets; });
        for (int i = 0; i < 200; ++i) {
            TraceRow row;
            row.Name = QString::number(i);
            row.Deleted = every > 0 && i % every == 0;
            list.append(row, i % 5 != 0);
            if (!row.Deleted)
                expected << row.Name + (i % 5 != 0 ? QStringLiteral("+") : QStringLiteral("-"));
        }
        list.removeDeletedRows();
        QStringList left;
        for (qsizetype i = 0; i < list.size(); ++i)
            left << list.row(i).Name + (list.isChecked(i) ? QStringLiteral("+") : QStringLiteral("-"));
        EXPECT_EQ(expected, left);
        EXPECT_EQ(list.size(), list.rowCount());
        EXPECT_TRUE(every == 0 ? removedSignals + resets == 0 : removedSignals + resets > 0);
    }
}

// A run finds the trash once; when it is removed between two files it is made and found again.
TEST(RecycleBinRunTrash, TrashRemovedDuringTheRunIsFoundAgain)
{
    QTemporaryDir dir;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/data")));
    const QString root = dir.path() + QStringLiteral("/root");
    for (const char* name : {"a", "b", "c"})
        writeFile(root + QStringLiteral("/sub/") + QLatin1String(name), "x");
    ::symlink("sub", QFile::encodeName(root + QStringLiteral("/linked")).constData());
    ::symlink("a", QFile::encodeName(root + QStringLiteral("/sub/alink")).constData());

    using Outcome = platform::RecycleBinRun::Outcome;
    platform::RecycleBinRun run;
    EXPECT_EQ(Outcome::Moved, run.moveInsideUnlessHeld(root, root + QStringLiteral("/sub/a")));
    ASSERT_TRUE(QDir(dir.path() + QStringLiteral("/data/Trash")).removeRecursively());
    EXPECT_TRUE(run.moveInside(root, root + QStringLiteral("/sub/b")));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/data/Trash/files/b")));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/data/Trash/info/b.trashinfo")));

    // What the run refuses: a link on the way or as the file, a file not there.
    EXPECT_EQ(Outcome::NotReached, run.moveInsideUnlessHeld(root, root + QStringLiteral("/linked/c")));
    EXPECT_EQ(Outcome::Link, run.moveInsideUnlessHeld(root, root + QStringLiteral("/sub/alink")));
    EXPECT_EQ(Outcome::NotReached, run.moveInsideUnlessHeld(root, root + QStringLiteral("/sub/none")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/sub/c")));
    qputenv("XDG_DATA_HOME", oldData);
}
