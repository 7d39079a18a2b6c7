// The connection-type profiles and the one-click optimization's rules: which controls of the
// System, IE and Firefox pages a profile and its extras move, and how many of them changed.
// The rules work on plain copies of those controls, so they can be checked without windows.
#pragma once

#include "FirefoxSettings.h"
#include "IESettings.h"
#include "SystemSettings.h"

#include <QString>
#include <QStringList>

#include <span>

namespace autoopt {

// One row of the connection-type pick list. The text is a message, so the row refers to the
// message variable and sees the current translation.
struct ConnectionProfile
{
    const QString* text;
    int mtu;
    int rwin;
    int ttl;
    bool largeWindows;
};

// The eleven profiles in pick-list order (the last one, LAN, is the preselected entry).
std::span<const ConnectionProfile> connectionProfiles();
// The pick list's texts in the current language, in profile order.
QStringList connectionTypeTexts();
// The profile whose current text equals the shown text exactly, or nullptr.
const ConnectionProfile* findConnectionProfile(const QString& shownText);

// The extras of the page, as ticked by the user.
struct AutoExtras
{
    bool qos = true;      // switch QoS off
    bool security = true; // switch the administrative shares off
    bool ie1 = true;      // Internet Explorer performance
    bool ie2 = false;     // Internet Explorer security
    bool firefox1 = true; // Firefox performance
};

struct ChangeCounts
{
    int system = 0;
    int ie = 0;
    int firefox = 0;
    int total() const { return system + ie + firefox; }
};

// What the computer being tuned has; what it lacks is neither moved nor counted.
struct Availability
{
    bool qos = true;
    bool adminShares = true;
    bool ie = true;
};

// Moves the controls to the profile (none when profile is nullptr) and the ticked extras;
// every control that was not already at its target counts once on its page. A control that its
// page's apply skips (disabled) still counts: the user asked for it and it shows the target.
ChangeCounts optimize(const ConnectionProfile* profile, const AutoExtras& extras, SystemControls& system,
                      ie::IESettings& ie, firefox::FirefoxSettings& firefox, const Availability& available = {});

// The system part of "reset everything": Windows decides MTU, RWIN and TTL, QoS on at 20 %.
void resetSystemControls(SystemControls& system);

// The report after a start: the number of changes, with the reboot notice when the system
// changed, or the notice that nothing had to be changed.
// With live changes (this computer), the notice says what takes effect now instead.
QString optimizationReport(const ChangeCounts& counts, bool live = false);

} // namespace autoopt
