// The URL cache of the system's web browser: cached files, cookies and visited pages, each an
// entry with its URL, local file, size and type bits. Enumerated by search pattern and type
// filter, re-read and deleted by URL.
#pragma once

#include <QList>
#include <QString>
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
class IndexedUrlCache : public UrlCache
{
public:
    explicit IndexedUrlCache(const Machine& machine);
    // An index at an explicit native path; local files relative to profileWindowsPath.
    IndexedUrlCache(const Machine& machine, const QString& indexPath);

    std::unique_ptr<UrlCacheEnumeration> find(const QString& pattern, quint32 filter) override;
    bool entryInfo(const QString& url, UrlCacheEntry* entry) override;
    bool deleteEntry(const QString& url) override;

    QString indexPath() const { return m_indexPath; }
    // Appends an entry to the index (for set-up of a machine); false when it cannot be written.
    bool addEntry(const UrlCacheEntry& entry);

private:
    struct Line
    {
        UrlCacheEntry entry;
        QString relativeFile;
    };
    // The index as a native path; empty when there is none or a link leads to it.
    QString resolvedIndexPath() const;
    // The folders whose files entries may take with them: cached files, cookies and history.
    QStringList cacheFolders() const;
    bool readIndex(QList<Line>* lines, QString* raw = nullptr) const;
    bool writeIndex(const QList<Line>& lines) const;
    QString toWindows(const QString& relative) const;

    const Machine& m_machine;
    QString m_indexPath;
};

} // namespace platform
