// The "Automatisch" page driven through its buttons over the real System, IE and Firefox
// pages on an emulated machine: what "Starten" and "Zurücksetzen" ask, report and write.
#include "AutoPage.h"

#include "AppContext.h"
#include "FirefoxPage.h"
#include "IEPage.h"
#include "Messages.h"
#include "NetworkAdapter.h"
#include "ScriptedDialogs.h"
#include "SystemPage.h"
#include "SystemStore.h"
#include "TestMachine.h"
#include "tarn_REG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::RegRoot;

// Readable failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Every per-user value is written and read under this SID in HKEY_USERS; SetUp gives the context
// the same SID.
const QString kLaunchingSid = QStringLiteral("S-1-22-1-1001");
// Two interface ids; the wireless one comes first in the hive and in the adapter boxes.
const QString kWlanGuid = QStringLiteral("{0B6C2A11-8D21-4C0F-9E55-2A7D3C1E9F01}");
const QString kLanGuid = QStringLiteral("{5E0D7F42-1A3B-4E6C-8B9D-0C2E4F6A8B02}");
const QString kTcpip = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");
// Relative to a user's root; userValue and userInteger put the SID in front of it.
const QString kInternetSettings =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

// Two named interfaces; nothing else stored, so every value reads as "absent".
QString machineHive(const QString& extraTcpip = QString())
{
    // Builds a registry export: an empty key for each interface, the Tcpip parameters key holding
    // extraTcpip, and a connection name for each interface. With no argument the parameters key
    // holds no values.
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
    for (const QString& guid : {kWlanGuid, kLanGuid})
        text += QStringLiteral("[HKEY_LOCAL_MACHINE\\%1\\Interfaces\\%2]\r\n\r\n").arg(kTcpip, guid);
    text += QStringLiteral("[HKEY_LOCAL_MACHINE\\%1]\r\n%2\r\n").arg(kTcpip, extraTcpip);
    const QString connection =
        QStringLiteral("[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Network\\"
                       "{4D36E972-E325-11CE-BFC1-08002BE10318}\\%1\\Connection]\r\n\"Name\"=\"%2\"\r\n\r\n");
    // These names are what the adapter boxes list; the wired one ends up at index 2.
    text += connection.arg(kWlanGuid, QStringLiteral("Drahtlose Netzwerkverbindung (WLAN)"));
    text += connection.arg(kLanGuid, QStringLiteral("LAN-Verbindung"));
    return text;
}

// Only the Internet Settings key under the launching SID, holding the given values or none.
QString usersHive(const QString& internetSettingsValues = QString())
{
    return QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_USERS\\%1\\%2]\r\n%3\r\n")
        .arg(kLaunchingSid, kInternetSettings, internetSettingsValues);
}

// A missing or unreadable file gives empty bytes, the same as an empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first; the ASSERT only returns from this helper.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// One row of the profile table, checked first on a machine that stores nothing and then again on
// what that run left.
struct ProfileCase
{
    // Points at the message variable, so the row reads its current text when the case runs.
    QString* type;
    int mtuStored; // 0: the MTU value is absent (Windows decides)
    // Expected for both TcpWindowSize and GlobalMaxTcpWindowSize.
    int rwin;
    // Expected Tcp1323Opts: 3 with large windows on, 0 with them off.
    int tcp1323;
    int firstTotal; // from a machine that stores nothing
    // Changes a second start of the same type still counts; zero means the nothing-done report.
    int secondTotal;
};

} // namespace

class AutoPageTest : public ::testing::Test
{
protected:
    // Writes both hives before any page exists, points the context at the machine, its registry
    // and the dialogs, and creates an empty profile folder with a chrome subfolder under the
    // machine's application-data path.
    void SetUp() override
    {
        machine.writeHive(QStringLiteral("HKEY_LOCAL_MACHINE.reg"), machineHive());
        machine.writeHive(QStringLiteral("HKEY_USERS.reg"), usersHive());
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        context.LaunchingUserSid = kLaunchingSid;
        context.AppDir = machine.folder();

        // nativePath turns the machine's application-data path plus the profiles suffix into a
        // path on disk.
        const QString appData =
            machine.machine().nativePath(machine.machine().specialFolder(platform::CSIDL_APPDATA) +
                                         QStringLiteral("\\Mozilla\\Firefox\\Profiles"));
        profileDir = appData + QStringLiteral("/q1w2e3r4.default");
        ASSERT_TRUE(QDir().mkpath(profileDir + QStringLiteral("/chrome")));
    }

