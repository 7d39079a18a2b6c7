/*
 * Finds a browser's traces on this computer, the files of its cache and the rows of its SQLite
 * databases, and deletes those checked in the lists. BeginSearch clears the state; each ScanTraces
 * call finds profiles, records each once in m_profiles with whether the browser runs it, and
 * gathers rows in m_found by kind; AddRows moves them into the three list models. A cache row
 * keeps its profile's index and m_databaseProfile maps each database read to its profile, so
 * DeleteChecked, which relies on the search made by the same object, can ask again whether the
 * browser runs before changing anything. Problems become notices, each text once, handed out by
 * TakeNotices.
 */
#include "ComputerTraceSource.h"

#include "AppContext.h"
#include "CacheWalk.h"
#include "ChangeJournal.h"
#include "FileHelpers.h"
#include "ICnoGUI.h"
#include "Messages.h"
#include "SafePath.h"
#include "Shell.h"
#include "TextHelpers.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <utility>

namespace {

// The low 32 bits, as the lists keep every size.
qint32 size32(qint64 size)
{
    // Casting through unsigned keeps the bits: 5 GiB (0x140000000) becomes 0x40000000, that is 1
    // GiB.
    return qint32(quint32(quint64(size)));
}

QString fill(QString text, const QString& first, const QString& second = QString())
{
    // Every "%1" and "%2" is replaced; with no second value "%2" becomes empty.
    text = ReplaceAllText(text, QStringLiteral("%1"), first);
    return ReplaceAllText(text, QStringLiteral("%2"), second);
}

BrowserDatabaseKind databaseKindOf(TraceRecord record)
{
    // Any other record, the Chromium history ones included, maps to the Chromium history database;
    // callers pass only database records.
    switch (record) {
    case TraceRecord::FirefoxCookie:
        return BrowserDatabaseKind::FirefoxCookies;
    case TraceRecord::FirefoxPage:
        return BrowserDatabaseKind::FirefoxPlaces;
    case TraceRecord::FirefoxFormEntry:
        return BrowserDatabaseKind::FirefoxForms;
    case TraceRecord::ChromiumCookie:
        return BrowserDatabaseKind::ChromiumCookies;
    default:
        return BrowserDatabaseKind::ChromiumHistory;
    }
}

bool isCookie(TraceRecord record)
{
    return record == TraceRecord::FirefoxCookie || record == TraceRecord::ChromiumCookie;
}

} // namespace

ComputerTraceSource::ComputerTraceSource(const AppContext& context, ICnoGUI& run)
    : m_context(context), m_run(run)
{
}

BrowserOffer ComputerTraceSource::offer(TraceBrowser browser) const
{
    // Only Internet Explorer is absent here; every other browser is searched.
    return browser == InternetExplorer ? BrowserOffer::Absent : BrowserOffer::Searched;
}

QString ComputerTraceSource::BrowserName(TraceBrowser browser)
{
    switch (browser) {
    case Firefox:
        return QStringLiteral("Firefox");
    case Opera:
        return QStringLiteral("Opera");
    case Chromium:
        return QStringLiteral("Chromium");
    case GoogleChrome:
        return QStringLiteral("Google Chrome");
    default:
        return QStringLiteral("Internet Explorer");
    }
}

bool ComputerTraceSource::IsKeptSite(const QStringList& keepSites, const QString& site)
{
    const QString trimmed = site.trimmed();
    return ContainsSite(keepSites, trimmed) || ContainsSite(keepSites, QStringLiteral("www.") + trimmed);
}

void ComputerTraceSource::pump() const
{
    if (m_run.processEvents)
        m_run.processEvents();
}

QString ComputerTraceSource::home() const
{
    // Without a launching user's home in the context, the process's own home is used.
    return m_context.launchingUserHome.isEmpty() ? QDir::homePath() : m_context.launchingUserHome;
}

void ComputerTraceSource::note(const QString& text)
{
    // The same text noted again is kept once, however many databases or profiles cause it.
    if (!m_notices.contains(text))
        m_notices.append(text);
}

void ComputerTraceSource::noteDatabase(const QString& path, const DatabaseResult& result)
{
    // A locked database gets only its path; damaged and failed ones also pass the engine's detail
    // as %2.
    switch (result.status) {
    case DatabaseStatus::Ok:
        return;
    case DatabaseStatus::Locked:
        note(fill(msg::MESSAGE_IC_DATABASE_LOCKED, path));
        return;
    case DatabaseStatus::Damaged:
        note(fill(msg::MESSAGE_IC_DATABASE_DAMAGED, path, result.detail));
        return;
    case DatabaseStatus::Failed:
        note(fill(msg::MESSAGE_IC_DATABASE_FAILED, path, result.detail));
        return;
    }
}

