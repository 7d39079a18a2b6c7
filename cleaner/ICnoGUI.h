// Finding and deleting the traces of Internet Explorer, Firefox and Opera, and the keep list
// of cookie sites. Knows nothing of the cleaner window beyond the three row lists and the
// hooks it is handed (pending events, progress, status).
#pragma once

#include "TraceListModel.h"

#include <QStringList>
#include <functional>

struct AppContext;
namespace platform {
class UrlCache;
struct UrlCacheEntry;
} // namespace platform

struct FirefoxProfile
{
    QString Name;
    QString Path;
    QString Folder;
};

class ICnoGUI
{
public:
    ICnoGUI(const AppContext& context, platform::UrlCache& urlCache);

    // Shared state of one cleaner window.
    QList<FirefoxProfile> FirefoxProfiles;
    QStringList OperaCacheFiles, OperaCookieFiles, OperaHistoryFiles;
    QStringList FirefoxCacheFiles, FirefoxCookieFiles, FirefoxHistoryFiles;
    // The size of each cache file as the search met it, beside the list of its files.
    QList<qint64> OperaCacheSizes, FirefoxCacheSizes;
    QStringList KeepSites;
    TraceListModel* TargetList = nullptr;
    bool AbortRequested = false;
    qint32 FoundCount = 0;
    qint32 DeletedCount = 0;
    qint64 DeletedBytes = 0;
    qint32 ToDelete = 0;

    // Hooks of the window: let it process pending events; advance the deletion progress; show
    // the path being deleted. Whether Firefox runs (the process list unless a test says).
    std::function<void()> processEvents;
    std::function<void()> advanceProgress;
    std::function<void(const QString&)> showDeleteStatus;
    std::function<bool()> firefoxRunning;

    int ScanTraces(TraceKind kind, TraceBrowser browser);
    int EnumerateIeEntries(const QString& pattern, quint32 filter);
    bool AcceptIeEntry(const platform::UrlCacheEntry& entry);
    int FindCheckedIeRow(const QString& url) const; // row index or -1
    int CountTypedUrls();
    QString FindOperaProfile() const; // native folder or empty
    void FindFirefoxProfiles();
    bool IsFirefoxRunning() const;
    // `sizes`, when given and as long as `files`, holds the sizes the search met; else each file
    // is looked up again.
    int AddFileRows(const QStringList& files, TraceListModel& list, TraceBrowser browser,
                    const QList<qint64>* sizes = nullptr);
    void ClearFileLists();

    int DeleteIeEntries(const QString& pattern, quint32 filter);
    int DeleteTypedUrls();
    void DeleteFileRows(TraceListModel& list);

private:
    QString appData() const;
    QString localAppData() const;
    QString firefoxRoot() const;
    QStringList& fileList(TraceKind kind, TraceBrowser browser);
    // Adds a file when it is a real file reached without any symbolic link from the machine
    // folder down.
    void addIfFile(const QString& path, QStringList& list) const;
    // Adds every file of the folder tree, with its size; the folder must be reached without
    // links too.
    void addTree(const QString& folder, QStringList& list, QList<qint64>& sizes);
    void pump() const;
    int walkIeEntries(const QString& pattern, quint32 filter, bool deleting);
    // The root that no scan or deletion leaves and below which no link is followed.
    QString machineRoot() const;
    // The Windows path a row keeps for a found file; empty when that path would not lead back
    // to the same file.
    QString listablePath(const QString& nativePath) const;

    const AppContext& m_context;
    platform::UrlCache& m_urlCache;
};

// The site part of a cookie entry's URL, as the keep list names it: after the first "@", one
// trailing "\" and one trailing "/" dropped.
QString CookieSiteOfUrl(const QString& url);

// The keep list file "SafeCookies.txt" is the user's: in $XDG_CONFIG_HOME/linkpace, never in
// the program folder appDir, which an installed program cannot write.
QString KeepListPath(const QString& appDir);
// The user's list; while the user has none, the list an older version kept in appDir is read
// and taken over into the user's file, once.
QStringList LoadKeepList(const QString& appDir);
// ANSI, CR LF after every line, no byte-order mark; replaced atomically. False on failure.
bool SaveKeepList(const QString& appDir, const QStringList& sites, QString* error = nullptr);
// Appends the trimmed text unless empty or already held (compared without regard to case).
bool AddKeepSite(QStringList& sites, const QString& text);
bool ContainsSite(const QStringList& sites, const QString& site);
// Takes the sites of the selected, checked cookie rows with a URL into the keep list and
// unchecks the cookie rows it now spares. Returns whether the keep list grew.
bool KeepSitesOfRows(TraceListModel& cookies, const QList<int>& selectedRows, QStringList& sites);