    // The pages as the main window builds them; call after the machine holds what the test needs.
    void createPages()
    {
        // Pages are children of window, so they are deleted with it.
        systemPage = new SystemPage(context, &window);
        iePage = new IEPage(context, &window);
        firefoxPage = new FirefoxPage(context, &window);
        page = new AutoPage(context, &window);
        // Both adapter boxes are filled from the machine registry, so the hives must already hold
        // what the test needs.
        BuildAdapterList(machine.registry(), adapters, systemPage->adapterBox(), page->adapterBox());
        systemPage->setAdapterList(&adapters);
        // AutoPage applies through these three pages, so they must be set before any button is
        // clicked.
        page->setPages(systemPage, iePage, firefoxPage);
        systemPage->ReadAdapterMtu();
        systemPage->ReadSystemSettings();
        iePage->ReadIESettings();
        firefoxPage->ReadFirefoxSettings();
    }

    QPushButton* button(const char* name) { return page->findChild<QPushButton*>(QLatin1String(name)); }
    QCheckBox* checkBox(const char* name) { return page->findChild<QCheckBox*>(QLatin1String(name)); }

    // Picks the connection type and clicks "Starten", answering the question with Yes; returns
    // the report shown afterwards.
    QString start(const QString& type)
    {
        // findText gives -1 for an unknown type, which clears the box; the EXPECT below catches
        // that.
        page->connectionTypeBox()->setCurrentIndex(page->connectionTypeBox()->findText(type));
        EXPECT_EQ(page->connectionTypeBox()->currentText(), type);
        dialogs.clear();
        // One Yes answers the confirmation; the report that follows is information only.
        dialogs.setNextAnswer(MsgAnswer::Yes);
        QTest::mouseClick(button("AdvGlowButton_StartAuto"), Qt::LeftButton);
        // Exactly two boxes are expected: the question and the report.
        EXPECT_EQ(dialogs.shown().size(), 2) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        // Returns early so the reads of the second box below cannot go past the end.
        if (dialogs.shown().size() < 2)
            return QString();
        EXPECT_EQ(dialogs.shown().at(0).text, msg::MESSAGE_ASK_SUREAUTO);
        EXPECT_EQ(dialogs.shown().at(0).icon, MsgIcon::Question);
        EXPECT_EQ(dialogs.shown().at(0).buttons, MsgButtons::YesNo);
        EXPECT_EQ(dialogs.shown().at(1).icon, MsgIcon::Information);
        // Every box carries the application title as its caption.
        for (const ShownMessage& shown : dialogs.shown())
            EXPECT_EQ(shown.caption, context.AppTitle);
        return dialogs.shown().at(1).text;
    }

    // nullopt means the value is absent; tests use that to check a value was never written or was
    // removed.
    std::optional<platform::RegValue> machineValue(const QString& key, const QString& name)
    {
        return machine.registry().queryValue(RegRoot::LocalMachine, key, name);
    }
    std::optional<platform::RegValue> userValue(const QString& key, const QString& name)
    {
        return machine.registry().queryValue(RegRoot::Users, kLaunchingSid + QLatin1Char('\\') + key, name);
    }
    int machineInteger(const QString& key, const QString& name)
    {
        return tarn_REG::ReadRegInteger(machine.registry(), RegRoot::LocalMachine, key, name);
    }
    int userInteger(const QString& key, const QString& name)
    {
        return tarn_REG::ReadRegInteger(machine.registry(), RegRoot::Users,
                                        kLaunchingSid + QLatin1Char('\\') + key, name);
    }
    QString interfaceKey(const QString& guid) { return kTcpip + QStringLiteral("\\Interfaces\\") + guid; }

    // Every byte the pages could write: both hives and the profile's four files.
    QList<QByteArray> snapshot()
    {
        QList<QByteArray> bytes;
        for (const QString& hive : platform::FileRegistry::hiveFileNames())
            bytes.append(readBytes(machine.machine().registryFolder() + QLatin1Char('/') + hive));
        for (const char* file : {"prefs.js", "user.js", "chrome/userChrome.css", "chrome/userContent.css"})
            bytes.append(readBytes(profileDir + QLatin1Char('/') + QLatin1String(file)));
        return bytes;
    }

    // Expected report: 1 gives the singular sentence, any other number the plural, so 13 gives "13
    // Einstellungen wurden verändert."; with reboot the reboot message follows after CR LF.
    static QString done(int total, bool reboot)
    {
        QString text = total == 1
                           ? QStringLiteral("1 Einstellung wurde verändert.")
                           : QString::number(total) + QStringLiteral(" Einstellungen wurden verändert.");
        if (reboot)
            text += QStringLiteral("\r\n") + msg::MESSAGE_NEED_REBOOT;
        return text;
    }