QStringList ComputerTraceSource::TakeNotices()
{
    QStringList notices;
    // Swapping leaves the member empty, so each notice is handed out once.
    notices.swap(m_notices);
    return notices;
}

void ComputerTraceSource::BeginSearch()
{
    // Cache rows keep an index into m_profiles and databases map to one, so both start afresh with
    // each search.
    m_profiles.clear();
    m_databaseProfile.clear();
    for (QList<TraceRow>& rows : m_found)
        rows.clear();
    m_notices.clear();
    m_skipped.clear();
}

int ComputerTraceSource::profileIndex(const BrowserProfile& profile)
{
    // A profile is matched by folder and browser, so scanning it again for another kind reuses its
    // entry, and ProfileInUse is asked only the first time in a search.
    for (qsizetype i = 0; i < m_profiles.size(); ++i)
        if (m_profiles.at(i).profile.folder == profile.folder &&
            m_profiles.at(i).profile.browser == profile.browser)
            return int(i);
    Profile entry;
    entry.profile = profile;
    // The browser rewrites its open databases: a profile in use is left for this search.
    entry.running = ProfileInUse(profile);
    m_profiles.append(entry);
    const int index = int(m_profiles.size()) - 1;
    // The note is made only when the entry is created, so a running profile is reported once per
    // search.
    if (entry.running)
        skipRunning(index);
    return index;
}

bool ComputerTraceSource::skipRunning(int index)
{
    // An index out of range notes nothing and returns false.
    if (index < 0 || index >= m_profiles.size())
        return false;
    const BrowserProfile& profile = m_profiles.at(index).profile;
    const QString browser = BrowserName(TraceBrowser(profile.browser));
    // Each browser name appears once in m_skipped, however many of its profiles run.
    if (!m_skipped.contains(browser))
        m_skipped.append(browser);
    note(fill(msg::MESSAGE_IC_BROWSER_RUNNING, BrowserName(TraceBrowser(profile.browser)),
              profile.name.isEmpty() ? profile.folder : profile.name));
    return true;
}

int ComputerTraceSource::ScanTraces(TraceKind kind, TraceBrowser browser)
{
    if (offer(browser) != BrowserOffer::Searched)
        return 0;
    QList<TraceRow>& found = m_found[int(kind)];
    // m_found may already hold rows of other browsers of this kind; only the rows this call adds
    // are counted.
    const qsizetype before = found.size();
    for (const BrowserProfile& profile : FindBrowserProfiles(browser, home())) {
        pump();
        // After an abort the remaining profiles are still passed over, each with events handled,
        // but not read.
        if (m_run.AbortRequested)
            continue;
        const int index = profileIndex(profile);
        if (m_profiles.at(index).running)
            continue;
        const QString folder = profile.folder + QLatin1Char('/');
        switch (kind) {
        case TraceKind::Cache:
            scanCache(index, found);
            break;
        case TraceKind::Cookies:
            if (browser == Firefox) {
                scanDatabase(index, folder + QStringLiteral("cookies.sqlite"),
                             BrowserDatabaseKind::FirefoxCookies, found);
            } else {
                // Newer versions keep the cookies in the profile's "Network" folder.
                const QString network = folder + QStringLiteral("Network/Cookies");
                // The "Network" database is taken when it exists; otherwise the older place is
                // read.
                scanDatabase(index, QFileInfo::exists(network) ? network : folder + QStringLiteral("Cookies"),
                             BrowserDatabaseKind::ChromiumCookies, found);
            }
            break;
        case TraceKind::History:
            if (browser == Firefox) {
                scanDatabase(index, folder + QStringLiteral("places.sqlite"),
                             BrowserDatabaseKind::FirefoxPlaces, found);
                scanDatabase(index, folder + QStringLiteral("formhistory.sqlite"),
                             BrowserDatabaseKind::FirefoxForms, found);
            } else {
                scanDatabase(index, folder + QStringLiteral("History"), BrowserDatabaseKind::ChromiumHistory,
                             found);
            }
            break;
        }
    }
    return int(found.size() - before);
}

