#include "ICnoGUI.h"

#include "AnsiText.h"
#include "AppContext.h"
#include "AtomicFile.h"
#include "CacheWalk.h"
#include "DataFile.h"
#include "FileHelpers.h"
#include "FirefoxProfilesIni.h"
#include "IniFile.h"
#include "Machine.h"
#include "SafePath.h"
#include "Shell.h"
#include "UrlCache.h"
#include "tarn_REG.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

using platform::RegRoot;

namespace {

const QString kTypedUrlsKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\TypedURLs");

QString asciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

QString afterLastBackslash(const QString& path)
{
    const int at = path.lastIndexOf(QLatin1Char('\\'));
    return at < 0 ? path : path.mid(at + 1);
}

// A Firefox profile folder name taken from profiles.ini names one folder under "Profiles".
bool isPlainFolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}

} // namespace

ICnoGUI::ICnoGUI(const AppContext& context, platform::UrlCache& urlCache)
    : m_context(context), m_urlCache(urlCache)
{
}

void ICnoGUI::pump() const
{
    if (processEvents)
        processEvents();
}

QString ICnoGUI::appData() const
{
    return GetSpecialFolderPath(*m_context.machine, platform::CSIDL_APPDATA);
}

QString ICnoGUI::localAppData() const
{
    return GetSpecialFolderPath(*m_context.machine, platform::CSIDL_LOCAL_APPDATA);
}

QString ICnoGUI::machineRoot() const
{
    return m_context.machine->folder();
}

QString ICnoGUI::listablePath(const QString& nativePath) const
{
    // A "\" is a separator in a Windows path but may stand in a name here: a cache file named
    // "..\..\srv\x" would make its row name another file, so such a file is not listed.
    if (!platform::isLexicallyInside(machineRoot(), nativePath) ||
        nativePath.mid(machineRoot().size()).contains(QLatin1Char('\\')))
        return {};
    const QString windows = m_context.machine->windowsPath(nativePath);
    if (windows.isEmpty() || windows.split(QLatin1Char('\\')).contains(QStringLiteral("..")))
        return {};
    return windows;
}

QStringList& ICnoGUI::fileList(TraceKind kind, TraceBrowser browser)
{
    const bool opera = browser == Opera;
    switch (kind) {
    case TraceKind::Cache:
        return opera ? OperaCacheFiles : FirefoxCacheFiles;
    case TraceKind::Cookies:
        return opera ? OperaCookieFiles : FirefoxCookieFiles;
    default:
        return opera ? OperaHistoryFiles : FirefoxHistoryFiles;
    }
}

void ICnoGUI::ClearFileLists()
{
    for (QStringList* list : {&OperaCacheFiles, &OperaCookieFiles, &OperaHistoryFiles, &FirefoxCacheFiles,
                              &FirefoxCookieFiles, &FirefoxHistoryFiles})
        list->clear();
    OperaCacheSizes.clear();
    FirefoxCacheSizes.clear();
}

void ICnoGUI::addIfFile(const QString& path, QStringList& list) const
{
    if (path.isEmpty())
        return;
    const QString resolved = platform::findPathCaseInsensitive(path);
    // Every folder on the way counts, not only the file: a linked profile folder leads elsewhere.
    if (!platform::isInsideWithoutLinks(machineRoot(), resolved) || !QFileInfo(resolved).isFile())
        return;
    const QString windows = listablePath(QFileInfo(resolved).absoluteFilePath());
    if (!windows.isEmpty())
        list.append(windows);
}