    TestMachine machine{false};
    ScriptedDialogs dialogs;
    AppContext context;
    // Handed to SystemPage by pointer; declared before window, so it is destroyed after the pages
    // that use it.
    AdapterList adapters;
    QString profileDir;
    // Declared after machine, dialogs and context, so it and its pages are destroyed before them.
    QWidget window;
    SystemPage* systemPage = nullptr;
    IEPage* iePage = nullptr;
    FirefoxPage* firefoxPage = nullptr;
    AutoPage* page = nullptr;
};

TEST_F(AutoPageTest, EveryProfileIsAppliedAndCountedAgainstWhatIsStored)
{
    // From a machine that stores nothing: MTU mode, RWIN mode, RWIN, discovery, QoS and shares
    // always move; the MTU unless 1500, the TTL field unless 32, large windows when on. The
    // browsers add 4 -> 8, 2 -> 4, Windows authentication off, and the paint delay 250 -> 50.
    // A second run finds the unstored TTL 64 (and MTU 1500) back at Windows' values.
    const QList<ProfileCase> cases = {
        {&msg::MESSAGE_AUTO_TYP_ANALOG, 576, 4288, 0, 11, 0},
        {&msg::MESSAGE_AUTO_TYP_ISDN, 576, 6432, 0, 11, 0},
        {&msg::MESSAGE_AUTO_TYP_WLAN, 1492, 11616, 3, 13, 1},
        {&msg::MESSAGE_AUTO_TYP_DSL768, 1492, 34848, 3, 13, 1},
        {&msg::MESSAGE_AUTO_TYP_DSL1000, 1492, 46464, 3, 13, 1},
        {&msg::MESSAGE_AUTO_TYP_DSL2000, 1492, 58080, 3, 13, 1},
        {&msg::MESSAGE_AUTO_TYP_DSL4000, 1492, 69696, 3, 13, 1},
        {&msg::MESSAGE_AUTO_TYP_DSL6000, 1492, 92928, 3, 13, 1},
        {&msg::MESSAGE_AUTO_TYP_DSL12000, 1492, 185856, 3, 13, 1},
        {&msg::MESSAGE_AUTO_TYP_DSL16000, 1492, 371712, 3, 13, 1},
        {&msg::MESSAGE_AUTO_TYP_LAN, 0, 186880, 3, 12, 2},
    };
    // The pages are built once; each case below rewrites the hives and profile files underneath
    // them.
    createPages();
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.type->toStdString());
        // Every case starts from empty hives and no profile files, so firstTotal always counts
        // from a machine that stores nothing.
        machine.writeHive(QStringLiteral("HKEY_LOCAL_MACHINE.reg"), machineHive());
        machine.writeHive(QStringLiteral("HKEY_USERS.reg"), usersHive());
        for (const char* file : {"prefs.js", "user.js", "chrome/userChrome.css", "chrome/userContent.css"})
            QFile::remove(profileDir + QLatin1Char('/') + QLatin1String(file));
        page->adapterBox()->setCurrentIndex(2); // the wired adapter alone

        // Analog gives 11: six controls that always move, the MTU 576 and the four browser
        // changes; its TTL field stays at 32 and large windows are off. LAN gives 12: six, TTL
        // field and large windows, plus four, its MTU staying at 1500.
        EXPECT_EQ(start(*c.type), done(c.firstTotal, true));

        // A stored MTU goes only to the wired interface; a zero row expects no MTU value at all.
        if (c.mtuStored)
            EXPECT_EQ(machineInteger(interfaceKey(kLanGuid), QStringLiteral("MTU")), c.mtuStored);
        else
            EXPECT_FALSE(machineValue(interfaceKey(kLanGuid), QStringLiteral("MTU")));
        // The wireless interface is left alone because only the wired adapter was chosen.
        EXPECT_FALSE(machineValue(interfaceKey(kWlanGuid), QStringLiteral("MTU")));
        EXPECT_EQ(machineInteger(kTcpip, QStringLiteral("TcpWindowSize")), c.rwin);
        EXPECT_EQ(machineInteger(kTcpip, QStringLiteral("GlobalMaxTcpWindowSize")), c.rwin);
        // The TTL is not stored, which is why the second run reads it back at 64.
        EXPECT_FALSE(machineValue(kTcpip, QStringLiteral("DefaultTTL")));
        // Discovery is written as the text "1", not as a number.
        EXPECT_EQ(machineValue(kTcpip, QStringLiteral("EnablePMTUDiscovery")),
                  platform::RegValue::fromString(QStringLiteral("1")));
        EXPECT_EQ(machineInteger(kTcpip, QStringLiteral("Tcp1323Opts")), c.tcp1323);
        EXPECT_EQ(userInteger(kInternetSettings, QStringLiteral("MaxConnectionsPer1_0Server")), 8);
        EXPECT_EQ(userInteger(kInternetSettings, QStringLiteral("MaxConnectionsPerServer")), 4);
        EXPECT_EQ(userInteger(kInternetSettings, QStringLiteral("EnableNegotiate")), 0);
        // The delay goes into user.js with CR LF line ends.
        EXPECT_TRUE(readBytes(profileDir + QStringLiteral("/user.js"))
                        .contains("user_pref(\"nglayout.initialpaint.delay\", 50);\r\n"));

        // Taken before the second run so a zero total can be checked against the bytes on disk.
        const QList<QByteArray> before = snapshot();
        const QString second = start(*c.type);
        // Zero expects the nothing-done report and no file that differs.
        if (c.secondTotal == 0) {
            EXPECT_EQ(second, msg::MESSAGE_AUTO_NOTHINGDONE);
            EXPECT_EQ(snapshot(), before) << "nothing to change, yet something was written";
        } else {
            EXPECT_EQ(second, done(c.secondTotal, true));
        }
    }
}

