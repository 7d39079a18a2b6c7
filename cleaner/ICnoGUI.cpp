#include "ICnoGUI.h"

#include "AnsiText.h"
#include "AppContext.h"
#include "AtomicFile.h"
#include "FileHelpers.h"
#include "IniFile.h"
#include "Machine.h"
#include "SafePath.h"
#include "Shell.h"
#include "UrlCache.h"
#include "tarn_REG.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

void ICnoGUI::addTree(const QString& folder, QStringList& list, bool pumpEvents)
{
    if (folder.isEmpty())
        return;
    const QString resolved = platform::findPathCaseInsensitive(folder);
    // A cache folder reached through a link points elsewhere: not ours to empty.
    if (!platform::isInsideWithoutLinks(machineRoot(), resolved) || !QFileInfo(resolved).isDir())
        return;
    QStringList found;
    // The search itself does not enter linked sub-folders; each file is checked on its own.
    FindFilesRecursive(QFileInfo(resolved).absoluteFilePath() + QLatin1Char('/'), QStringLiteral("*.*"),
                       found);
    for (const QString& path : found) {
        if (pumpEvents) {
            pump();
            if (AbortRequested)
                continue;
        }
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isFile())
            continue;
        const QString windows = listablePath(info.absoluteFilePath());
        if (!windows.isEmpty())
            list.append(windows);
    }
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
    if (browser == Opera) {
        const QString profile = FindOperaProfile();
        if (profile.isEmpty())
            return 0;
        const QString base = profile + QLatin1Char('/');
        switch (kind) {
        case TraceKind::Cache:
            addTree(base + QStringLiteral("Cache4"), list, true);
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
            addTree(folder + QStringLiteral("Cache"), list, false);
            if (!local.isEmpty())
                addTree(local + profile.Folder + QStringLiteral("/Cache"), list, false);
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

int ICnoGUI::walkIeEntries(const QString& pattern, quint32 filter, bool deleting)
{
    // A run already stopped takes not even the first entry.
    if (AbortRequested)
        return 0;
    std::unique_ptr<platform::UrlCacheEnumeration> walk = m_urlCache.find(pattern, filter);
    if (!walk)
        return 0;
    int count = 0;
    auto handle = [&](const platform::UrlCacheEntry& entry, bool first) {
        if (!AcceptIeEntry(entry))
            return;
        if (deleting) {
            const int at = FindCheckedIeRow(entry.sourceUrl);
            if (at < 0)
                return;
            if (m_urlCache.deleteEntry(entry.sourceUrl)) {
                ++count;
                ++DeletedCount;
                DeletedBytes += entry.size;
                TargetList->removeRowAt(at);
            }
            if (advanceProgress)
                advanceProgress();
            return;
        }
        if (!first && FindCheckedIeRow(entry.sourceUrl) >= 0)
            return;
        ++count;
        if (TargetList) {
            TraceRow row;
            row.Browser = InternetExplorer;
            row.LocalPath = entry.localFile;
            row.Name = afterLastBackslash(entry.localFile);
            row.Size = qint32(entry.size);
            row.Url = entry.sourceUrl;
            TargetList->append(row);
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
    for (const QString& section : file.sections()) {
        const std::optional<QString> path = file.value(section, QStringLiteral("Path"));
        if (!path)
            continue;
        FirefoxProfile profile;
        profile.Path = *path;
        profile.Name = file.string(section, QStringLiteral("Name"));
        bool numeric = false;
        const int relative = file.string(section, QStringLiteral("IsRelative")).toInt(&numeric);
        if (numeric && relative == 1)
            profile.Path = windowsRoot + profile.Path;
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

int ICnoGUI::AddFileRows(const QStringList& files, TraceListModel& list, TraceBrowser browser)
{
    for (const QString& path : files) {
        TraceRow row;
        row.Browser = browser;
        row.LocalPath = path;
        row.Name = afterLastBackslash(path);
        const QString native = m_context.machine->nativePath(path);
        row.Size = native.isEmpty() ? -1 : qint32(quint32(quint64(GetFileSize64(native))));
        list.append(row);
    }
    return int(files.size());
}

void ICnoGUI::DeleteFileRows(TraceListModel& list)
{
    const QString root = machineRoot();
    for (qsizetype i = 0; i < list.size() && !AbortRequested; ++i) {
        if (!list.isChecked(i) || list.row(i).Browser == InternetExplorer)
            continue;
        TraceRow& row = list.row(i);
        if (showDeleteStatus)
            showDeleteStatus(row.LocalPath);
        if (advanceProgress)
            advanceProgress();
        pump();
        // The folders may have changed since the search: a path the machine no longer names, a
        // way up by "..", or a link anywhere on the way (the file itself included) leaves the
        // row as it is, and so does a file another program holds.
        const QString native = m_context.machine->nativePath(row.LocalPath);
        if (native.isEmpty() || row.LocalPath.split(QLatin1Char('\\')).contains(QStringLiteral("..")) ||
            !platform::isInsideWithoutLinks(root, native) || IsFileLocked(native))
            continue;
        // The move itself opens each folder without following links, so a swap made meanwhile
        // is refused as well.
        if (!platform::moveToRecycleBinInside(root, native) &&
            (QFileInfo::exists(native) || QFileInfo(native).isSymLink()))
            continue;
        ++DeletedCount;
        DeletedBytes += row.Size;
        row.Deleted = true;
    }
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list.row(i).Deleted)
            list.removeRowAt(i);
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

QString KeepListPath(const QString& appDir)
{
    return appDir + QStringLiteral("/SafeCookies.txt");
}

QStringList LoadKeepList(const QString& appDir)
{
    QFile file(platform::findPathCaseInsensitive(KeepListPath(appDir)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = platform::decodeTextFile(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line end after the last site does not make another site.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool SaveKeepList(const QString& appDir, const QStringList& sites, QString* error)
{
    return platform::saveFileAtomically(platform::findPathCaseInsensitive(KeepListPath(appDir)),
                                        platform::encodeAnsiLines(sites), error);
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
