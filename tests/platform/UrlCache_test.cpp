// The URL cache over its index file: a batch of deletions gives the same index and removes the
// same files as deletions one by one, changes of another program are seen, and a pipe in the
// index's place is never read.
#include "ChildWithin.h"
#include "Machine.h"
#include "TestMachine.h"
#include "UrlCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::IndexedUrlCache;
using platform::UrlCacheEntry;

namespace platform {
// Entries compare field by field.
static bool operator==(const UrlCacheEntry& a, const UrlCacheEntry& b)
{
    return a.sourceUrl == b.sourceUrl && a.localFile == b.localFile && a.size == b.size && a.type == b.type;
}
} // namespace platform

namespace {

const QString kContent = QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/Q1/");

// A machine whose URL cache holds count entries: every third a cookie, the rest cached files
// with a file each, some URLs twice in different case, plus one entry naming a file outside
// the cache's folders and a comment row.
class CacheMachine
{
public:
    explicit CacheMachine(int count) : m(false)
    {
        m.machine().ensureUserProfile();
        QByteArray index = "; written by hand\r\n";
        for (int i = 0; i < count; ++i) {
            if (i % 3 == 2) {
                index += QStringLiteral("00100001\t12\t\tCookie:user@site%1.example/\r\n").arg(i).toUtf8();
                continue;
            }
            const QString relative = kContent + QStringLiteral("f%1.gif").arg(i);
            writeFile(profilePath(relative), "data");
            index += QStringLiteral("00000001\t4\t%1\thttp://Site%2.example/f.gif\r\n")
                         .arg(QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')))
                         .arg(i)
                         .toUtf8();
            if (i % 10 == 0)
                index += QStringLiteral("00000001\t0\t\tHTTP://SITE%1.EXAMPLE/F.GIF\n").arg(i).toUtf8();
        }
        writeFile(profilePath(QStringLiteral("keep.txt")), "keep");
        index += "00000001\t4\tkeep.txt\thttp://outside.example/\tafter a tab\r\n";
        IndexedUrlCache cache(m.machine());
        writeFile(cache.indexPath(), index);
    }
    QString profilePath(const QString& relative) const
    {
        return m.path(QStringLiteral("Documents and Settings/User/") + relative);
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The names of the files left in the cache's folder and the profile.
    QStringList files() const
    {
        QStringList names = QDir(profilePath(kContent)).entryList(QDir::Files);
        if (QFileInfo::exists(profilePath(QStringLiteral("keep.txt"))))
            names << QStringLiteral("keep.txt");
        return names;
    }

    TestMachine m;
};

QList<UrlCacheEntry> walk(IndexedUrlCache& cache, const QString& pattern, quint32 filter)
{
    QList<UrlCacheEntry> entries;
    const std::unique_ptr<platform::UrlCacheEnumeration> all = cache.find(pattern, filter);
    if (!all)
        return entries;
    UrlCacheEntry entry;
    while (all->next(entry, nullptr))
        entries.append(entry);
    return entries;
}

// Which URLs a run deletes: every other cached file in another case than written, a cookie,
// the entry outside the cache, one URL that is not there.
QStringList victims(const QList<UrlCacheEntry>& entries)
{
    QStringList urls;
    for (qsizetype i = 0; i < entries.size(); i += 2)
        urls << (i % 4 == 0 ? entries.at(i).sourceUrl.toLower() : entries.at(i).sourceUrl);
    urls << QStringLiteral("http://outside.example/\tafter a tab")
         << QStringLiteral("Cookie:user@site2.example/") << QStringLiteral("http://absent.example/");
    return urls;
}

} // namespace

TEST(UrlCache, DeletionsInOneRunGiveTheIndexAndFilesOfDeletionsOneByOne)
{
    for (const int count : {0, 1, 30, 400}) {
        SCOPED_TRACE(count);
        CacheMachine oneByOne(count);
        CacheMachine batched(count);
        IndexedUrlCache single(oneByOne.m.machine());
        IndexedUrlCache batch(batched.m.machine());

        const quint32 all = platform::NORMAL_CACHE_ENTRY | platform::COOKIE_CACHE_ENTRY;
        const QList<UrlCacheEntry> entries = walk(single, QString(), all);
        ASSERT_EQ(entries, walk(batch, QString(), all));
        ASSERT_EQ(walk(single, QStringLiteral("cookie:"), all), walk(batch, QStringLiteral("cookie:"), all));
        const QStringList urls = victims(entries);

        // One by one: every deletion writes the index before the next.
        QList<bool> singleResults;
        for (const QString& url : urls) {
            singleResults << single.deleteEntry(url);
            EXPECT_FALSE(single.entryInfo(url, nullptr));
        }

        // In one run: deletions while a search walks the cache, as the cleaner makes them.
        QList<bool> batchResults;
        {
            const std::unique_ptr<platform::UrlCacheEnumeration> run = batch.find(QString(), all);
            ASSERT_TRUE(run);
            for (const QString& url : urls) {
                batchResults << batch.deleteEntry(url);
                EXPECT_FALSE(batch.entryInfo(url, nullptr));
            }
        }
        EXPECT_EQ(singleResults, batchResults);
        EXPECT_EQ(CacheMachine::readFile(single.indexPath()), CacheMachine::readFile(batch.indexPath()));
        EXPECT_EQ(oneByOne.files(), batched.files());
        EXPECT_TRUE(batched.files().contains(QStringLiteral("keep.txt")));
        EXPECT_EQ(walk(single, QString(), all), walk(batch, QString(), all));
        // What a fresh reader of the index sees.
        IndexedUrlCache reader(batched.m.machine());
        EXPECT_EQ(walk(single, QString(), all), walk(reader, QString(), all));
    }
}

TEST(UrlCache, ARunWritesItsIndexOnceAtItsEndAndFilesGoAfterIt)
{
    CacheMachine machine(30);
    IndexedUrlCache cache(machine.m.machine());
    const QByteArray before = CacheMachine::readFile(cache.indexPath());
    const QString file = machine.profilePath(kContent + QStringLiteral("f0.gif"));
    auto run = cache.find(QString(), platform::NORMAL_CACHE_ENTRY);
    ASSERT_TRUE(run);
    EXPECT_TRUE(cache.deleteEntry(QStringLiteral("http://site0.example/f.gif")));
    EXPECT_EQ(before, CacheMachine::readFile(cache.indexPath()));
    EXPECT_TRUE(QFileInfo::exists(file));
    run.reset();
    EXPECT_NE(before, CacheMachine::readFile(cache.indexPath()));
    EXPECT_FALSE(QFileInfo::exists(file));

    // Batches nest; the outermost end writes, and so does the end of the cache.
    {
        IndexedUrlCache other(machine.m.machine());
        other.beginBatch();
        other.beginBatch();
        EXPECT_TRUE(other.deleteEntry(QStringLiteral("http://site1.example/f.gif")));
        EXPECT_TRUE(other.endBatch());
        EXPECT_TRUE(QFileInfo::exists(machine.profilePath(kContent + QStringLiteral("f1.gif"))));
        auto left = other.find(QString(), platform::NORMAL_CACHE_ENTRY);
        EXPECT_TRUE(other.deleteEntry(QStringLiteral("http://site3.example/f.gif")));
    }
    EXPECT_FALSE(QFileInfo::exists(machine.profilePath(kContent + QStringLiteral("f1.gif"))));
    EXPECT_FALSE(QFileInfo::exists(machine.profilePath(kContent + QStringLiteral("f3.gif"))));
    EXPECT_FALSE(cache.entryInfo(QStringLiteral("http://site3.example/f.gif"), nullptr));
}

TEST(UrlCache, AnIndexAnotherProgramWroteIsReadAgain)
{
    CacheMachine machine(30);
    IndexedUrlCache cache(machine.m.machine());
    ASSERT_TRUE(cache.entryInfo(QStringLiteral("http://site1.example/f.gif"), nullptr));

    // Replaced by another file of the same size, and rewritten in place.
    const QString index = cache.indexPath();
    QByteArray text = CacheMachine::readFile(index);
    text.replace("Site1.example", "SiteX.example");
    const QString replacement = index + QStringLiteral(".new");
    CacheMachine::writeFile(replacement, text);
    ASSERT_TRUE(QFile::remove(index));
    ASSERT_TRUE(QFile::rename(replacement, index));
    EXPECT_FALSE(cache.entryInfo(QStringLiteral("http://site1.example/f.gif"), nullptr));
    EXPECT_TRUE(cache.entryInfo(QStringLiteral("http://siteX.example/f.gif"), nullptr));
    CacheMachine::writeFile(index, "00000001\t7\t\thttp://new.example/\r\n");
    UrlCacheEntry entry;
    EXPECT_TRUE(cache.entryInfo(QStringLiteral("http://NEW.example/"), &entry));
    EXPECT_EQ(7u, entry.size);

    // Deletions not yet written are made again on what the other program wrote meanwhile.
    CacheMachine::writeFile(index,
                            "00000001\t1\t\thttp://a.example/\r\n00000001\t2\t\thttp://b.example/\r\n");
    cache.beginBatch();
    EXPECT_TRUE(cache.deleteEntry(QStringLiteral("http://a.example/")));
    CacheMachine::writeFile(index,
                            "00000001\t1\t\thttp://a.example/\r\n00000001\t3\t\thttp://c.example/\r\n");
    EXPECT_FALSE(cache.entryInfo(QStringLiteral("http://b.example/"), nullptr));
    EXPECT_TRUE(cache.entryInfo(QStringLiteral("http://c.example/"), nullptr));
    EXPECT_FALSE(cache.entryInfo(QStringLiteral("http://a.example/"), nullptr));
    EXPECT_TRUE(cache.endBatch());
    EXPECT_EQ(QByteArray("00000001\t3\t\thttp://c.example/\r\n"), CacheMachine::readFile(index));
}

TEST(UrlCache, AnIndexThatCannotBeWrittenKeepsItsFiles)
{
    CacheMachine machine(3);
    IndexedUrlCache cache(machine.m.machine());
    const QString index = cache.indexPath();
    const QString file = machine.profilePath(kContent + QStringLiteral("f0.gif"));
    cache.beginBatch();
    EXPECT_TRUE(cache.deleteEntry(QStringLiteral("http://site0.example/f.gif")));
    // The index became a link: nothing is written through it, no file goes.
    const QString target = index + QStringLiteral(".elsewhere");
    ASSERT_TRUE(QFile::rename(index, target));
    ASSERT_TRUE(QFile::link(target, index));
    EXPECT_FALSE(cache.endBatch());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo(index).isSymLink());
    EXPECT_TRUE(CacheMachine::readFile(target).contains("Site0.example"));
}

TEST(UrlCache, AnEnumerationMayOutliveItsCache)
{
    CacheMachine machine(3);
    std::unique_ptr<platform::UrlCacheEnumeration> run;
    {
        IndexedUrlCache cache(machine.m.machine());
        run = cache.find(QString(), platform::NORMAL_CACHE_ENTRY);
        ASSERT_TRUE(run);
        EXPECT_TRUE(cache.deleteEntry(QStringLiteral("http://site0.example/f.gif")));
    }
    EXPECT_FALSE(QFileInfo::exists(machine.profilePath(kContent + QStringLiteral("f0.gif"))));
    UrlCacheEntry entry;
    EXPECT_TRUE(run->next(entry, nullptr));
    run.reset();
}

// The file of a deleted entry goes when the machine's look-up names it: one named in another
// letter case goes too; a link as the file, or a linked folder on the way, leaves the link and
// what it names.
TEST(UrlCache, DeletedEntriesTakeTheFilesTheMachineNames)
{
    CacheMachine machine(0);
    QTemporaryDir outside;
    CacheMachine::writeFile(outside.path() + QStringLiteral("/victim.gif"), "outside");
    CacheMachine::writeFile(outside.path() + QStringLiteral("/dir/inner.gif"), "outside too");
    CacheMachine::writeFile(machine.profilePath(kContent + QStringLiteral("Plain.gif")), "x");
    CacheMachine::writeFile(machine.profilePath(kContent + QStringLiteral("Cased.gif")), "x");
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/victim.gif"),
                            machine.profilePath(kContent + QStringLiteral("link.gif"))));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/dir"),
                            machine.profilePath(kContent + QStringLiteral("dir"))));
    const QString windows = QStringLiteral("C:\\Documents and Settings\\User\\") +
                            QString(kContent).replace(QLatin1Char('/'), QLatin1Char('\\'));
    struct Case
    {
        QString url, file;
    };
    const Case cases[] = {
        {QStringLiteral("http://a.example/"), windows + QStringLiteral("Plain.gif")},
        {QStringLiteral("http://b.example/"), windows.toUpper() + QStringLiteral("cASED.GIF")},
        {QStringLiteral("http://c.example/"), windows + QStringLiteral("link.gif")},
        {QStringLiteral("http://d.example/"), windows + QStringLiteral("dir\\inner.gif")},
    };
    {
        IndexedUrlCache cache(machine.m.machine());
        for (const Case& c : cases) {
            UrlCacheEntry entry;
            entry.sourceUrl = c.url;
            entry.localFile = c.file;
            entry.type = platform::NORMAL_CACHE_ENTRY;
            ASSERT_TRUE(cache.addEntry(entry));
        }
        cache.beginBatch();
        for (const Case& c : cases)
            EXPECT_TRUE(cache.deleteEntry(c.url));
        EXPECT_TRUE(cache.endBatch());
    }
    EXPECT_FALSE(QFileInfo::exists(machine.profilePath(kContent + QStringLiteral("Plain.gif"))));
    EXPECT_FALSE(QFileInfo::exists(machine.profilePath(kContent + QStringLiteral("Cased.gif"))));
    EXPECT_TRUE(QFileInfo(machine.profilePath(kContent + QStringLiteral("link.gif"))).isSymLink());
    EXPECT_EQ(QByteArray("outside"), CacheMachine::readFile(outside.path() + QStringLiteral("/victim.gif")));
    EXPECT_EQ(QByteArray("outside too"),
              CacheMachine::readFile(outside.path() + QStringLiteral("/dir/inner.gif")));
}

