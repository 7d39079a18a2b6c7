#include "UrlCache.h"

#include "Machine.h"
#include "SafePath.h"
#include "Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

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
    explicit SnapshotEnumeration(QList<UrlCacheEntry> entries) : m_entries(std::move(entries)) {}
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
    qsizetype m_pos = 0;
};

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
    : m_machine(machine), m_indexPath(userIndexPath(machine))
{
}

IndexedUrlCache::IndexedUrlCache(const Machine& machine, const QString& indexPath)
    : m_machine(machine), m_indexPath(indexPath)
{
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

bool IndexedUrlCache::readIndex(QList<Line>* lines, QString*) const
{
    const QString path = resolvedIndexPath();
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    for (QString row : text.split(QLatin1Char('\n'))) {
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        if (row.isEmpty() || row.startsWith(QLatin1Char(';')))
            continue;
        const QStringList fields = row.split(QLatin1Char('\t'));
        if (fields.size() < 4)
            continue;
        bool typeOk = false;
        bool sizeOk = false;
        Line line;
        line.entry.type = fields.at(0).toUInt(&typeOk, 16);
        line.entry.size = fields.at(1).toUInt(&sizeOk);
        line.relativeFile = fields.at(2);
        line.entry.localFile = toWindows(fields.at(2));
        line.entry.sourceUrl = fields.mid(3).join(QLatin1Char('\t'));
        if (!typeOk || !sizeOk || line.entry.sourceUrl.isEmpty())
            continue;
        lines->append(line);
    }
    return true;
}

bool IndexedUrlCache::writeIndex(const QList<Line>& lines) const
{
    const QString path = resolvedIndexPath();
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const Line& line : lines) {
        out += QByteArray::number(line.entry.type, 16).rightJustified(8, '0') + '\t' +
               QByteArray::number(line.entry.size) + '\t' + line.relativeFile.toUtf8() + '\t' +
               line.entry.sourceUrl.toUtf8() + "\r\n";
    }
    file.write(out);
    return file.commit();
}

std::unique_ptr<UrlCacheEnumeration> IndexedUrlCache::find(const QString& pattern, quint32 filter)
{
    QList<Line> lines;
    if (!readIndex(&lines))
        return nullptr;
    QList<UrlCacheEntry> entries;
    for (const Line& line : lines)
        if ((line.entry.type & filter) != 0 && matchesPattern(line.entry.sourceUrl, pattern))
            entries.append(line.entry);
    return std::make_unique<SnapshotEnumeration>(entries);
}

bool IndexedUrlCache::entryInfo(const QString& url, UrlCacheEntry* entry)
{
    QList<Line> lines;
    if (!readIndex(&lines))
        return false;
    for (const Line& line : lines) {
        if (line.entry.sourceUrl.compare(url, Qt::CaseInsensitive) == 0) {
            if (entry)
                *entry = line.entry;
            return true;
        }
    }
    return false;
}

bool IndexedUrlCache::deleteEntry(const QString& url)
{
    QList<Line> lines;
    if (!readIndex(&lines))
        return false;
    QStringList files;
    bool found = false;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).entry.sourceUrl.compare(url, Qt::CaseInsensitive) == 0) {
            if (!lines.at(i).entry.localFile.isEmpty())
                files.append(m_machine.nativePath(lines.at(i).entry.localFile));
            lines.removeAt(i);
            found = true;
        }
    }
    if (!found || !writeIndex(lines))
        return false;
    // The local file goes with its entry, but only a file of the cache's own folders: an entry
    // may name any file of the profile. No folder on the way may be a link; a link as the file
    // itself is removed as a link, never its target.
    const QStringList folders = cacheFolders();
    for (const QString& file : std::as_const(files)) {
        if (file.isEmpty())
            continue;
        const bool inCache = std::any_of(folders.cbegin(), folders.cend(), [&](const QString& folder) {
            return isLexicallyInside(folder, file) && QDir::cleanPath(file) != QDir::cleanPath(folder);
        });
        if (inCache)
            removeFileInside(m_machine.folder(), file);
    }
    return true;
}

bool IndexedUrlCache::addEntry(const UrlCacheEntry& entry)
{
    QList<Line> lines;
    readIndex(&lines);
    Line line;
    line.entry = entry;
    const QString profile = m_machine.profileFolder() + QLatin1Char('\\');
    if (entry.localFile.startsWith(profile, Qt::CaseInsensitive))
        line.relativeFile = entry.localFile.mid(profile.size());
    line.entry.localFile = toWindows(line.relativeFile);
    lines.append(line);
    return writeIndex(lines);
}

} // namespace platform
