// The counting rules of the one-click optimization, on plain copies of the pages' controls.
#include "ConnectionProfiles.h"

#include "Messages.h"
#include "TestPaths.h"
#include "Translation.h"

#include <gtest/gtest.h>

using namespace autoopt;

namespace {

const ConnectionProfile& profileNamed(const QString& text)
{
    const ConnectionProfile* profile = findConnectionProfile(text);
    EXPECT_NE(profile, nullptr) << text.toStdString();
    return *profile;
}

// A system already tuned for ISDN, as a read gives it back after an ISDN apply.
SystemControls isdnSystem()
{
    SystemControls system;
    system.mtuMode = MtuMode::RadioButton_MTU2;
    system.SpinEdit_MTU = 576;
    system.rwinMode = RwinMode::RadioButton_RWIN3;
    system.SpinEdit_RWIN = 6432;
    system.CheckBox_PMTUDiscovery = true;
    system.CheckBox_Network_NonBestEffortLimit = false;
    system.CheckBox_Network_AutoShareWks = false;
    return system;
}

} // namespace

TEST(ConnectionProfiles, PickListFollowsTheMessagesInTableOrder)
{
    const QStringList texts = connectionTypeTexts();
    ASSERT_EQ(texts.size(), 11);
    EXPECT_EQ(texts.first(), msg::MESSAGE_AUTO_TYP_ANALOG);
    EXPECT_EQ(texts.at(1), msg::MESSAGE_AUTO_TYP_ISDN);
    EXPECT_EQ(texts.at(7), msg::MESSAGE_AUTO_TYP_DSL6000);
    EXPECT_EQ(texts.last(), msg::MESSAGE_AUTO_TYP_LAN);

    // A translation replaces the texts; the profiles follow it and the comparison stays exact.
    const QString german = msg::MESSAGE_AUTO_TYP_ISDN;
    msg::MESSAGE_AUTO_TYP_ISDN = QStringLiteral("ISDN line");
    EXPECT_EQ(connectionTypeTexts().at(1), QStringLiteral("ISDN line"));
    EXPECT_EQ(findConnectionProfile(QStringLiteral("ISDN line"))->rwin, 6432);
    EXPECT_EQ(findConnectionProfile(german), nullptr);
    EXPECT_EQ(findConnectionProfile(QStringLiteral("isdn line")), nullptr);
    msg::MESSAGE_AUTO_TYP_ISDN = german;
}

TEST(ConnectionProfiles, CountsOnlyControlsThatMove)
{
    // ISDN on a system that matches except the receive window: one change.
    SystemControls system = isdnSystem();
    system.SpinEdit_RWIN = 8760;
    ie::IESettings ie;
    ie.SpinEdit_HTTP10 = 10;
    ie.SpinEdit_HTTP11 = 6;
    ie.CheckBox_EnableNegotiate.checked = false;
    firefox::FirefoxSettings ff;
    int& delay = ff.AdvSpinEdit_firefox_nglayout_initialpaint_delay;
    delay = 50;
    ChangeCounts counts = optimize(&profileNamed(msg::MESSAGE_AUTO_TYP_ISDN), AutoExtras{}, system, ie, ff);
    EXPECT_EQ(counts.system, 1);
    EXPECT_EQ(counts.ie, 0);
    EXPECT_EQ(counts.firefox, 0);
    EXPECT_EQ(system.SpinEdit_RWIN, 6432);
    EXPECT_EQ(ie.SpinEdit_HTTP10, 10); // already above the minimum: never lowered
    EXPECT_EQ(ie.SpinEdit_HTTP11, 6);
    EXPECT_EQ(delay, 50);

    // The same again: nothing left to do.
    counts = optimize(&profileNamed(msg::MESSAGE_AUTO_TYP_ISDN), AutoExtras{}, system, ie, ff);
    EXPECT_EQ(counts.total(), 0);
}