TEST_F(AutoPageTest, OnlyPagesWithChangesAreApplied)
{
    // The system already matches ISDN; discovery is stored as a number, which any apply of the
    // System page would turn into the text "1". The IE counts stand at 2 and 2.
    machine.writeHive(
        QStringLiteral("HKEY_LOCAL_MACHINE.reg"),
        machineHive(QStringLiteral("\"TcpWindowSize\"=dword:00001920\r\n"
                                   "\"GlobalMaxTcpWindowSize\"=dword:00001920\r\n"
                                   "\"EnablePMTUDiscovery\"=dword:00000001\r\n")) +
            QStringLiteral("[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\"
                           "parameters]\r\n\"AutoShareWks\"=dword:00000000\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Microsoft\\Windows\\Psched]\r\n"
                           "\"NonBestEffortLimit\"=dword:00000000\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\%1\\Interfaces\\%2]\r\n\"MTU\"=dword:00000240\r\n\r\n")
                .arg(kTcpip, kWlanGuid));
    machine.writeHive(QStringLiteral("HKEY_USERS.reg"),
                      usersHive(QStringLiteral("\"MaxConnectionsPer1_0Server\"=dword:00000002\r\n"
                                               "\"MaxConnectionsPerServer\"=dword:00000002\r\n"
                                               "\"EnableNegotiate\"=dword:00000000\r\n")));
    // Firefox already waits only 50 ms; LF line ends would become CR LF on any rewrite.
    const QByteArray prefs = "# Mozilla User Preferences\nuser_pref(\"nglayout.initialpaint.delay\", 50);\n";
    writeBytes(profileDir + QStringLiteral("/prefs.js"), prefs);
    createPages();
    ASSERT_EQ(page->adapterBox()->currentIndex(), 1); // the wireless adapter is preselected

    // Only the two IE counts move, 2 -> 8 and 2 -> 4, so the report says 2 without the reboot
    // line; discovery keeps its number type and prefs.js keeps its LF bytes, showing the System
    // and Firefox pages were not applied.
    EXPECT_EQ(start(msg::MESSAGE_AUTO_TYP_ISDN), done(2, false));
    EXPECT_EQ(userInteger(kInternetSettings, QStringLiteral("MaxConnectionsPer1_0Server")), 8);
    EXPECT_EQ(userInteger(kInternetSettings, QStringLiteral("MaxConnectionsPerServer")), 4);
    EXPECT_EQ(machineValue(kTcpip, QStringLiteral("EnablePMTUDiscovery"))->type, platform::RegType::Dword);
    EXPECT_EQ(readBytes(profileDir + QStringLiteral("/prefs.js")), prefs);
    // No user.js appears because nothing on the Firefox page had to change.
    EXPECT_FALSE(QFile::exists(profileDir + QStringLiteral("/user.js")));

    // One system control off target: the system page alone is applied, with the reboot line.
    machine.writeHive(QStringLiteral("HKEY_USERS.reg"),
                      usersHive(QStringLiteral("\"MaxConnectionsPer1_0Server\"=dword:00000002\r\n"
                                               "\"EnableNegotiate\"=dword:00000000\r\n")));
    // 8000 puts one system control off the ISDN target.
    tarn_REG::WriteRegInteger(machine.registry(), RegRoot::LocalMachine, kTcpip,
                              QStringLiteral("TcpWindowSize"), 8000);
    // Kept to show the users hive is not rewritten by this run.
    const QByteArray users =
        readBytes(machine.machine().registryFolder() + QStringLiteral("/HKEY_USERS.reg"));
    // HTTP 1.1 at 2 -> 4 and 1.0 at 2 -> 8 on the IE page would be two more: untick the extra.
    checkBox("CheckBox_Auto_IE1")->setChecked(false);
    // One change, the RWIN back to 6432, with the reboot line of a System page apply.
    EXPECT_EQ(start(msg::MESSAGE_AUTO_TYP_ISDN), done(1, true));
    EXPECT_EQ(machineInteger(kTcpip, QStringLiteral("TcpWindowSize")), 6432);
    // Discovery is now stored as text, the sign that the System page was applied.
    EXPECT_EQ(machineValue(kTcpip, QStringLiteral("EnablePMTUDiscovery"))->type, platform::RegType::Sz);
    EXPECT_EQ(readBytes(machine.machine().registryFolder() + QStringLiteral("/HKEY_USERS.reg")), users);
    EXPECT_EQ(readBytes(profileDir + QStringLiteral("/prefs.js")), prefs);
}

