#include "ConnectionProfiles.h"

#include "Messages.h"
#include "Plural.h"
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
                      ie::IESettings& ie, firefox::FirefoxSettings& firefox, const Availability& available)
{
    ChangeCounts counts;
    if (profile) {
        // The TTL field is set although Windows keeps deciding the TTL: the overview shows it,
        // and the page keeps the profile's value should the user fix the TTL later.
        moveTo(system.mtuMode, MtuMode::RadioButton_MTU2, counts.system);
        moveTo(system.ttlMode, TtlMode::RadioButton_TTL1, counts.system);
        moveTo(system.rwinMode, RwinMode::RadioButton_RWIN3, counts.system);
        moveTo(system.SpinEdit_MTU, profile->mtu, counts.system);
        moveTo(system.SpinEdit_RWIN, profile->rwin, counts.system);
        moveTo(system.SpinEdit_TTL, profile->ttl, counts.system);
        moveTo(system.CheckBox_PMTUDiscovery, true, counts.system);
        moveTo(system.CheckBox_Tcp1323Opts, profile->largeWindows, counts.system);
    }
    if (extras.qos && available.qos)
        moveTo(system.CheckBox_Network_NonBestEffortLimit, false, counts.system);
    if (extras.security && available.adminShares)
        moveTo(system.CheckBox_Network_AutoShareWks, false, counts.system);

    if (extras.ie1 && available.ie) {
        if (ie.SpinEdit_HTTP10 < 8)
            moveTo(ie.SpinEdit_HTTP10, 8, counts.ie);
        if (ie.SpinEdit_HTTP11 < 4)
            moveTo(ie.SpinEdit_HTTP11, 4, counts.ie);
    }
    // Windows authentication and the Alexa plug-in are what the performance choice has always
    // switched off; the security choice covers the same two, so either box selects them.
    if ((extras.ie1 || extras.ie2) && available.ie) {
        moveTo(ie.CheckBox_EnableNegotiate.checked, false, counts.ie);
        moveTo(ie.CheckBox_Alexa.checked, false, counts.ie);
    }

    if (extras.firefox1 && firefox.AdvSpinEdit_firefox_nglayout_initialpaint_delay > 50)
        moveTo(firefox.AdvSpinEdit_firefox_nglayout_initialpaint_delay, 50, counts.firefox);
    return counts;
}

void resetSystemControls(SystemControls& system)
{
    system.mtuMode = MtuMode::RadioButton_MTU1;
    system.rwinMode = RwinMode::RadioButton_RWIN1;
    system.ttlMode = TtlMode::RadioButton_TTL1;
    system.CheckBox_Network_NonBestEffortLimit = true;
    system.AdvSpinEdit_Network_NonBestEffortLimit = kDefaultQosLimit;
}

QString optimizationReport(const ChangeCounts& counts, bool live)
{
    if (counts.total() <= 0)
        return msg::MESSAGE_AUTO_NOTHINGDONE;
    QString text = ReplaceAllText(msg::ForCount(msg::MESSAGE_AUTO_DONE, counts.total()), QStringLiteral("%1"),
                                  QString::number(counts.total()));
    if (counts.system > 0)
        text += QStringLiteral("\r\n") + (live ? msg::MESSAGE_APPLIED_LIVE : msg::MESSAGE_NEED_REBOOT);
    return text;
}

} // namespace autoopt
