/*
 * Adapts ICnoGUI to the TraceSource interface for the three browsers it searches. Scans pass
 * through to ICnoGUI, and a running Firefox is recorded as skipped. The found file lists become
 * rows of the cache, cookie and history lists. Deletion walks Internet Explorer's URL cache phase
 * by phase, then removes the file rows of all three lists. DeleteIeEntries takes no list, so each
 * phase sets TargetList first.
 */
#include "MachineTraceSource.h"

#include "UrlCache.h"

// Only the three browsers ICnoGUI knows are searched; any other browser is hidden.
BrowserOffer MachineTraceSource::offer(TraceBrowser browser) const
{
    switch (browser) {
    case InternetExplorer:
    case Firefox:
    case Opera:
        return BrowserOffer::Searched;
    default:
        return BrowserOffer::Hidden;
    }
}

// Records Firefox as skipped at most once per search, since BeginSearch clears m_skipped and each
// kind scanned calls here again; the scan itself is left to ICnoGUI.
int MachineTraceSource::ScanTraces(TraceKind kind, TraceBrowser browser)
{
    // The search leaves a running Firefox out whole.
    if (browser == Firefox && m_logic.IsFirefoxRunning() && !m_skipped.contains(QStringLiteral("Firefox")))
        m_skipped.append(QStringLiteral("Firefox"));
    return m_logic.ScanTraces(kind, browser);
}

void MachineTraceSource::AddRows(TraceListModel& cache, TraceListModel& cookies, TraceListModel& history)
{
    // Cache files carry the sizes the search met; cookie and history files are sized again by
    // AddFileRows.
    m_logic.AddFileRows(m_logic.FirefoxCacheFiles, cache, Firefox, &m_logic.FirefoxCacheSizes);
    m_logic.AddFileRows(m_logic.OperaCacheFiles, cache, Opera, &m_logic.OperaCacheSizes);
    m_logic.AddFileRows(m_logic.FirefoxCookieFiles, cookies, Firefox);
    m_logic.AddFileRows(m_logic.OperaCookieFiles, cookies, Opera);
    m_logic.AddFileRows(m_logic.FirefoxHistoryFiles, history, Firefox);
    m_logic.AddFileRows(m_logic.OperaHistoryFiles, history, Opera);
}

// lists holds the cache, cookie and history lists in that order, matching the three IE phases
// below.
void MachineTraceSource::DeleteChecked(TraceListModel* const (&lists)[3], const DeletionChoice& choice,
                                       const std::function<void(const std::function<void()>&)>& userAction)
{
    ICnoGUI& logic = m_logic;
    // An abort ends the run after the item under way: no later phase starts.
    if (choice.internetExplorer) {
        if (choice.cache && !logic.AbortRequested) {
            logic.TargetList = lists[0];
            logic.DeleteIeEntries(QString(), platform::NORMAL_CACHE_ENTRY);
        }
        if (choice.cookies && !logic.AbortRequested) {
            logic.TargetList = lists[1];
            logic.DeleteIeEntries(QStringLiteral("cookie:"),
                                  platform::COOKIE_CACHE_ENTRY | platform::NORMAL_CACHE_ENTRY);
        }
        if (choice.history && !logic.AbortRequested) {
            logic.TargetList = lists[2];
            logic.DeleteIeEntries(QStringLiteral("visited:"),
                                  platform::URLHISTORY_CACHE_ENTRY | platform::NORMAL_CACHE_ENTRY);
            // Typed addresses go only when the history phase ended without an abort, and only
            // through userAction.
            if (!logic.AbortRequested)
                userAction([&] { logic.DeleteTypedUrls(); });
        }
    }
    // Runs for all three lists without checking the choice or AbortRequested here; DeleteFileRows
    // decides which rows go.
    for (TraceListModel* model : lists)
        logic.DeleteFileRows(*model);
}
