// The URL cache of the system's web browser: cached files, cookies and visited pages, each an
// entry with its URL, local file, size and type bits. Enumerated by search pattern and type
// filter, re-read and deleted by URL.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

class Machine;

constexpr quint32 NORMAL_CACHE_ENTRY = 0x00000001;
constexpr quint32 COOKIE_CACHE_ENTRY = 0x00100000;
constexpr quint32 URLHISTORY_CACHE_ENTRY = 0x00200000;

constexpr int ERROR_NO_MORE_ITEMS = 0x103;
constexpr int ERROR_FILE_NOT_FOUND = 2;

struct UrlCacheEntry
{
    QString sourceUrl; // "Cookie:user@site/", "Visited:user@http://...", or the file's URL
    QString localFile; // Windows path of the cached file; empty when the entry has none
    quint32 size = 0;  // low 32 bits of the entry's size
    quint32 type = 0;  // the *_CACHE_ENTRY bits
};

// One walk over the cache. The walk sees the entries as they were when it started; entries
// deleted meanwhile are still returned and fail to re-read.
class UrlCacheEnumeration
{
public:
    virtual ~UrlCacheEnumeration() = default;
    // False at the end (error ERROR_NO_MORE_ITEMS) or on a failure (another error number).
    virtual bool next(UrlCacheEntry& entry, int* error) = 0;
};

class UrlCache
{
public:
    virtual ~UrlCache() = default;
    // pattern: empty (the cached files), "cookie:" or "visited:"; an entry is returned when its
    // type shares a bit with the filter. Null when the cache cannot be read.
    virtual std::unique_ptr<UrlCacheEnumeration> find(const QString& pattern, quint32 filter) = 0;
    // The entry of that URL as it stands now (URLs compare without regard to case).
    virtual bool entryInfo(const QString& url, UrlCacheEntry* entry) = 0;
    // Removes the entry and its local file; false when there is no such entry or the index
    // cannot be rewritten.
    virtual bool deleteEntry(const QString& url) = 0;
};

// The emulated cache: a text index "urlcache.idx" in the user's "Temporary Internet Files"
// folder, one entry per line: type bits (hex), size, local file (relative to the user's
// profile folder, or empty), URL, separated by tabs. The cached files lie beside it.
//
// The index is kept in memory and read again only when another program changed the file
// (another size, time or file). A change outside a batch is written at once, as a single
// file; inside a batch (between beginBatch and endBatch, and while an enumeration of this
// cache is alive) the index is written once, when the batch ends, and the local files of the
// deleted entries are removed after that write, as a change outside a batch does.
class IndexedUrlCache : public UrlCache
{
public:
    explicit IndexedUrlCache(const Machine& machine);
    // An index at an explicit native path; local files relative to profileWindowsPath.
    IndexedUrlCache(const Machine& machine, const QString& indexPath);
    // Writes what an unfinished batch changed.
    ~IndexedUrlCache() override;
    IndexedUrlCache(const IndexedUrlCache&) = delete;
    IndexedUrlCache& operator=(const IndexedUrlCache&) = delete;

    std::unique_ptr<UrlCacheEnumeration> find(const QString& pattern, quint32 filter) override;
    bool entryInfo(const QString& url, UrlCacheEntry* entry) override;
    bool deleteEntry(const QString& url) override;

    QString indexPath() const { return m_indexPath; }
    // Appends an entry to the index (for set-up of a machine); false when it cannot be written.
    bool addEntry(const UrlCacheEntry& entry);

    // Batches nest; the outermost end writes. False when the index could not be written (the
    // file then stays as it was and no local file is removed).
    void beginBatch();
    bool endBatch();

private:
    struct Line
    {
        UrlCacheEntry entry;
        QString relativeFile;
        bool removed = false;
    };
    // A change not yet written: a deletion by URL or an added line. Kept so that it can be
    // made again on the index another program wrote meanwhile.
    struct Change
    {
        QString deletedKey;
        Line added;
    };
    // What identifies one state of the index file.
    struct Stamp
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    // The index as a native path; empty when there is none or a link leads to it.
    QString resolvedIndexPath() const;
    // The folders whose files entries may take with them: cached files, cookies and history.
    QStringList cacheFolders() const;
    bool readIndex(QList<Line>* lines, Stamp* stamp) const;
    // Brings the lines in memory up to the file; false when the index cannot be read.
    bool refresh();
    void rebuildLookup();
    // The change on the lines in memory; true when it changed them.
    bool apply(const Change& change);
    // Writes the changes not yet written and removes their files; true when nothing was due.
    bool commit();
    QString toWindows(const QString& relative) const;

    const Machine& m_machine;
    QString m_indexPath;

    QList<Line> m_lines;
    QHash<QString, QList<qsizetype>> m_byKey; // folded URL -> its lines, in file order
    bool m_loaded = false;
    bool m_readable = false;
    bool m_racy = false; // read in the same clock tick it was written: read it again once
    QString m_resolved;
    Stamp m_stamp;
    QList<Change> m_pending;
    QStringList m_pendingFiles; // Windows paths of local files the pending deletions take along
    bool m_dirty = false;
    int m_batchDepth = 0;
    std::shared_ptr<IndexedUrlCache*> m_self;
};

} // namespace platform