void ComputerTraceSource::scanCache(int index, QList<TraceRow>& rows)
{
    const BrowserProfile& profile = m_profiles.at(index).profile;
    const QString root = profile.cacheRoot;
    const QString folder = profile.cacheFolder;
    // The cache folder is the browser's; below it no link is followed, nor is the profile's
    // part of it (named by the profile's data) allowed to be one.
    if (root.isEmpty() || !QFileInfo(root).isDir() || !platform::isInsideWithoutLinks(root, folder))
        return;
    const QFileInfo top(folder);
    if (top.isSymLink() || !top.isDir())
        return;
    // The walk follows no link below the folder, so every file it yields lies inside the root.
    const QString prefix = top.absoluteFilePath() + QLatin1Char('/');
    // The cache root goes in each row's Match; deleteFiles passes it as the folder the move must
    // stay inside.
    const QStringList match = {root}; // one list shared by every row
    cachewalk::walkFiles(
        top.absoluteFilePath(), cachewalk::Order::AsRead,
        [&](const QString& relative, qint64 size) {
            TraceRow row;
            row.Browser = profile.browser;
            // The name is the last part, "entries/AB12" giving "AB12".
            row.Name = relative.mid(relative.lastIndexOf(QLatin1Char('/')) + 1);
            row.LocalPath = prefix + relative;
            row.Size = size32(size);
            // For a cache file RowKey holds the profile's index, not a database key.
            row.RowKey = index;
            row.Match = match;
            rows.append(std::move(row));
        },
        [this] {
            pump();
            // False stops the walk once an abort is asked for; the walk asks every few dozen
            // entries.
            return !m_run.AbortRequested;
        });
}

void ComputerTraceSource::scanDatabase(int index, const QString& path, BrowserDatabaseKind kind,
                                       QList<TraceRow>& rows)
{
    const BrowserProfile& profile = m_profiles.at(index).profile;
    const QFileInfo info(path);
    // A dangling link passes here, so IsSafeDatabaseFile is the one to refuse it.
    if (!info.exists() && !info.isSymLink())
        return;
    // A database reached through a link is not the profile's own: not read, not changed.
    if (!IsSafeDatabaseFile(profile.root, path))
        return;
    QList<DatabaseRow> found;
    const DatabaseResult result = ReadDatabaseRows(profile.root, path, kind, found);
    if (!result.ok()) {
        noteDatabase(path, result);
        return;
    }
    // Only a database read without error is recorded, and deleteDatabaseRows skips any path not
    // found here.
    m_databaseProfile.insert(path, index);
    for (const DatabaseRow& entry : std::as_const(found)) {
        // The keep list spares these browsers' cookies as it does Internet Explorer's.
        if (isCookie(entry.record) && IsKeptSite(m_run.KeepSites, entry.url))
            continue;
        TraceRow row;
        row.Browser = profile.browser;
        row.Name = entry.name;
        row.LocalPath = path;
        row.Url = entry.url;
        // Sizes above qint32's range are clamped, unlike cache sizes, which keep their low bits.
        row.Size = qint32(std::min<qint64>(entry.size, std::numeric_limits<qint32>::max()));
        row.Record = entry.record;
        row.RowKey = entry.key;
        row.Match = entry.match;
        rows.append(row);
    }
}

void ComputerTraceSource::AddRows(TraceListModel& cache, TraceListModel& cookies, TraceListModel& history)
{
    TraceListModel* lists[] = {&cache, &cookies, &history};
    // m_found[k] goes to the k-th list, so the lists must come in the order of TraceKind's values;
    // exchange leaves m_found empty.
    for (int k = 0; k < 3; ++k)
        lists[k]->appendRows(std::exchange(m_found[k], {}));
}

void ComputerTraceSource::DeleteChecked(TraceListModel* const (&lists)[3], const DeletionChoice&,
                                        const std::function<void(const std::function<void()>&)>&)
{
    // Notices left from the search are dropped; only this deletion's remain.
    m_notices.clear();
    // One backup holds every database this run changes, so one restore undoes the run.
    ChangeSession session(m_context.journal, msg::MESSAGE_BACKUP_CLEANER);
    for (TraceListModel* list : lists) {
        if (m_run.AbortRequested)
            break;
        // Files and database rows of one list are deleted first, then every row marked Deleted
        // leaves the list.
        deleteFiles(*list);
        deleteDatabaseRows(*list);
        list->removeDeletedRows();
    }
}

void ComputerTraceSource::deleteFiles(TraceListModel& list)
{
    // One recycle-bin run serves every file of this list.
    platform::RecycleBinRun trash;
    for (qsizetype i = 0; i < list.size() && !m_run.AbortRequested; ++i) {
        TraceRow& row = list.row(i);
        // Only checked cache files are taken here: database records and Internet Explorer rows are
        // handled elsewhere.
        if (!list.isChecked(i) || row.Browser == InternetExplorer || row.Record != TraceRecord::None)
            continue;
        if (m_run.showDeleteStatus)
            m_run.showDeleteStatus(row.LocalPath);
        if (m_run.advanceProgress)
            m_run.advanceProgress();
        pump();
        const int index = int(row.RowKey);
        // A row whose index no longer names a profile of this search, or that has no cache root,
        // is passed over and not counted.
        if (index < 0 || index >= m_profiles.size() || row.Match.isEmpty())
            continue;
        // The browser may have started since the search, so it is asked again for each file.
        if (ProfileInUse(m_profiles.at(index).profile)) {
            skipRunning(index);
            continue;
        }
        // A link anywhere below the cache folder (put there since the search) leaves the row,
        // and so does a file another program holds.
        // The move opens each folder from the root down without following a link and probes the
        // file's locks through them.
        using Outcome = platform::RecycleBinRun::Outcome;
        const Outcome outcome = trash.moveInsideUnlessHeld(row.Match.first(), row.LocalPath);
        // A row counts as deleted when moved, or when the move failed yet nothing, not even a
        // link, is left at its path; any other outcome keeps it.
        if (outcome != Outcome::Moved && (outcome != Outcome::Failed || QFileInfo::exists(row.LocalPath) ||
                                          QFileInfo(row.LocalPath).isSymLink()))
            continue;
        ++m_run.DeletedCount;
        m_run.DeletedBytes += row.Size;
        row.Deleted = true;
    }
}