TEST(ConnectionProfiles, FreshSystemTakesEveryTargetOfTheProfile)
{
    SystemControls system; // as read from a system that stores nothing
    ie::IESettings ie;
    ie.CheckBox_Alexa.checked = true;
    firefox::FirefoxSettings ff;
    int& delay = ff.AdvSpinEdit_firefox_nglayout_initialpaint_delay;
    const ChangeCounts counts =
        optimize(&profileNamed(msg::MESSAGE_AUTO_TYP_DSL6000), AutoExtras{}, system, ie, ff);
    // MTU mode, RWIN mode, MTU, RWIN, TTL field, discovery, large windows, QoS, shares.
    EXPECT_EQ(counts.system, 9);
    EXPECT_EQ(system.mtuMode, MtuMode::RadioButton_MTU2);
    EXPECT_EQ(system.ttlMode, TtlMode::RadioButton_TTL1);
    EXPECT_EQ(system.rwinMode, RwinMode::RadioButton_RWIN3);
    EXPECT_EQ(system.SpinEdit_MTU, 1492);
    EXPECT_EQ(system.SpinEdit_RWIN, 92928);
    EXPECT_EQ(system.SpinEdit_TTL, 64);
    EXPECT_TRUE(system.CheckBox_PMTUDiscovery);
    EXPECT_TRUE(system.CheckBox_Tcp1323Opts);
    EXPECT_FALSE(system.CheckBox_Network_NonBestEffortLimit);
    EXPECT_FALSE(system.CheckBox_Network_AutoShareWks);
    // HTTP 4 -> 8, 2 -> 4, Windows authentication and Alexa off.
    EXPECT_EQ(counts.ie, 4);
    EXPECT_EQ(ie.SpinEdit_HTTP10, 8);
    EXPECT_EQ(ie.SpinEdit_HTTP11, 4);
    EXPECT_FALSE(ie.CheckBox_EnableNegotiate.checked);
    EXPECT_FALSE(ie.CheckBox_Alexa.checked);
    EXPECT_EQ(counts.firefox, 1);
    EXPECT_EQ(delay, 50);
    EXPECT_EQ(counts.total(), 14);
}

TEST(ConnectionProfiles, ExtrasOnlyActWhenTicked)
{
    SystemControls system = isdnSystem();
    system.CheckBox_Network_NonBestEffortLimit = true;
    system.CheckBox_Network_AutoShareWks = true;
    ie::IESettings ie;
    firefox::FirefoxSettings ff;
    int& delay = ff.AdvSpinEdit_firefox_nglayout_initialpaint_delay;
    AutoExtras none;
    none.qos = none.security = none.ie1 = none.ie2 = none.firefox1 = false;
    ChangeCounts counts = optimize(&profileNamed(msg::MESSAGE_AUTO_TYP_ISDN), none, system, ie, ff);
    EXPECT_EQ(counts.total(), 0);
    EXPECT_TRUE(system.CheckBox_Network_NonBestEffortLimit);
    EXPECT_TRUE(system.CheckBox_Network_AutoShareWks);
    EXPECT_EQ(ie.SpinEdit_HTTP10, 4);
    EXPECT_EQ(delay, 250);

    // The security choice alone switches authentication and Alexa off, not the counts.
    AutoExtras security = none;
    security.ie2 = true;
    ie.CheckBox_Alexa.checked = true;
    counts = optimize(&profileNamed(msg::MESSAGE_AUTO_TYP_ISDN), security, system, ie, ff);
    EXPECT_EQ(counts.ie, 2);
    EXPECT_EQ(ie.SpinEdit_HTTP10, 4);
    EXPECT_FALSE(ie.CheckBox_EnableNegotiate.checked);
    EXPECT_FALSE(ie.CheckBox_Alexa.checked);
}

TEST(ConnectionProfiles, ReportNamesTheCountAndRebootOnlyForSystemChanges)
{
    EXPECT_EQ(optimizationReport(ChangeCounts{}), msg::MESSAGE_AUTO_NOTHINGDONE);
    EXPECT_EQ(optimizationReport(ChangeCounts{0, 2, 1}), QStringLiteral("3 Einstellungen wurden verändert."));
    EXPECT_EQ(optimizationReport(ChangeCounts{1, 0, 0}),
              QStringLiteral("1 Einstellung wurde verändert.\r\n") + msg::MESSAGE_NEED_REBOOT);

    // Every placeholder is replaced, whatever a translation does with it.
    const QString german = msg::MESSAGE_AUTO_DONE;
    msg::MESSAGE_AUTO_DONE = QStringLiteral("%1 settings changed (%1).");
    EXPECT_EQ(optimizationReport(ChangeCounts{0, 12, 0}), QStringLiteral("12 settings changed (12)."));
    msg::MESSAGE_AUTO_DONE = german;
}

// One change reads in the singular, every other count in the plural, in German and English.
TEST(ConnectionProfiles, ReportUsesSingularForOneChangeOnly)
{
    struct Case
    {
        ChangeCounts counts;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {{0, 1, 0}, "1 Einstellung wurde verändert.", "1 setting was changed."},
        {{0, 0, 1}, "1 Einstellung wurde verändert.", "1 setting was changed."},
        {{0, 2, 0}, "2 Einstellungen wurden verändert.", "2 settings were changed."},
        {{0, 11, 10}, "21 Einstellungen wurden verändert.", "21 settings were changed."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(optimizationReport(c.counts), QString::fromUtf8(c.german)) << c.german;

    // The texts of the shipped English file.
    MessagesLoaded = false;
    ASSERT_TRUE(
        LoadMessagesWithoutWindow(TranslationDir(QStringLiteral(LINKPACE_BIN_DIR)), QStringLiteral("en-us")));
    for (const Case& c : cases)
        EXPECT_EQ(optimizationReport(c.counts), QString::fromUtf8(c.english)) << c.english;
    msg::ResetMessagesToDefaults();
    MessagesLoaded = false;
}
