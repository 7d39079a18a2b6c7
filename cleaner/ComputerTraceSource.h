// The traces of the user who started the program on this computer: the cache files of
// Firefox and the Chromium-family browsers (Opera, Chromium, Google Chrome), and the cookie
// and history rows of their SQLite databases. Databases are changed row by row through SQLite
// after a backup, never replaced; a profile a running browser holds is left alone.
#pragma once

#include "BrowserDatabase.h"
#include "BrowserProfiles.h"
#include "TraceSource.h"

#include <QHash>

struct AppContext;
class ICnoGUI;

class ComputerTraceSource : public TraceSource
{
public:
    // `run` holds the state of the run the window shares: the abort flag, the keep list in
    // force, the deletion counters and the hooks.
    ComputerTraceSource(const AppContext& context, ICnoGUI& run);

    BrowserOffer offer(TraceBrowser browser) const override;
    bool keepListCoversAllBrowsers() const override { return true; }
    void BeginSearch() override;
    int ScanTraces(TraceKind kind, TraceBrowser browser) override;
    void AddRows(TraceListModel& cache, TraceListModel& cookies, TraceListModel& history) override;
    void DeleteChecked(TraceListModel* const (&lists)[3], const DeletionChoice& choice,
                       const std::function<void(const std::function<void()>&)>& userAction) override;
    QStringList TakeNotices() override;
    QStringList SkippedBrowsers() const override { return m_skipped; }

    // Whether the keep list in force spares the cookies of the site (the "www." rule included).
    static bool IsKeptSite(const QStringList& keepSites, const QString& site);
    static QString BrowserName(TraceBrowser browser);

private:
    void pump() const;
    QString home() const;
    int profileIndex(const BrowserProfile& profile);
    bool skipRunning(int profile);
    void scanCache(int profile, QList<TraceRow>& rows);
    void scanDatabase(int profile, const QString& path, BrowserDatabaseKind kind, QList<TraceRow>& rows);
    void note(const QString& text);
    void noteDatabase(const QString& path, const DatabaseResult& result);
    void deleteFiles(TraceListModel& list);
    void deleteDatabaseRows(TraceListModel& list);

    const AppContext& m_context;
    ICnoGUI& m_run;
    struct Profile
    {
        BrowserProfile profile;
        bool running = false; // when the search met it
    };
    QList<Profile> m_profiles;             // of the last search; rows point into it
    QHash<QString, int> m_databaseProfile; // database file -> profile
    QList<TraceRow> m_found[3];            // per kind, until the search has run to its end
    QStringList m_notices;
    QStringList m_skipped; // browser names, since the search began
};
