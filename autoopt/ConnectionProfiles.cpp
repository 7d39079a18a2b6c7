#include "ConnectionProfiles.h"

#include "Messages.h"
#include "TextHelpers.h"

#include <array>

namespace autoopt {

namespace {

// Every receive window is a whole multiple of the segment size (MTU - 40): 8 and 12 x 536 for
// the modem and ISDN, 8 to 256 x 1452 for the DSL family, 128 x 1460 for a LAN.
const std::array<ConnectionProfile, 11> kProfiles = {{
    {&msg::MESSAGE_AUTO_TYP_ANALOG, 576, 4288, 32, false},
    {&msg::MESSAGE_AUTO_TYP_ISDN, 576, 6432, 32, false},
    {&msg::MESSAGE_AUTO_TYP_WLAN, 1492, 11616, 64, true},
    {&msg::MESSAGE_AUTO_TYP_DSL768, 1492, 34848, 64, true},
    {&msg::MESSAGE_AUTO_TYP_DSL1000, 1492, 46464, 64, true},
    {&msg::MESSAGE_AUTO_TYP_DSL2000, 1492, 58080, 64, true},
    {&msg::MESSAGE_AUTO_TYP_DSL4000, 1492, 69696, 64, true},
    {&msg::MESSAGE_AUTO_TYP_DSL6000, 1492, 92928, 64, true},
    {&msg::MESSAGE_AUTO_TYP_DSL12000, 1492, 185856, 64, true},
    {&msg::MESSAGE_AUTO_TYP_DSL16000, 1492, 371712, 64, true},
    {&msg::MESSAGE_AUTO_TYP_LAN, 1500, 186880, 64, true},
}};

template <typename T> void moveTo(T& control, const T& target, int& counter)
{
    if (control != target) {
        control = target;
        ++counter;
    }
}

} // namespace

std::span<const ConnectionProfile> connectionProfiles()
{
    return kProfiles;
}

QStringList connectionTypeTexts()
{
    QStringList texts;
    for (const ConnectionProfile& profile : kProfiles)
        texts.append(*profile.text);
    return texts;
}

const ConnectionProfile* findConnectionProfile(const QString& shownText)
{
    for (const ConnectionProfile& profile : kProfiles) {
        if (*profile.text == shownText)
            return &profile;
    }
    return nullptr;
}

ChangeCounts optimize(const ConnectionProfile* profile, const AutoExtras& extras, SystemControls& system,
                      IEControls& ie, FirefoxControls& firefox)
{
    ChangeCounts counts;
    if (profile) {
        // The TTL field is set although Windows keeps deciding the TTL: the overview shows it,
        // and the page keeps the profile's value should the user fix the TTL later.
        moveTo(system.mtuFixed, true, counts.system);
        moveTo(system.ttlFixed, false, counts.system);
        moveTo(system.rwinMode, RwinMode::Fixed, counts.system);
        moveTo(system.mtu, profile->mtu, counts.system);
        moveTo(system.rwin, profile->rwin, counts.system);
        moveTo(system.ttl, profile->ttl, counts.system);
        moveTo(system.pmtuDiscovery, true, counts.system);
        moveTo(system.largeWindows, profile->largeWindows, counts.system);
    }
    if (extras.qos)
        moveTo(system.qos, false, counts.system);
    if (extras.security)
        moveTo(system.adminShares, false, counts.system);

    if (extras.ie1) {
        if (ie.http10 < 8)
            moveTo(ie.http10, 8, counts.ie);
        if (ie.http11 < 4)
            moveTo(ie.http11, 4, counts.ie);
        moveTo(ie.negotiate, false, counts.ie);
        moveTo(ie.alexa, false, counts.ie);
    }

    if (extras.firefox1 && firefox.paintDelay > 50)
        moveTo(firefox.paintDelay, 50, counts.firefox);
    return counts;
}

void resetSystemControls(SystemControls& system)
{
    system.mtuFixed = false;
    system.rwinMode = RwinMode::Windows;
    system.ttlFixed = false;
    system.qos = true;
    system.qosLimit = 20;
}

QString optimizationReport(const ChangeCounts& counts)
{
    if (counts.total() <= 0)
        return msg::MESSAGE_AUTO_NOTHINGDONE;
    QString text =
        ReplaceAllText(msg::MESSAGE_AUTO_DONE, QStringLiteral("%1"), QString::number(counts.total()));
    if (counts.system > 0)
        text += QStringLiteral("\r\n") + msg::MESSAGE_NEED_REBOOT;
    return text;
}

} // namespace autoopt
