// The traces of the machine folder's emulated Windows: Internet Explorer's URL cache and
// typed addresses, the files of Firefox and Opera; found and deleted by ICnoGUI.
#pragma once

#include "ICnoGUI.h"
#include "TraceSource.h"

class MachineTraceSource : public TraceSource
{
public:
    explicit MachineTraceSource(ICnoGUI& logic) : m_logic(logic) {}

    BrowserOffer offer(TraceBrowser browser) const override;
    bool keepListCoversAllBrowsers() const override { return false; }
    void BeginSearch() override
    {
        m_logic.ClearFileLists();
        m_skipped.clear();
    }
    int ScanTraces(TraceKind kind, TraceBrowser browser) override;
    void AddRows(TraceListModel& cache, TraceListModel& cookies, TraceListModel& history) override;
    void DeleteChecked(TraceListModel* const (&lists)[3], const DeletionChoice& choice,
                       const std::function<void(const std::function<void()>&)>& userAction) override;

    QStringList SkippedBrowsers() const override { return m_skipped; }

private:
    ICnoGUI& m_logic;
    QStringList m_skipped;
};