TEST_F(AutoPageTest, ExtrasRaiseButNeverLowerAndFollowTheirBoxes)
{
    // Stored counts 0xa = 10 and 6 lie above the profile's 8 and 4.
    machine.writeHive(QStringLiteral("HKEY_USERS.reg"),
                      usersHive(QStringLiteral("\"MaxConnectionsPer1_0Server\"=dword:0000000a\r\n"
                                               "\"MaxConnectionsPerServer\"=dword:00000006\r\n")));
    writeBytes(profileDir + QStringLiteral("/user.js"),
               "user_pref(\"nglayout.initialpaint.delay\", 250);\r\n");
    createPages();
    // With these two boxes off, QoS and the shares keep what was read.
    checkBox("CheckBox_Auto_QOS")->setChecked(false);
    checkBox("CheckBox_Auto_Security")->setChecked(false);
    QSignalSpy applied(page, &AutoPage::settingsApplied);

    // LAN on a machine that stores nothing: MTU mode, RWIN mode, RWIN, TTL field, discovery and
    // large windows; Windows authentication off; the paint delay down to 50.
    EXPECT_EQ(start(msg::MESSAGE_AUTO_TYP_LAN), done(8, true));
    EXPECT_GE(applied.count(), 1);
    // Counts already above the target are not lowered.
    EXPECT_EQ(userInteger(kInternetSettings, QStringLiteral("MaxConnectionsPer1_0Server")), 10);
    EXPECT_EQ(userInteger(kInternetSettings, QStringLiteral("MaxConnectionsPerServer")), 6);
    EXPECT_EQ(machineInteger(QStringLiteral("SOFTWARE\\Policies\\Microsoft\\Windows\\Psched"),
                             QStringLiteral("NonBestEffortLimit")),
              20); // QoS left on, as read
    // No AutoShareWks was written, as the security box was off.
    EXPECT_FALSE(machineValue(QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters"),
                              QStringLiteral("AutoShareWks")));
    // The 250 line is rewritten to 50 and stays at the start of user.js.
    EXPECT_TRUE(readBytes(profileDir + QStringLiteral("/user.js"))
                    .startsWith("user_pref(\"nglayout.initialpaint.delay\", 50);\r\n"));
}

