#include "UrlCache.h"

#include "AtomicFile.h"
#include "DataFile.h"
#include "Machine.h"
#include "SafePath.h"
#include "Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>
#include <time.h>

namespace platform {

namespace {

const QString kCookiePrefix = QStringLiteral("cookie:");
const QString kVisitedPrefix = QStringLiteral("visited:");

// Which container a URL belongs to, as the search patterns name them.
bool matchesPattern(const QString& url, const QString& pattern)
{
    const bool cookie = url.startsWith(kCookiePrefix, Qt::CaseInsensitive);
    const bool visited = url.startsWith(kVisitedPrefix, Qt::CaseInsensitive);
    if (pattern.isEmpty())
        return !cookie && !visited;
    return url.startsWith(pattern, Qt::CaseInsensitive);
}

class SnapshotEnumeration : public UrlCacheEnumeration
{
public:
    // While the enumeration lives, the cache's changes are one batch.
    SnapshotEnumeration(QList<UrlCacheEntry> entries, std::weak_ptr<IndexedUrlCache*> cache)
        : m_entries(std::move(entries)), m_cache(std::move(cache))
    {
    }
    ~SnapshotEnumeration() override
    {
        if (const std::shared_ptr<IndexedUrlCache*> cache = m_cache.lock())
            (*cache)->endBatch();
    }
    bool next(UrlCacheEntry& entry, int* error) override
    {
        if (m_pos >= m_entries.size()) {
            if (error)
                *error = ERROR_NO_MORE_ITEMS;
            return false;
        }
        entry = m_entries.at(m_pos++);
        return true;
    }

private:
    QList<UrlCacheEntry> m_entries;
    std::weak_ptr<IndexedUrlCache*> m_cache;
    qsizetype m_pos = 0;
};

// URLs compare as QString::compare without regard to case does: code point by code point,
// each folded simply.
QString urlKey(const QString& url)
{
    QList<uint> points = url.toUcs4();
    for (uint& point : points)
        point = QChar::toCaseFolded(char32_t(point));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

qint64 nanoseconds(const struct timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// A path text from the index must stay inside the profile: no drive, no way up.
bool isSafeRelative(const QString& relative)
{
    if (relative.isEmpty() || relative.contains(QLatin1Char(':')) || relative.startsWith(QLatin1Char('\\')) ||
        relative.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts =
        QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'));
    for (const QString& part : parts)
        if (part == QLatin1String(".."))
            return false;
    return true;
}

// The index of the machine's user; none when the machine does not name the cache's folder.
QString userIndexPath(const Machine& machine)
{
    const QString folder = machine.nativePath(machine.specialFolder(CSIDL_INTERNET_CACHE));
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/urlcache.idx");
}

} // namespace

IndexedUrlCache::IndexedUrlCache(const Machine& machine)
    : m_machine(machine), m_indexPath(userIndexPath(machine)),
      m_self(std::make_shared<IndexedUrlCache*>(this))
{
}

IndexedUrlCache::IndexedUrlCache(const Machine& machine, const QString& indexPath)
    : m_machine(machine), m_indexPath(indexPath), m_self(std::make_shared<IndexedUrlCache*>(this))
{
}

IndexedUrlCache::~IndexedUrlCache()
{
    // Enumerations that outlive the cache no longer reach it.
    m_self.reset();
    commit();
}

QString IndexedUrlCache::toWindows(const QString& relative) const
{
    if (!isSafeRelative(relative))
        return {};
    return m_machine.profileFolder() + QLatin1Char('\\') +
           QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString IndexedUrlCache::resolvedIndexPath() const
{
    if (m_indexPath.isEmpty())
        return {};
    // The index is read and rewritten only where no link leads it out of the machine.
    const QString path = findPathCaseInsensitive(m_indexPath);
    return isInsideWithoutLinks(m_machine.folder(), path) ? path : QString();
}

QStringList IndexedUrlCache::cacheFolders() const
{
    QStringList folders;
    for (const int csidl : {CSIDL_INTERNET_CACHE, CSIDL_COOKIES, CSIDL_HISTORY}) {
        const QString folder = m_machine.nativePath(m_machine.specialFolder(csidl));
        if (!folder.isEmpty())
            folders << folder;
    }
    return folders;
}

bool IndexedUrlCache::readIndex(QList<Line>* lines, Stamp* stamp) const
{
    const QString path = resolvedIndexPath();
    if (path.isEmpty())
        return false;
    // The stamp of the file actually read, taken before its bytes; a pipe or device in the
    // index's place is no index.
    struct stat st;
    const std::optional<QByteArray> bytes = readDataFile(path, datalimit::kUrlCacheIndex, nullptr, &st);
    if (!bytes)
        return false;
    *stamp = {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), nanoseconds(st.st_mtim),
              nanoseconds(st.st_ctim)};
    const QString text = QString::fromUtf8(*bytes);
    for (QStringView row : QStringView(text).split(QLatin1Char('\n'))) {
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        if (row.isEmpty() || row.startsWith(QLatin1Char(';')))
            continue;
        const QList<QStringView> fields = row.split(QLatin1Char('\t'));
        if (fields.size() < 4)
            continue;
        bool typeOk = false;
        bool sizeOk = false;
        Line line;
        line.entry.type = fields.at(0).toUInt(&typeOk, 16);
        line.entry.size = fields.at(1).toUInt(&sizeOk);
        line.relativeFile = fields.at(2).toString();
        line.entry.localFile = toWindows(line.relativeFile);
        // The URL is the rest of the row, tabs included.
        line.entry.sourceUrl = row.mid(fields.at(3).data() - row.data()).toString();
        if (!typeOk || !sizeOk || line.entry.sourceUrl.isEmpty())
            continue;
        lines->append(line);
    }
    return true;
}

void IndexedUrlCache::rebuildLookup()
{
    m_byKey.clear();
    m_byKey.reserve(m_lines.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        m_byKey[urlKey(m_lines.at(i).entry.sourceUrl)].append(i);
}

bool IndexedUrlCache::refresh()
{
    if (m_loaded && !m_racy && !m_resolved.isEmpty()) {
        struct stat st;
        if (::stat(QFile::encodeName(m_resolved).constData(), &st) == 0 &&
            Stamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), nanoseconds(st.st_mtim),
                  nanoseconds(st.st_ctim)} == m_stamp)
            return m_readable;
    }
    // Another program changed the index (or it was never read): read it, then make the
    // changes not yet written again on what it holds now, as they would have been made on it.
    QList<Line> lines;
    Stamp stamp;
    m_readable = readIndex(&lines, &stamp);
    m_loaded = true;
    m_resolved = m_readable ? resolvedIndexPath() : QString();
    m_stamp = m_readable ? stamp : Stamp{};
    // A file changed within the clock tick it was read in may change again unseen by its
    // times: such a read is trusted only until the next look.
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    m_racy = m_readable && nanoseconds(now) - stamp.modifiedNs < 50 * 1000 * 1000;
    m_lines = std::move(lines);
    rebuildLookup();
    m_pendingFiles.clear();
    m_dirty = false;
    for (const Change& change : std::as_const(m_pending))
        m_dirty = apply(change) || m_dirty;
    return m_readable;
}

bool IndexedUrlCache::apply(const Change& change)
{
    if (change.deletedKey.isEmpty()) {
        const QString key = urlKey(change.added.entry.sourceUrl);
        m_byKey[key].append(m_lines.size());
        m_lines.append(change.added);
        return true;
    }
    const auto it = m_byKey.find(change.deletedKey);
    if (it == m_byKey.end())
        return false;
    bool found = false;
    for (const qsizetype at : std::as_const(*it)) {
        Line& line = m_lines[at];
        if (line.removed)
            continue;
        line.removed = true;
        found = true;
        if (!line.entry.localFile.isEmpty())
            m_pendingFiles.append(line.entry.localFile);
    }
    m_byKey.erase(it);
    return found;
}

bool IndexedUrlCache::commit()
{
    if (m_pending.isEmpty())
        return true;
    const bool dirty = m_dirty;
    const QStringList pendingFiles = m_pendingFiles;
    m_pending.clear();
    m_pendingFiles.clear();
    m_dirty = false;
    if (!dirty)
        return true;

    const QString path = resolvedIndexPath();
    bool written = false;
    if (!path.isEmpty()) {
        QByteArray out;
        for (const Line& line : std::as_const(m_lines)) {
            if (line.removed)
                continue;
            out += QByteArray::number(line.entry.type, 16).rightJustified(8, '0') + '\t' +
                   QByteArray::number(line.entry.size) + '\t' + line.relativeFile.toUtf8() + '\t' +
                   line.entry.sourceUrl.toUtf8() + "\r\n";
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        written = saveFileAtomically(path, out);
    }
    // The next look reads the file as it now stands, whether written or left as it was.
    m_loaded = false;
    if (!written)
        return false;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        m_resolved = path;
        m_stamp = {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), nanoseconds(st.st_mtim),
                   nanoseconds(st.st_ctim)};
        m_loaded = true;
        m_readable = true;
        m_racy = false;
    }

    // The local file goes with its entry, but only a file of the cache's own folders: an entry
    // may name any file of the profile. No folder on the way may be a link; a link as the file
    // itself is removed as a link, never its target.
    if (pendingFiles.isEmpty())
        return true;
    const QStringList folders = cacheFolders();
    auto inCache = [&](const QString& file) {
        return std::any_of(folders.cbegin(), folders.cend(), [&](const QString& folder) {
            return isLexicallyInside(folder, file) && QDir::cleanPath(file) != QDir::cleanPath(folder);
        });
    };
    for (const QString& windowsFile : pendingFiles) {
        // Mostly the entry names its file exactly as it lies: the removal then opens each
        // folder without following a link, which shows what the machine's look-up would.
        const QString exact = exactNativePath(m_machine.folder(), windowsFile);
        if (!exact.isEmpty() && inCache(exact) &&
            removeFileInsideUnlessLink(m_machine.folder(), exact) != RemoveOutcome::NotReached)
            continue;
        const QString file = m_machine.nativePath(windowsFile);
        if (file.isEmpty())
            continue;
        if (inCache(file))
            removeFileInside(m_machine.folder(), file);
    }
    return true;
}

void IndexedUrlCache::beginBatch()
{
    ++m_batchDepth;
}

bool IndexedUrlCache::endBatch()
{
    if (m_batchDepth > 0 && --m_batchDepth > 0)
        return true;
    return commit();
}

std::unique_ptr<UrlCacheEnumeration> IndexedUrlCache::find(const QString& pattern, quint32 filter)
{
    if (!refresh())
        return nullptr;
    QList<UrlCacheEntry> entries;
    for (const Line& line : std::as_const(m_lines))
        if (!line.removed && (line.entry.type & filter) != 0 && matchesPattern(line.entry.sourceUrl, pattern))
            entries.append(line.entry);
    beginBatch();
    return std::make_unique<SnapshotEnumeration>(entries, m_self);
}

bool IndexedUrlCache::entryInfo(const QString& url, UrlCacheEntry* entry)
{
    if (!refresh())
        return false;
    const auto it = m_byKey.constFind(urlKey(url));
    if (it == m_byKey.cend())
        return false;
    for (const qsizetype at : *it) {
        const Line& line = m_lines.at(at);
        if (line.removed)
            continue;
        if (entry)
            *entry = line.entry;
        return true;
    }
    return false;
}

bool IndexedUrlCache::deleteEntry(const QString& url)
{
    if (!refresh())
        return false;
    Change change;
    change.deletedKey = urlKey(url);
    if (change.deletedKey.isEmpty() || !apply(change))
        return false;
    m_dirty = true;
    m_pending.append(change);
    if (m_batchDepth > 0)
        return true;
    return commit();
}

bool IndexedUrlCache::addEntry(const UrlCacheEntry& entry)
{
    // An index that is there but cannot be read (no access, a pipe, too large) is never replaced
    // by one that holds only the new entry.
    if (!refresh()) {
        const QString path = resolvedIndexPath();
        struct stat st;
        if (!path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0)
            return false;
    }
    Change change;
    change.added.entry = entry;
    const QString profile = m_machine.profileFolder() + QLatin1Char('\\');
    if (entry.localFile.startsWith(profile, Qt::CaseInsensitive))
        change.added.relativeFile = entry.localFile.mid(profile.size());
    change.added.entry.localFile = toWindows(change.added.relativeFile);
    apply(change);
    m_dirty = true;
    m_pending.append(change);
    if (m_batchDepth > 0)
        return true;
    return commit();
}

} // namespace platform