void ComputerTraceSource::deleteDatabaseRows(TraceListModel& list)
{
    // The checked rows of each database, in list order, go in one transaction.
    QStringList databases;
    // Rows are grouped by database; databases keeps the paths in the order first seen, which QHash
    // does not.
    QHash<QString, QList<qsizetype>> rowsOf;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const TraceRow& row = list.row(i);
        if (!list.isChecked(i) || row.Record == TraceRecord::None)
            continue;
        if (!rowsOf.contains(row.LocalPath))
            databases.append(row.LocalPath);
        rowsOf[row.LocalPath].append(i);
    }
    for (const QString& path : std::as_const(databases)) {
        if (m_run.AbortRequested)
            break;
        const QList<qsizetype>& indexes = rowsOf[path];
        if (m_run.showDeleteStatus)
            m_run.showDeleteStatus(path);
        pump();
        // A database not read in this search is passed over; progress still advances once per row
        // so the count matches the checked rows.
        const int index = m_databaseProfile.value(path, -1);
        if (index < 0) {
            for (int k = 0; k < indexes.size(); ++k)
                if (m_run.advanceProgress)
                    m_run.advanceProgress();
            continue;
        }
        const BrowserProfile& profile = m_profiles.at(index).profile;
        // As with files, a browser started since the search leaves its databases unchanged.
        if (ProfileInUse(profile)) {
            skipRunning(index);
            for (int k = 0; k < indexes.size(); ++k)
                if (m_run.advanceProgress)
                    m_run.advanceProgress();
            continue;
        }
        QList<DatabaseRow> batch;
        QList<qsizetype> batchRows;
        for (qsizetype i : indexes) {
            const TraceRow& row = list.row(i);
            // A site taken into the keep list since the search keeps its cookies.
            if (isCookie(row.Record) && IsKeptSite(m_run.KeepSites, row.Url)) {
                if (m_run.advanceProgress)
                    m_run.advanceProgress();
                continue;
            }
            DatabaseRow entry;
            entry.record = row.Record;
            entry.key = row.RowKey;
            entry.match = row.Match;
            entry.url = row.Url;
            batch.append(entry);
            batchRows.append(i);
        }
        // When every row was kept, the database is not backed up or opened.
        if (batch.isEmpty())
            continue;
        DeletionHooks hooks;
        ChangeJournal* journal = m_context.journal;
        // The hook holds the journal pointer, read once for all databases of the list.
        hooks.backup = [journal](const QString& file, QString* error) {
            // No deletion on this computer without a backup to undo it.
            if (!journal) {
                if (error)
                    *error = QStringLiteral("no backup");
                return false;
            }
            return journal->backupFile(file, error);
        };
        // Events are handled before each row so an abort asked for meanwhile is seen.
        hooks.aborted = [this] {
            pump();
            return m_run.AbortRequested;
        };
        hooks.step = [this](const DatabaseRow& row) {
            if (m_run.showDeleteStatus)
                m_run.showDeleteStatus(row.url);
            if (m_run.advanceProgress)
                m_run.advanceProgress();
        };
        // Every row of one path came from one read of one kind of database, so the first row's
        // record gives the kind for all.
        const DatabaseResult result =
            DeleteDatabaseRows(profile.root, path, databaseKindOf(batch.first().record), batch, hooks);
        // On any error nothing in the database changed, so no row is marked and the next database
        // is tried.
        if (!result.ok()) {
            noteDatabase(path, result);
            continue;
        }
        // batchRows runs beside batch, leading each deleted entry back to its row in the list.
        for (qsizetype k = 0; k < batch.size(); ++k) {
            if (!batch.at(k).deleted)
                continue;
            TraceRow& row = list.row(batchRows.at(k));
            ++m_run.DeletedCount;
            m_run.DeletedBytes += row.Size;
            row.Deleted = true;
        }
    }
}