TEST_F(AutoPageTest, ChangesThatAPageSkipsStillCount)
{
    // From Windows Vista on the Alexa box is disabled and its apply skipped; without a Firefox
    // profile the Firefox apply does nothing. The moved controls count all the same.
    context.osFacts.MajorVersion = 6;
    const QString alexaKey = QStringLiteral(
        "SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{c95fe080-8f5d-11d2-a20b-00aa003c157a}");
    machine.writeHive(
        QStringLiteral("HKEY_LOCAL_MACHINE.reg"),
        machineHive() + QStringLiteral("[HKEY_LOCAL_MACHINE\\%1]\r\n\"clsid\"=\"x\"\r\n\r\n").arg(alexaKey));
    const QString profiles = QFileInfo(profileDir).absolutePath();
    // The profile folder is removed, leaving the profiles folder empty.
    ASSERT_TRUE(QDir(profileDir).removeRecursively());
    createPages();
    // No profile is found, so the Firefox apply has nowhere to write.
    ASSERT_TRUE(firefoxPage->FirefoxProfileDir().isEmpty());

    // System 7; IE 4 -> 8, 2 -> 4, Windows authentication and Alexa off; Firefox 250 -> 50.
    EXPECT_EQ(start(msg::MESSAGE_AUTO_TYP_ISDN), done(12, true));
    // The extension key remains: its apply was skipped though its box moved.
    EXPECT_TRUE(machine.registry().keyExists(RegRoot::LocalMachine, alexaKey));
    // The Firefox apply created nothing in the profiles folder.
    EXPECT_TRUE(QDir(profiles).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // The extension is read back switched on and counted again; nothing else is left to do.
    EXPECT_EQ(start(msg::MESSAGE_AUTO_TYP_ISDN), done(1, false));
    EXPECT_TRUE(machine.registry().keyExists(RegRoot::LocalMachine, alexaKey));
}

TEST(AutoPageOnTheShippedMachine, FirstStartChangesSomethingAndTheSecondOnlyTheUnstoredTtl)
{
    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    // The machine as the template ships it, with no hive written by the test.
    context.registry = &machine.registry();
    context.machine = &machine.machine();
    context.dialogs = &dialogs;
    context.LaunchingUserSid = kLaunchingSid;
    // What a first start of the program does for the launching user.
    ASSERT_TRUE(machine.registry().ensureUserHive(kLaunchingSid));
    ASSERT_TRUE(machine.machine().ensureUserProfile());

    QWidget window;
    auto* systemPage = new SystemPage(context, &window);
    auto* iePage = new IEPage(context, &window);
    auto* firefoxPage = new FirefoxPage(context, &window);
    auto* page = new AutoPage(context, &window);
    AdapterList adapters;
    BuildAdapterList(machine.registry(), adapters, systemPage->adapterBox(), page->adapterBox());
    systemPage->setAdapterList(&adapters);
    page->setPages(systemPage, iePage, firefoxPage);
    iePage->ComputeUserAgentDefaults();
    firefoxPage->ReadFirefoxSettings();
    ASSERT_FALSE(firefoxPage->FirefoxProfileDir().isEmpty());
    const QString userJs = firefoxPage->FirefoxProfileDir() + QStringLiteral("/user.js");
    // The shipped profile must not already hold the 50 ms delay, so the first run has to change
    // it.
    ASSERT_FALSE(readBytes(userJs).contains("nglayout.initialpaint.delay\", 50)"));

    page->connectionTypeBox()->setCurrentIndex(7); // DSL 6000
    const QString suffix = QStringLiteral(" Einstellungen wurden verändert.\r\n") + msg::MESSAGE_NEED_REBOOT;
    // Two identical starts: the first must change more than one setting, the second exactly one.
    for (int run = 1; run <= 2; ++run) {
        dialogs.clear();
        dialogs.setNextAnswer(MsgAnswer::Yes);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("AdvGlowButton_StartAuto")),
                          Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 2);
        const QString report = dialogs.shown().at(1).text;
        if (run == 1) {
            ASSERT_TRUE(report.endsWith(suffix)) << report.toStdString();
            // The count is the text in front of the suffix; for "9" plus the suffix it reads 9.
            EXPECT_GT(report.left(report.size() - suffix.size()).toInt(), 1);
        } else {
            // Built from MESSAGE_AUTO_DONE_ONE with %1 set to 1, then the reboot line.
            EXPECT_EQ(report,
                      QString(msg::MESSAGE_AUTO_DONE_ONE).replace(QLatin1String("%1"), QLatin1String("1")) +
                          QStringLiteral("\r\n") + msg::MESSAGE_NEED_REBOOT);
        }
    }
    // 92928 is the DSL 6000 RWIN from the profile table.
    EXPECT_EQ(tarn_REG::ReadRegInteger(machine.registry(), RegRoot::LocalMachine, kTcpip,
                                       QStringLiteral("TcpWindowSize")),
              92928);
    // The delay may land in either user.js or prefs.js; either is accepted.
    EXPECT_TRUE(readBytes(userJs).contains("user_pref(\"nglayout.initialpaint.delay\", 50);\r\n") ||
                readBytes(firefoxPage->FirefoxProfileDir() + QStringLiteral("/prefs.js"))
                    .contains("user_pref(\"nglayout.initialpaint.delay\", 50);\r\n"));
}