// A pipe in the index's place is no index: the cache cannot be read, nothing is deleted, and the
// pipe stays. Each case runs in a child with a time limit, so a read that waits on the pipe
// fails rather than stops the tests.
TEST(UrlCache, APipeInTheIndexsPlaceIsNoIndex)
{
    struct Case
    {
        const char* what;
        bool writerHoldsItOpen; // a writer that never writes: a blocking read would wait forever
        bool readBefore;        // the same cache object read the index before it became a pipe
    };
    const Case cases[] = {
        {"no writer", false, false},
        {"a writer holding it open", true, false},
        {"an index read before turned into a pipe", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CacheMachine machine(6);
        const QStringList filesBefore = machine.files();
        const QString index = IndexedUrlCache(machine.m.machine()).indexPath();
        ASSERT_FALSE(filesBefore.isEmpty());
        const auto makePipe = [&] {
            EXPECT_TRUE(QFile::remove(index));
            EXPECT_EQ(::mkfifo(QFile::encodeName(index).constData(), 0644), 0);
        };
        std::optional<IndexedUrlCache> early;
        if (c.readBefore) {
            early.emplace(machine.m.machine());
            ASSERT_TRUE(early->entryInfo(QStringLiteral("http://site0.example/f.gif"), nullptr));
        }
        makePipe();
        int writerEnd = -1;
        if (c.writerHoldsItOpen) {
            const int readerEnd = ::open(QFile::encodeName(index).constData(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(readerEnd, 0);
            writerEnd = ::open(QFile::encodeName(index).constData(), O_WRONLY | O_NONBLOCK);
            ASSERT_GE(writerEnd, 0);
            ::close(readerEnd);
        }
        const std::optional<QByteArray> answer = RunInChildWithin(10, [&] {
            std::optional<IndexedUrlCache> fresh;
            IndexedUrlCache& cache = c.readBefore ? *early : fresh.emplace(machine.m.machine());
            QByteArray seen;
            seen += cache.find(QString(), platform::NORMAL_CACHE_ENTRY | platform::COOKIE_CACHE_ENTRY)
                        ? "found "
                        : "none ";
            seen += cache.entryInfo(QStringLiteral("http://site0.example/f.gif"), nullptr) ? "entry " : "- ";
            seen += cache.deleteEntry(QStringLiteral("http://site0.example/f.gif")) ? "deleted" : "kept";
            return seen;
        });
        if (writerEnd >= 0)
            ::close(writerEnd);
        ASSERT_TRUE(answer) << "the cache waited on the pipe";
        EXPECT_EQ(*answer, QByteArray("none - kept"));
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(index).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(machine.files(), filesBefore);
    }
}
