// Where the internet cleaner finds and deletes traces: the emulated Windows of the machine
// folder, or the browsers of the user on this computer. The cleaner window works through one
// of them, chosen by the program's target, and keeps the same lists and pages for both.
#pragma once

#include "TraceListModel.h"

#include <QStringList>
#include <functional>

// How a browser's check box shows where the cleaner works.
enum class BrowserOffer
{
    Searched, // the box chooses whether the browser is searched
    Absent,   // the browser cannot exist here: the box is off, disabled, with a line saying so
    Hidden,   // the browser is not one this target knows
};

// What a deletion run covers, as the settings pages say when it starts.
struct DeletionChoice
{
    bool internetExplorer = false;
    bool cache = false;
    bool cookies = false;
    bool history = false;
};

class TraceSource
{
public:
    virtual ~TraceSource() = default;

    virtual BrowserOffer offer(TraceBrowser browser) const = 0;
    // Whether the keep list spares the cookies of every browser, not only Internet Explorer's.
    virtual bool keepListCoversAllBrowsers() const = 0;

    // A search starts: nothing found before counts any more.
    virtual void BeginSearch() = 0;
    // Finds the traces of one kind for one browser; returns the count for the found total.
    virtual int ScanTraces(TraceKind kind, TraceBrowser browser) = 0;
    // After a search that ran to its end: what was found becomes rows of the three lists.
    virtual void AddRows(TraceListModel& cache, TraceListModel& cookies, TraceListModel& history) = 0;
    // Deletes the checked rows of the three lists (cache, cookies, history) and removes the
    // rows deleted. `userAction` runs a step whose refused registry write is shown and ends it.
    virtual void DeleteChecked(TraceListModel* const (&lists)[3], const DeletionChoice& choice,
                               const std::function<void(const std::function<void()>&)>& userAction) = 0;

    // What the last search or deletion had to leave out, one plain-text paragraph each; the
    // list is emptied.
    virtual QStringList TakeNotices() { return {}; }
    // The browsers (by name) that the last search, or a deletion since, left out because they
    // ran with a profile: what was reported as found or deleted is not all there is.
    virtual QStringList SkippedBrowsers() const { return {}; }
};