TEST_F(AutoPageTest, DecliningTheQuestionsChangesNothing)
{
    createPages();
    const QList<QByteArray> before = snapshot();
    // Each button is clicked with No as the answer; each must show only its own question.
    for (const char* name : {"AdvGlowButton_StartAuto", "AdvGlowButton_Reset_Auto"}) {
        dialogs.clear();
        dialogs.setNextAnswer(MsgAnswer::No);
        QTest::mouseClick(button(name), Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 1) << name;
        EXPECT_EQ(dialogs.shown().at(0).icon, MsgIcon::Question);
    }
    // The log was cleared before each click, so it holds only the reset question.
    EXPECT_EQ(dialogs.shown().at(0).text, msg::MESSAGE_ASK_SURETORESETAUTO);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AutoPageTest, ResetPutsEverythingBackAndAppliesEveryPage)
{
    createPages();
    page->adapterBox()->setCurrentIndex(0); // every adapter
    // Thirteen from nothing, with the MTU 1492 written to both interfaces.
    EXPECT_EQ(start(msg::MESSAGE_AUTO_TYP_DSL2000), done(13, true));
    ASSERT_EQ(machineInteger(interfaceKey(kLanGuid), QStringLiteral("MTU")), 1492);
    ASSERT_EQ(machineInteger(interfaceKey(kWlanGuid), QStringLiteral("MTU")), 1492);

    dialogs.clear();
    dialogs.setNextAnswer(MsgAnswer::Yes);
    // Created after the start, so it counts only what the reset emits.
    QSignalSpy applied(page, &AutoPage::settingsApplied);
    QTest::mouseClick(button("AdvGlowButton_Reset_Auto"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 2) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.shown().at(0).text, msg::MESSAGE_ASK_SURETORESETAUTO);
    EXPECT_EQ(dialogs.shown().at(0).buttons, MsgButtons::YesNo);
    // The reset reports only the reboot message, with no count.
    EXPECT_EQ(dialogs.shown().at(1).text, msg::MESSAGE_NEED_REBOOT);
    EXPECT_EQ(dialogs.shown().at(1).icon, MsgIcon::Information);
    EXPECT_GE(applied.count(), 1);

    // Reset removes the MTUs, window sizes and TTL rather than writing values for them.
    for (const QString& guid : {kLanGuid, kWlanGuid})
        EXPECT_FALSE(machineValue(interfaceKey(guid), QStringLiteral("MTU")));
    EXPECT_FALSE(machineValue(kTcpip, QStringLiteral("TcpWindowSize")));
    EXPECT_FALSE(machineValue(kTcpip, QStringLiteral("GlobalMaxTcpWindowSize")));
    EXPECT_FALSE(machineValue(kTcpip, QStringLiteral("DefaultTTL")));
    EXPECT_EQ(machineInteger(QStringLiteral("SOFTWARE\\Policies\\Microsoft\\Windows\\Psched"),
                             QStringLiteral("NonBestEffortLimit")),
              20);
    // Controls the reset does not name keep what was read: discovery and the shares stay.
    EXPECT_EQ(machineValue(kTcpip, QStringLiteral("EnablePMTUDiscovery")),
              platform::RegValue::fromString(QStringLiteral("1")));
    EXPECT_EQ(machineInteger(QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters"),
                             QStringLiteral("AutoShareWks")),
              0);
    // The IE counts are removed and Windows authentication is back at 1.
    EXPECT_FALSE(userValue(kInternetSettings, QStringLiteral("MaxConnectionsPer1_0Server")));
    EXPECT_FALSE(userValue(kInternetSettings, QStringLiteral("MaxConnectionsPerServer")));
    EXPECT_EQ(userInteger(kInternetSettings, QStringLiteral("EnableNegotiate")), 1);
    // The paint delay is back at 250.
    EXPECT_TRUE(readBytes(profileDir + QStringLiteral("/user.js"))
                    .contains("user_pref(\"nglayout.initialpaint.delay\", 250);\r\n"));

    // Back at the defaults, a start for the same type counts the same changes again.
    EXPECT_EQ(start(msg::MESSAGE_AUTO_TYP_DSL2000), done(10, true));
}