void ICnoGUI::addTree(const QString& folder, QStringList& list, QList<qint64>& sizes)
{
    if (folder.isEmpty())
        return;
    const QString resolved = platform::findPathCaseInsensitive(folder);
    // A cache folder reached through a link points elsewhere: not ours to empty.
    if (!platform::isInsideWithoutLinks(machineRoot(), resolved) || !QFileInfo(resolved).isDir())
        return;
    const QString top = QFileInfo(resolved).absoluteFilePath();
    // Below the folder the walk itself follows no link, and a path it yields names one file
    // exactly: its Windows spelling is the folder's with the names the walk went through.
    QString windowsTop = listablePath(top);
    if (windowsTop.isEmpty())
        return;
    if (!windowsTop.endsWith(QLatin1Char('\\')))
        windowsTop += QLatin1Char('\\');
    cachewalk::walkFiles(
        top, cachewalk::Order::SortedFilesFirst,
        [&](const QString& relative, qint64 size) {
            // A "\\" in a name would make the row's Windows path name another file.
            if (relative.contains(QLatin1Char('\\')))
                return;
            list.append(windowsTop + QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')));
            // A name with wildcards has its size looked up as any file of the lists is.
            sizes.append(relative.contains(QLatin1Char('*')) || relative.contains(QLatin1Char('?')) ? -2
                                                                                                    : size);
        },
        [this] {
            pump();
            return !AbortRequested;
        });
}

int ICnoGUI::ScanTraces(TraceKind kind, TraceBrowser browser)
{
    if (browser == InternetExplorer) {
        switch (kind) {
        case TraceKind::Cache:
            return EnumerateIeEntries(QString(), platform::NORMAL_CACHE_ENTRY);
        case TraceKind::Cookies:
            return EnumerateIeEntries(QStringLiteral("cookie:"),
                                      platform::COOKIE_CACHE_ENTRY | platform::NORMAL_CACHE_ENTRY);
        case TraceKind::History:
            return EnumerateIeEntries(QStringLiteral("visited:"),
                                      platform::URLHISTORY_CACHE_ENTRY | platform::NORMAL_CACHE_ENTRY) +
                   CountTypedUrls();
        }
        return 0;
    }

    QStringList& list = fileList(kind, browser);
    list.clear();
    QList<qint64>& sizes = browser == Opera ? OperaCacheSizes : FirefoxCacheSizes;
    if (kind == TraceKind::Cache)
        sizes.clear();
    if (browser == Opera) {
        const QString profile = FindOperaProfile();
        if (profile.isEmpty())
            return 0;
        const QString base = profile + QLatin1Char('/');
        switch (kind) {
        case TraceKind::Cache:
            addTree(base + QStringLiteral("Cache4"), list, sizes);
            break;
        case TraceKind::Cookies:
            addIfFile(base + QStringLiteral("cookies4.dat"), list);
            break;
        case TraceKind::History:
            for (const char* name : {"vlink4.dat", "opera.dir", "global.dat", "viewers.dat"})
                addIfFile(base + QLatin1String(name), list);
            break;
        }
        return int(list.size());
    }

    if (IsFirefoxRunning())
        return 0;
    FindFirefoxProfiles();
    if (FirefoxProfiles.isEmpty())
        return 0;
    // A special folder the machine refuses to name gives no folder at all, not the system's root.
    const QString appDataFolder = appData();
    const QString localFolder = localAppData();
    const QString roaming =
        appDataFolder.isEmpty() ? QString() : appDataFolder + QStringLiteral("/Mozilla/Firefox/Profiles/");
    const QString local =
        localFolder.isEmpty() ? QString() : localFolder + QStringLiteral("/Mozilla/Firefox/Profiles/");
    for (const FirefoxProfile& profile : std::as_const(FirefoxProfiles)) {
        pump();
        if (AbortRequested || !isPlainFolderName(profile.Folder) || roaming.isEmpty())
            continue;
        const QString folder = roaming + profile.Folder + QLatin1Char('/');
        switch (kind) {
        case TraceKind::Cache:
            addTree(folder + QStringLiteral("Cache"), list, sizes);
            if (!local.isEmpty())
                addTree(local + profile.Folder + QStringLiteral("/Cache"), list, sizes);
            break;
        case TraceKind::Cookies:
            addIfFile(folder + QStringLiteral("Cookies.txt"), list);
            addIfFile(folder + QStringLiteral("Cookies.sqlite"), list);
            break;
        case TraceKind::History:
            for (const char* name :
                 {"history.dat", "history.sqlite", "formhistory.dat", "formhistory.sqlite"})
                addIfFile(folder + QLatin1String(name), list);
            break;
        }
    }
    return int(list.size());
}

int ICnoGUI::EnumerateIeEntries(const QString& pattern, quint32 filter)
{
    return walkIeEntries(pattern, filter, false);
}

int ICnoGUI::DeleteIeEntries(const QString& pattern, quint32 filter)
{
    return walkIeEntries(pattern, filter, true);
}

namespace {

// The rows of Internet Explorer by their URL in capitals, as FindCheckedIeRow compares them:
// the first checked row of a URL is found without reading the whole list. Rows found so far
// in a search wait beside the list and rows deleted stay in it, marked, until the walk ends,
// so the row numbers the index holds stay valid throughout.
class IeRowIndex
{
public:
    explicit IeRowIndex(TraceListModel* list) : m_list(list)
    {
        if (!m_list)
            return;
        m_rows.reserve(m_list->size());
        for (qsizetype i = 0; i < m_list->size(); ++i)
            if (m_list->row(i).Browser == InternetExplorer)
                m_rows[asciiUpper(m_list->row(i).Url)].append(i);
    }

    // The first checked row of the URL in the list, or -1.
    qsizetype find(const QString& url) const
    {
        const auto it = m_rows.constFind(asciiUpper(url));
        if (it == m_rows.cend())
            return -1;
        for (const qsizetype at : *it) {
            if (at >= m_list->size())
                return at; // found in this search, not yet in the list: checked
            if (m_list->isChecked(at) && !m_list->row(at).Deleted)
                return at;
        }
        return -1;
    }

    // A row of this search, to be appended when the walk ends.
    void add(TraceRow&& row)
    {
        m_rows[asciiUpper(row.Url)].append(m_list->size() + m_found.size());
        m_found.append(std::move(row));
    }

    // A row deleted: it leaves the list when the walk ends.
    void remove(qsizetype at)
    {
        m_list->row(at).Deleted = true;
        QList<qsizetype>& rows = m_rows[asciiUpper(m_list->row(at).Url)];
        rows.removeOne(at);
        m_removed = true;
    }

    // The list as the walk leaves it.
    void finish()
    {
        if (!m_list)
            return;
        if (m_removed)
            m_list->removeDeletedRows();
        m_list->appendRows(std::move(m_found));
    }

private:
    TraceListModel* m_list;
    QHash<QString, QList<qsizetype>> m_rows;
    QList<TraceRow> m_found;
    bool m_removed = false;
};

} // namespace

int ICnoGUI::walkIeEntries(const QString& pattern, quint32 filter, bool deleting)
{
    // A run already stopped takes not even the first entry.
    if (AbortRequested)
        return 0;
    std::unique_ptr<platform::UrlCacheEnumeration> walk = m_urlCache.find(pattern, filter);
    if (!walk)
        return 0;
    IeRowIndex rows(TargetList);
    int count = 0;
    auto handle = [&](const platform::UrlCacheEntry& entry, bool first) {
        if (!AcceptIeEntry(entry))
            return;
        if (deleting) {
            const qsizetype at = TargetList ? rows.find(entry.sourceUrl) : -1;
            if (at < 0)
                return;
            if (m_urlCache.deleteEntry(entry.sourceUrl)) {
                ++count;
                ++DeletedCount;
                DeletedBytes += entry.size;
                rows.remove(at);
            }
            if (advanceProgress)
                advanceProgress();
            return;
        }
        if (!first && TargetList && rows.find(entry.sourceUrl) >= 0)
            return;
        ++count;
        if (TargetList) {
            TraceRow row;
            row.Browser = InternetExplorer;
            row.LocalPath = entry.localFile;
            row.Name = afterLastBackslash(entry.localFile);
            row.Size = qint32(entry.size);
            row.Url = entry.sourceUrl;
            rows.add(std::move(row));
        }
    };

    platform::UrlCacheEntry entry;
    int error = 0;
    if (!walk->next(entry, &error))
        return 0;
    handle(entry, true);
    // A cache that keeps failing is given up rather than polled for ever.
    int failures = 0;
    while (!AbortRequested) {
        if (!walk->next(entry, &error)) {
            if (error == platform::ERROR_NO_MORE_ITEMS || ++failures > 1000)
                break;
            continue;
        }
        failures = 0;
        handle(entry, false);
    }
    rows.finish();
    return count;
}

bool ICnoGUI::AcceptIeEntry(const platform::UrlCacheEntry& entry)
{
    pump();
    bool result = false;
    if (entry.type & platform::NORMAL_CACHE_ENTRY)
        result = m_urlCache.entryInfo(entry.sourceUrl, nullptr);
    if (entry.type & platform::COOKIE_CACHE_ENTRY) {
        QString site = entry.sourceUrl.mid(entry.sourceUrl.lastIndexOf(QLatin1Char('@')) + 1);
        if (site.endsWith(QLatin1Char('/')))
            site.chop(1);
        site = platform::localeUpper(site.trimmed());
        if (ContainsSite(KeepSites, site) || ContainsSite(KeepSites, QStringLiteral("WWW.") + site))
            result = false;
    }
    return result;
}

int ICnoGUI::FindCheckedIeRow(const QString& url) const
{
    if (!TargetList)
        return -1;
    const QString wanted = asciiUpper(url);
    for (qsizetype i = 0; i < TargetList->size(); ++i) {
        if (TargetList->isChecked(i) && TargetList->row(i).Browser == InternetExplorer &&
            asciiUpper(TargetList->row(i).Url) == wanted)
            return int(i);
    }
    return -1;
}

int ICnoGUI::CountTypedUrls()
{
    RegRoot root = RegRoot::CurrentUser;
    QString key = kTypedUrlsKey;
    tarn_REG::RedirectUserKey(m_context.LaunchingUserSid, root, key);
    QStringList names;
    tarn_REG::ListRegValueNames(*m_context.registry, root, key, names);
    return int(names.size());
}

int ICnoGUI::DeleteTypedUrls()
{
    RegRoot root = RegRoot::CurrentUser;
    QString key = kTypedUrlsKey;
    tarn_REG::RedirectUserKey(m_context.LaunchingUserSid, root, key);
    QStringList names;
    tarn_REG::ListRegValueNames(*m_context.registry, root, key, names);
    int count = 0;
    for (const QString& name : std::as_const(names)) {
        if (AbortRequested)
            break;
        tarn_REG::DeleteRegValue(*m_context.registry, root, key, name);
        if (!tarn_REG::RegValueExists(*m_context.registry, root, key, name))
            ++count;
        if (advanceProgress)
            advanceProgress();
    }
    return count;
}

QString ICnoGUI::FindOperaProfile() const
{
    const QString appDataFolder = appData();
    if (appDataFolder.isEmpty())
        return {};
    const QString base = appDataFolder + QLatin1Char('/');
    // A linked "Opera75" (or any linked folder above the profile) is no profile of this machine.
    for (const char* sub : {"Opera/Opera75/profile", "Opera/Opera7/profile", "Opera/Opera/profile"}) {
        const QString path = platform::findPathCaseInsensitive(base + QLatin1String(sub));
        if (platform::isInsideWithoutLinks(machineRoot(), path) && QFileInfo(path).isDir())
            return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

QString ICnoGUI::firefoxRoot() const
{
    const QString appDataFolder = appData();
    if (appDataFolder.isEmpty())
        return {};
    return platform::findPathCaseInsensitive(appDataFolder + QStringLiteral("/Mozilla/FireFox"));
}

void ICnoGUI::FindFirefoxProfiles()
{
    FirefoxProfiles.clear();
    const QString root = firefoxRoot();
    if (root.isEmpty())
        return;
    const QString ini = platform::findPathCaseInsensitive(root + QStringLiteral("/profiles.ini"));
    if (!platform::isInsideWithoutLinks(machineRoot(), ini) || !QFileInfo(root).isDir() ||
        !QFileInfo(ini).isFile())
        return;
    platform::IniFile file;
    if (!file.load(ini))
        return;
    const QString windowsRoot = m_context.machine->windowsPath(root) + QLatin1Char('\\');
    for (const firefox::IniProfile& entry : firefox::ParseProfilesIni(file).profiles) {
        FirefoxProfile profile;
        profile.Name = entry.name;
        profile.Path = entry.relative ? windowsRoot + entry.path : entry.path;
        profile.Path = profile.Path.replace(QLatin1Char('/'), QLatin1Char('\\')).trimmed();
        if (profile.Path.contains(QLatin1Char('\\')))
            profile.Folder = afterLastBackslash(profile.Path);
        FirefoxProfiles.append(profile);
    }
}

bool ICnoGUI::IsFirefoxRunning() const
{
    if (firefoxRunning)
        return firefoxRunning();
    return platform::isProcessRunning(QStringLiteral("firefox.exe"));
}

int ICnoGUI::AddFileRows(const QStringList& files, TraceListModel& list, TraceBrowser browser,
                         const QList<qint64>* sizes)
{
    const bool sized = sizes && sizes->size() == files.size();
    QList<TraceRow> rows;
    rows.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A search of a large cache ends here with many rows: the window answers meanwhile.
        if (i % 2048 == 2047)
            pump();
        const QString& path = files.at(i);
        TraceRow row;
        row.Browser = browser;
        row.LocalPath = path;
        row.Name = afterLastBackslash(path);
        qint64 size = sized ? sizes->at(i) : -2;
        if (size == -2) {
            const QString native = m_context.machine->nativePath(path);
            size = native.isEmpty() ? -1 : GetFileSize64(native);
            if (native.isEmpty()) {
                row.Size = -1;
                rows.append(std::move(row));
                continue;
            }
        }
        row.Size = qint32(quint32(quint64(size)));
        rows.append(std::move(row));
    }
    list.appendRows(std::move(rows));
    return int(files.size());
}

void ICnoGUI::DeleteFileRows(TraceListModel& list)
{
    const QString root = machineRoot();
    platform::RecycleBinRun trash;
    for (qsizetype i = 0; i < list.size() && !AbortRequested; ++i) {
        if (!list.isChecked(i) || list.row(i).Browser == InternetExplorer)
            continue;
        TraceRow& row = list.row(i);
        if (showDeleteStatus)
            showDeleteStatus(row.LocalPath);
        if (advanceProgress)
            advanceProgress();
        pump();
        // A row mostly names its file exactly as it lies: the move then opens each folder from
        // the root down without following a link and probes the file's locks through them,
        // which shows all that the checks below show. Any other answer than "not there" stands.
        const QString direct = platform::exactNativePath(root, row.LocalPath);
        if (!direct.isEmpty()) {
            using Outcome = platform::RecycleBinRun::Outcome;
            const Outcome outcome = trash.moveInsideUnlessHeld(root, direct);
            if (outcome != Outcome::NotReached) {
                if (outcome != Outcome::Moved && (outcome != Outcome::Failed || QFileInfo::exists(direct) ||
                                                  QFileInfo(direct).isSymLink()))
                    continue;
                ++DeletedCount;
                DeletedBytes += row.Size;
                row.Deleted = true;
                continue;
            }
        }
        // The folders may have changed since the search: a path the machine no longer names, a
        // way up by "..", or a link anywhere on the way (the file itself included) leaves the
        // row as it is, and so does a file another program holds.
        const QString native = m_context.machine->nativePath(row.LocalPath);
        if (native.isEmpty() || row.LocalPath.split(QLatin1Char('\\')).contains(QStringLiteral("..")) ||
            !platform::isInsideWithoutLinks(root, native) || IsFileLocked(native))
            continue;
        // The move itself opens each folder without following links, so a swap made meanwhile
        // is refused as well.
        if (!trash.moveInside(root, native) && (QFileInfo::exists(native) || QFileInfo(native).isSymLink()))
            continue;
        ++DeletedCount;
        DeletedBytes += row.Size;
        row.Deleted = true;
    }
    list.removeDeletedRows();
}

QString CookieSiteOfUrl(const QString& url)
{
    QString site = url;
    const int at = site.indexOf(QLatin1Char('@'));
    if (at >= 0)
        site = site.mid(at + 1);
    if (site.endsWith(QLatin1Char('\\')))
        site.chop(1);
    if (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

namespace {

const QString kKeepListName = QStringLiteral("SafeCookies.txt");

// The list as a file holds it; nothing for a missing file, a link or anything but a file.
std::optional<QStringList> readKeepList(const QString& path)
{
    const std::optional<QByteArray> bytes = platform::readDataFile(path, platform::datalimit::kSettingsFile);
    if (!bytes)
        return std::nullopt;
    QString text = platform::decodeTextFile(*bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line end after the last site does not make another site.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString KeepListPath(const QString&)
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return QDir(configHome).filePath(QStringLiteral("linkpace/") + kKeepListName);
}

QStringList LoadKeepList(const QString& appDir)
{
    const QString own = KeepListPath(appDir);
    if (std::optional<QStringList> sites = readKeepList(own))
        return *sites;
    QFileInfo ownInfo(own);
    if (ownInfo.exists() || ownInfo.isSymLink())
        return {};
    // An older version kept the list beside the program; its sites stay spared, and from now on
    // the user's own file holds them.
    const std::optional<QStringList> older =
        readKeepList(platform::findPathCaseInsensitive(appDir + QLatin1Char('/') + kKeepListName));
    if (!older)
        return {};
    SaveKeepList(appDir, *older);
    return *older;
}

bool SaveKeepList(const QString& appDir, const QStringList& sites, QString* error)
{
    const QString path = KeepListPath(appDir);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return platform::saveFileAtomically(path, platform::encodeAnsiLines(sites), error);
}

bool ContainsSite(const QStringList& sites, const QString& site)
{
    return sites.contains(site, Qt::CaseInsensitive);
}

bool AddKeepSite(QStringList& sites, const QString& text)
{
    const QString site = text.trimmed();
    if (site.isEmpty() || ContainsSite(sites, site))
        return false;
    sites.append(site);
    return true;
}

bool KeepSitesOfRows(TraceListModel& cookies, const QList<int>& selectedRows, QStringList& sites)
{
    const qsizetype before = sites.size();
    QString last;
    QList<int> rows = selectedRows;
    std::sort(rows.begin(), rows.end());
    for (int i : rows) {
        if (i < 0 || i >= cookies.size() || !cookies.isChecked(i) || cookies.row(i).Url.isEmpty())
            continue;
        const QString site = CookieSiteOfUrl(cookies.row(i).Url);
        if (!ContainsSite(sites, site))
            sites.append(site);
        last = site;
    }
    if (sites.size() == before || cookies.isEmpty())
        return false;
    for (qsizetype i = 0; i < cookies.size(); ++i) {
        const QString& url = cookies.row(i).Url;
        if (!cookies.isChecked(i) || url.isEmpty())
            continue;
        const QString own = CookieSiteOfUrl(url);
        if ((!last.isEmpty() && url.contains(last)) || ContainsSite(sites, own) ||
            ContainsSite(sites, QStringLiteral("www.") + own))
            cookies.setChecked(i, false);
    }
    return true;
}