TEST_F(AutoPageTest, RefusedWriteEndsTheRunWithoutReport)
{
    // With this line in the machine hive the write of TcpWindowSize fails, as the expected text
    // below shows.
    machine.writeHive(QStringLiteral("HKEY_LOCAL_MACHINE.reg"), machineHive(QStringLiteral(";ReadOnly\r\n")));
    createPages();
    page->connectionTypeBox()->setCurrentIndex(1);
    dialogs.clear();
    dialogs.setNextAnswer(MsgAnswer::Yes);
    QSignalSpy applied(page, &AutoPage::settingsApplied);
    QTest::mouseClick(button("AdvGlowButton_StartAuto"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 2) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    // The second box is the failure message for the first system value, not a report.
    EXPECT_EQ(dialogs.shown().at(1).text, QStringLiteral("Failed to set data for 'TcpWindowSize'"));
    EXPECT_EQ(applied.count(), 1); // the overview still follows the moved controls
    // The refused value was not stored.
    EXPECT_FALSE(machineValue(kTcpip, QStringLiteral("TcpWindowSize")));
    // The browsers come after the system and were not reached.
    EXPECT_FALSE(userValue(kInternetSettings, QStringLiteral("MaxConnectionsPerServer")));
}

TEST_F(AutoPageTest, PickListHoldsElevenTypesWithLanSelected)
{
    createPages();
    QComboBox* box = page->connectionTypeBox();
    // Eleven connection types, LAN preselected.
    EXPECT_EQ(box->count(), 11);
    EXPECT_EQ(box->currentText(), msg::MESSAGE_AUTO_TYP_LAN);
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("ComboBox_Auto_ConnectionType")), box);

    // After a language change the list is refilled in the new language.
    const QString german = msg::MESSAGE_AUTO_TYP_LAN;
    // Assigning the global changes what fillConnectionTypes lists; the German text is restored
    // afterwards.
    msg::MESSAGE_AUTO_TYP_LAN = QStringLiteral("Other (connected through a LAN)");
    // Index 0 is selected first, yet after refilling the LAN entry at index 10 is current again.
    box->setCurrentIndex(0);
    page->fillConnectionTypes();
    EXPECT_EQ(box->count(), 11);
    EXPECT_EQ(box->currentIndex(), 10);
    EXPECT_EQ(box->currentText(), QStringLiteral("Other (connected through a LAN)"));
    // Restored so later code reads the original text.
    msg::MESSAGE_AUTO_TYP_LAN = german;

    // The adapter box holds the same entries as the System page's.
    ASSERT_EQ(page->adapterBox()->count(), 3);
    EXPECT_EQ(page->adapterBox()->itemText(0), msg::MESSAGE_ALL_ADAPTERS);
    EXPECT_EQ(page->adapterBox()->itemText(2), QStringLiteral("LAN-Verbindung"));
}

// This computer's store: the machine's values, but without what Linux does not have.
class LinuxLikeStore : public RegistrySystemStore
{
public:
    using RegistrySystemStore::RegistrySystemStore;
    // Reports every SystemFeature as missing.
    bool has(SystemFeature) const override { return false; }
};

TEST_F(AutoPageTest, ExtrasTheComputerLacksAreOffAndCannotBeTicked)
{
    // Built over the same context, so it reads the machine's values.
    LinuxLikeStore lacking(context);
    struct Case
    {
        const char* what;
        TargetKind target;
        SystemStore* store;
        bool present;
    };
    // The machine folder offers every box; this computer, through the lacking store, offers none
    // of the four.
    const Case cases[] = {{"the machine folder", TargetKind::MachineFolder, nullptr, true},
                          {"this computer", TargetKind::ThisComputer, &lacking, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Target and store must be set before createPages builds the pages.
        context.target = c.target;
        context.systemStore = c.store;
        // The second pass builds new pages; page and the other pointers move to them, the old ones
        // stay under window.
        createPages();
        // Without setPages the boxes keep the ticks as designed.
        const AutoPage fresh(context); // as designed, before the pages are known
        for (const char* name :
             {"CheckBox_Auto_QOS", "CheckBox_Auto_Security", "CheckBox_Auto_IE1", "CheckBox_Auto_IE2"}) {
            SCOPED_TRACE(name);
            const bool designed = fresh.findChild<QCheckBox*>(QLatin1String(name))->isChecked();
            // On this computer each box is disabled, unticked and has a tooltip; on the machine
            // folder it is enabled, keeps its designed tick and has no tooltip.
            EXPECT_EQ(checkBox(name)->isEnabled(), c.present);
            EXPECT_EQ(checkBox(name)->isChecked(), c.present && designed);
            EXPECT_EQ(checkBox(name)->toolTip().isEmpty(), c.present);
        }
        // Firefox is on both.
        EXPECT_TRUE(checkBox("CheckBox_Auto_Firefox1")->isEnabled());
        EXPECT_TRUE(checkBox("CheckBox_Auto_Firefox1")->isChecked());
    }
    // Cleared because lacking goes out of scope when the test body ends, while context lives on in
    // the fixture.
    context.systemStore = nullptr;
}
