// The System page driven through its widgets: the adapter boxes, the value table written on
// "Übernehmen" and read on "Neu einlesen", and a refused write in the middle of an apply.
#include "AppContext.h"
#include "Messages.h"
#include "NetworkAdapter.h"
#include "ScriptedDialogs.h"
#include "SystemPage.h"
#include "TestMachine.h"
#include "tarn_REG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using platform::MsgAnswer;
using platform::RegRoot;
using platform::RegType;

namespace {

// Short alias for the TCP/IP parameters key, which most expectations below use.
const QString kTP = kTcpipParametersKey;
// Interface GUIDs present in the test machine's registry template, listed by BuildAdapterList as
// wireless first, then wired; kUnnamed has no connection name there.
const QString kWlan = QStringLiteral("{2C5F1E4A-7B3D-4E8C-9A61-0F4B7D2E8C13}");
const QString kLan = QStringLiteral("{8E21B7C0-5D4A-4F19-B3E2-6C0A91D45F77}");
const QString kUnnamed = QStringLiteral("{F0A3C8D2-1B6E-47A9-8C5D-3E2F9B104A66}");
// Each adapter's connection name lives below this key, then the GUID, then Connection, under the
// value Name, as setConnectionName writes it.
const QString kConnections =
    QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}");

// kInterfacesKey, a backslash and the GUID: the key holding that interface's MTU.
QString interfaceKey(const QString& guid)
{
    return kInterfacesKey + QLatin1Char('\\') + guid;
}

// Each test gets a fresh TestMachine. page is declared last, so it is destroyed first, before the
// context, adapter list and combo box it was handed.
class SystemPageTest : public ::testing::Test
{
protected:
    TestMachine machine;
    ScriptedDialogs dialogs;
    // Wired to the machine and the scripted dialogs in the constructor; tests change osFacts or
    // LaunchingUserSid before calling open() so the new page sees them.
    AppContext context;
    AdapterList adapters;
    // A second box outside the page that BuildAdapterList fills alongside the page's own adapter
    // box.
    QComboBox autoBox;
    // Held by pointer so open() can build a new page within one test; the old page is destroyed
    // when the pointer is reassigned.
    std::unique_ptr<SystemPage> page;

    SystemPageTest()
    {
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
    }

    platform::Registry& reg() { return machine.registry(); }

    // Builds the page the way the main window does: adapters first, then the reads.
    void open()
    {
        page = std::make_unique<SystemPage>(context);
        page->setAdapterList(&adapters);
        // Fills adapters and both boxes from the registry and preselects an entry, whose MTU
        // ReadAdapterMtu then reads.
        BuildAdapterList(reg(), adapters, page->adapterBox(), &autoBox);
        page->ReadAdapterMtu();
        page->ReadSystemSettings();
    }

    // Looks the widget up by object name among the page's descendants; a missing name is recorded
    // as a failure that names it.
    template <typename T> T* find(const char* name)
    {
        T* widget = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // click sends a real mouse click so the button's clicked handler runs; check only sets the
    // state, which for a radio button being checked unchecks the others of the same parent.
    void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    void check(const char* name, bool on) { find<QAbstractButton>(name)->setChecked(on); }
    void setNumber(const char* name, int value) { find<QSpinBox>(name)->setValue(value); }
    int number(const char* name) { return find<QSpinBox>(name)->value(); }
    bool checked(const char* name) { return find<QAbstractButton>(name)->isChecked(); }

    // The answer is queued before the click because the confirmation question is asked during it;
    // Yes lets the apply go ahead.
    void apply()
    {
        dialogs.setNextAnswer(MsgAnswer::Yes);
        click("AdvGlowButton_Set_System");
    }

    std::optional<platform::RegValue> value(const QString& key, const QString& name,
                                            RegRoot root = RegRoot::LocalMachine)
    {
        return reg().queryValue(root, key, name);
    }
    // Compares the whole RegValue, so the type must be a DWORD too: a string "1" does not match 1.
    // A failed ASSERT returns from this helper only.
    void expectDword(const QString& key, const QString& name, quint32 number,
                     RegRoot root = RegRoot::LocalMachine)
    {
        const auto stored = value(key, name, root);
        ASSERT_TRUE(stored.has_value()) << name.toStdString();
        EXPECT_EQ(*stored, platform::RegValue::fromDword(number)) << name.toStdString();
    }
    void expectAbsent(const QString& key, const QString& name, RegRoot root = RegRoot::LocalMachine)
    {
        EXPECT_FALSE(value(key, name, root).has_value()) << name.toStdString();
    }
    // A blank or empty name leaves that interface out of the adapter list, as the tests below
    // show.
    void setConnectionName(const QString& guid, const QString& name)
    {
        tarn_REG::WriteRegString(reg(), RegRoot::LocalMachine,
                                 kConnections + QLatin1Char('\\') + guid + QStringLiteral("\\Connection"),
                                 QStringLiteral("Name"), name);
    }
};

TEST_F(SystemPageTest, TemplateAdaptersFillBothBoxesAndPreselectTheWirelessOne)
{
    open();
    ASSERT_EQ(adapters.size(), 2); // the third interface has no connection name
    EXPECT_EQ(adapters.at(0).InterfaceKey, kWlan);
    EXPECT_EQ(adapters.at(1).InterfaceKey, kLan);
    // Entry 0 is the all-adapters entry, followed by one entry per named adapter in list order, so
    // the wireless adapter is entry 1.
    const QStringList expected{msg::MESSAGE_ALL_ADAPTERS,
                               QStringLiteral("Drahtlose Netzwerkverbindung (WLAN)"),
                               QStringLiteral("LAN-Verbindung")};
    for (QComboBox* box : {page->adapterBox(), &autoBox}) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, expected);
        EXPECT_EQ(box->currentIndex(), 1);
    }
    // The wireless adapter's stored MTU is shown as a fixed value.
    EXPECT_TRUE(checked("RadioButton_MTU2"));
    // 1492 is the template's stored value for the wireless interface; later tests expect it there
    // when they leave that adapter alone.
    EXPECT_EQ(number("SpinEdit_MTU"), 1492);
}

TEST_F(SystemPageTest, PreselectionPrefersTheLastWirelessThenTheLastWiredAdapter)
{
    struct Case
    {
        QStringList names; // for the wireless, wired and unnamed interfaces of the template
        int entry;
        QString shown; // the text of the preselected entry
    };
    // Case 1: neither name marks a wireless adapter, so the last wired one, entry 2, is picked.
    // Case 2: the wireless name is entry 2. Case 3: two wireless names, and the later one at entry
    // 3 wins. Case 4: nothing matches, so entry 0. Case 5: the blank name drops out, making the
    // trimmed "Büro LAN-Kabel" entry 1.
    const Case cases[] = {
        {{QStringLiteral("LAN-Verbindung"), QStringLiteral("LAN-Verbindung 2"), QString()},
         2,
         QStringLiteral("LAN-Verbindung 2")},
        {{QStringLiteral("LAN-Verbindung"), QStringLiteral("WLAN-Karte"), QString()},
         2,
         QStringLiteral("WLAN-Karte")},
        {{QStringLiteral("Funk WLAN"), QStringLiteral("LAN-Verbindung"), QStringLiteral("Zweites WLAN")},
         3,
         QStringLiteral("Zweites WLAN")},
        {{QStringLiteral("Modem"), QStringLiteral("Tunnel"), QString()}, 0, QString()},
        {{QStringLiteral("   "), QStringLiteral("  Büro LAN-Kabel  "), QString()},
         1,
         QStringLiteral("Büro LAN-Kabel")},
    };
    for (const Case& c : cases) {
        // All three names are rewritten for every case, so no name from an earlier case stays in
        // the registry; open() then rebuilds page and boxes.
        const QString guids[] = {kWlan, kLan, kUnnamed};
        for (int i = 0; i < 3; ++i)
            setConnectionName(guids[i], c.names.at(i));
        open();
        EXPECT_EQ(page->adapterBox()->currentIndex(), c.entry)
            << c.names.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(autoBox.currentIndex(), c.entry);
        // Entry 0 is the all-adapters entry, whose text is not checked here.
        if (c.entry > 0) {
            EXPECT_EQ(page->adapterBox()->currentText(), c.shown);
        }
    }
}

TEST_F(SystemPageTest, WithoutInterfacesTheSystemBoxIsEmptyAndTheOtherKeepsItsItems)
{
    // With the whole interfaces key gone, the page's box ends up with no entries while the outside
    // box keeps the item it had before.
    tarn_REG::DeleteRegKey(reg(), RegRoot::LocalMachine, kInterfacesKey);
    autoBox.addItems({QStringLiteral("alt")});
    open();
    EXPECT_TRUE(adapters.isEmpty());
    EXPECT_EQ(page->adapterBox()->count(), 0);
    EXPECT_EQ(autoBox.count(), 1);
}

TEST_F(SystemPageTest, ApplyWritesEveryRowOfTheTable)
{
    open();
    page->adapterBox()->setCurrentIndex(2); // LAN-Verbindung
    check("RadioButton_MTU2", true);
    setNumber("SpinEdit_MTU", 1454);
    check("CheckBox_PMTUDiscovery", true);
    check("CheckBox_PMTU_BlackHole", true);
    check("RadioButton_RWIN3", true);
    setNumber("SpinEdit_RWIN", 256960);
    check("CheckBox_Tcp1323Opts", true);
    check("CheckBox_SackOpts", false);
    check("RadioButton_TTL2", true);
    setNumber("SpinEdit_TTL", 64);
    check("CheckBox_Network_NonBestEffortLimit", true);
    setNumber("AdvSpinEdit_Network_NonBestEffortLimit", 35);
    check("CheckBox_Network_NoNetcrawling", false);
    check("CheckBox_Network_AutoShareWks", false);
    // Connected after open(), so only emissions during apply count; at least one is expected, not
    // exactly one.
    int applied = 0;
    QObject::connect(page.get(), &SystemPage::settingsApplied, [&] { ++applied; });

    apply();

    expectDword(interfaceKey(kLan), QStringLiteral("MTU"), 1454);
    expectDword(interfaceKey(kWlan), QStringLiteral("MTU"), 1492); // another adapter: untouched
    // One receive-window choice writes the same number under both value names.
    expectDword(kTP, QStringLiteral("TcpWindowSize"), 256960);
    expectDword(kTP, QStringLiteral("GlobalMaxTcpWindowSize"), 256960);
    expectDword(kTP, QStringLiteral("DefaultTTL"), 64);
    // PMTU discovery is stored as the string "1", not a DWORD, so the whole value is compared.
    EXPECT_EQ(value(kTP, QStringLiteral("EnablePMTUDiscovery")),
              platform::RegValue::fromString(QStringLiteral("1")));
    expectDword(kTP, QStringLiteral("EnablePMTUBHDetect"), 1);
    expectDword(kTP, QStringLiteral("SackOpts"), 0);
    // Checked window scaling stores 3.
    expectDword(kTP, QStringLiteral("Tcp1323Opts"), 3);
    expectDword(kPschedKey, QStringLiteral("NonBestEffortLimit"), 35);
    // The unchecked network-search and automatic-share switches store 1 and 0: NoNetcrawling is
    // written for the current user, and one switch sets both AutoShareWks and AutoShareServer.
    expectDword(kExplorerAdvancedKey, QStringLiteral("NoNetcrawling"), 1, RegRoot::CurrentUser);
    expectDword(kLanmanServerKey, QStringLiteral("AutoShareWks"), 0);
    expectDword(kLanmanServerKey, QStringLiteral("AutoShareServer"), 0);
    // The question comes first with Yes/No buttons, then the notice that a restart is needed.
    EXPECT_EQ(dialogs.texts(), (QStringList{msg::MESSAGE_ASK_SURETOAPPLY, msg::MESSAGE_NEED_REBOOT}));
    EXPECT_EQ(dialogs.shown().at(0).buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(dialogs.shown().at(1).icon, platform::MsgIcon::Information);
    EXPECT_GE(applied, 1);

    // The other way round: the switches' "on" states remove their values.
    check("CheckBox_PMTUDiscovery", false);
    check("CheckBox_Network_NonBestEffortLimit", false);
    check("CheckBox_Network_NoNetcrawling", true);
    check("CheckBox_Network_AutoShareWks", true);
    check("CheckBox_Tcp1323Opts", false);
    apply();
    // The switches turned off here store values instead: PMTU discovery off stores the string "0",
    // and QoS off and window scaling off store DWORD 0; only the three values checked as absent
    // below are deleted.
    EXPECT_EQ(value(kTP, QStringLiteral("EnablePMTUDiscovery")),
              platform::RegValue::fromString(QStringLiteral("0")));
    expectDword(kPschedKey, QStringLiteral("NonBestEffortLimit"), 0);
    expectDword(kTP, QStringLiteral("Tcp1323Opts"), 0);
    expectAbsent(kExplorerAdvancedKey, QStringLiteral("NoNetcrawling"), RegRoot::CurrentUser);
    expectAbsent(kLanmanServerKey, QStringLiteral("AutoShareWks"));
    expectAbsent(kLanmanServerKey, QStringLiteral("AutoShareServer"));
}

TEST_F(SystemPageTest, ValuesThatLetWindowsDecideAreNeverStored)
{
    open();
    // 1500, 8760 and 32 are the numbers that leave the choice to Windows; entered as fixed values
    // they are removed, not stored.
    check("RadioButton_MTU2", true);
    setNumber("SpinEdit_MTU", 1500);
    check("RadioButton_RWIN3", true);
    setNumber("SpinEdit_RWIN", 8760);
    check("RadioButton_TTL2", true);
    setNumber("SpinEdit_TTL", 32);
    apply();
    expectAbsent(interfaceKey(kWlan), QStringLiteral("MTU"));
    expectAbsent(kTP, QStringLiteral("TcpWindowSize"));
    expectAbsent(kTP, QStringLiteral("GlobalMaxTcpWindowSize"));
    expectAbsent(kTP, QStringLiteral("DefaultTTL"));

    // Read back, each absent value selects the first choice, and the field shows that number.
    click("AdvGlowButton_Refresh_System");
    EXPECT_TRUE(checked("RadioButton_MTU1"));
    EXPECT_EQ(number("SpinEdit_MTU"), 1500);
    EXPECT_TRUE(checked("RadioButton_RWIN1"));
    EXPECT_EQ(number("SpinEdit_RWIN"), 8760);
    EXPECT_TRUE(checked("RadioButton_TTL1"));
    EXPECT_EQ(number("SpinEdit_TTL"), 32);
}

TEST_F(SystemPageTest, WindowsChoicesRemoveStoredValuesWhateverTheFieldsHold)
{
    open();
    // The first choice of each group removes the stored value, whatever number the field holds.
    check("RadioButton_MTU1", true);
    setNumber("SpinEdit_MTU", 1400);
    check("RadioButton_RWIN1", true);
    setNumber("SpinEdit_RWIN", 99999);
    check("RadioButton_TTL1", true);
    setNumber("SpinEdit_TTL", 100);
    apply();
    expectAbsent(interfaceKey(kWlan), QStringLiteral("MTU"));
    expectAbsent(kTP, QStringLiteral("TcpWindowSize"));
    expectAbsent(kTP, QStringLiteral("DefaultTTL"));
}

TEST_F(SystemPageTest, AllAdaptersWritesEveryListedAdapterAndReadsTheFirst)
{
    open();
    // Entry 0, all adapters: the MTU goes to every adapter in the list, not to the unnamed
    // interface outside it.
    page->adapterBox()->setCurrentIndex(0);
    check("RadioButton_MTU2", true);
    setNumber("SpinEdit_MTU", 1400);
    apply();
    expectDword(interfaceKey(kWlan), QStringLiteral("MTU"), 1400);
    expectDword(interfaceKey(kLan), QStringLiteral("MTU"), 1400);
    expectAbsent(interfaceKey(kUnnamed), QStringLiteral("MTU"));

    // Only the second adapter is changed behind the page's back; the refresh still shows 1400, so
    // the read takes the first listed adapter.
    tarn_REG::WriteRegInteger(reg(), RegRoot::LocalMachine, interfaceKey(kLan), QStringLiteral("MTU"), 576);
    click("AdvGlowButton_Refresh_System");
    EXPECT_EQ(number("SpinEdit_MTU"), 1400);
}

TEST_F(SystemPageTest, WithoutNamedAdaptersTheInterfacesKeyItselfHoldsTheMtu)
{
    // A blank name counts as no name, so the list ends up empty.
    for (const QString& guid : {kWlan, kLan})
        setConnectionName(guid, QStringLiteral(" "));
    // With no adapters, the MTU is read from and written to kInterfacesKey itself, and the
    // per-interface keys are left alone.
    tarn_REG::WriteRegInteger(reg(), RegRoot::LocalMachine, kInterfacesKey, QStringLiteral("MTU"), 1380);
    open();
    EXPECT_TRUE(adapters.isEmpty());
    EXPECT_EQ(number("SpinEdit_MTU"), 1380);
    EXPECT_TRUE(checked("RadioButton_MTU2"));
    setNumber("SpinEdit_MTU", 1360);
    apply();
    expectDword(kInterfacesKey, QStringLiteral("MTU"), 1360);
    expectDword(interfaceKey(kWlan), QStringLiteral("MTU"), 1492);
}

TEST_F(SystemPageTest, ReceiveWindowFromMtuUsesTheMtuFieldWhateverTheMtuChoice)
{
    struct Case
    {
        int mtu;
        std::optional<quint32> written;
    };
    // The window is (MTU - 40) * 4 of the MTU field, even with the MTU choice left to Windows:
    // 1500 gives 1460 * 4 = 5840 and 576 gives 536 * 4 = 2144, while 2230 gives 2190 * 4 = 8760,
    // the number that is never stored, so nothing is written.
    for (const Case& c : {Case{1500, 5840u}, Case{2230, std::nullopt}, Case{576, 2144u}}) {
        open();
        check("RadioButton_MTU1", true);
        setNumber("SpinEdit_MTU", c.mtu);
        // Under this choice the RWIN field's own number is ignored.
        setNumber("SpinEdit_RWIN", 64240);
        check("RadioButton_RWIN2", true);
        apply();
        for (const char* name : {"TcpWindowSize", "GlobalMaxTcpWindowSize"}) {
            if (c.written)
                expectDword(kTP, QString::fromLatin1(name), *c.written);
            else
                expectAbsent(kTP, QString::fromLatin1(name));
        }
        // Read back, a window stored this way is a fixed value.
        click("AdvGlowButton_Refresh_System");
        // A stored window reads back as the fixed choice; the derived choice is never the one
        // restored.
        EXPECT_EQ(checked("RadioButton_RWIN3"), c.written.has_value());
        EXPECT_FALSE(checked("RadioButton_RWIN2"));
    }
}

// (MTU - 40) * 4 of a large MTU field leaves 32 bits; the window written stays within what the
// RWIN field shows, so a read shows the window that was written.
TEST_F(SystemPageTest, ReceiveWindowFromALargeMtuStaysWithinTheField)
{
    // 536870952 - 40 is 2^29, so its product is 2^31, one past the largest signed 32-bit number,
    // while 536870951 gives 2^31 - 4; the other values give further products down to kMtuMin's.
    for (const int mtu : {kMtuMax, 536870952, 536870951, 250000050, 250000049, 51, kMtuMin}) {
        open();
        // The assertion confirms the spin box took the number, so it lies within the MTU field's
        // range.
        setNumber("SpinEdit_MTU", mtu);
        ASSERT_EQ(number("SpinEdit_MTU"), mtu);
        check("RadioButton_RWIN2", true);
        apply();
        const auto stored = value(kTP, QStringLiteral("TcpWindowSize"));
        ASSERT_TRUE(stored.has_value()) << mtu;
        ASSERT_EQ(stored->type, RegType::Dword) << mtu;
        // The DWORD's four bytes are read little-endian and taken as signed, so a product that
        // wrapped past 2^31 would show up negative and fail the range checks.
        const qint64 written = qint32(qFromLittleEndian<quint32>(stored->data.constData()));
        EXPECT_GE(written, kRwinMin) << mtu;
        EXPECT_LE(written, kRwinMax) << mtu;
        EXPECT_EQ(value(kTP, QStringLiteral("GlobalMaxTcpWindowSize")), stored) << mtu;
        // Where the product fits the field it is written as it is.
        const qint64 product = (qint64(mtu) - 40) * 4;
        // Outside the field's range only the bounds are checked, not the exact number written.
        if (product >= kRwinMin && product <= kRwinMax) {
            EXPECT_EQ(written, product) << mtu;
        }
        click("AdvGlowButton_Refresh_System");
        EXPECT_TRUE(checked("RadioButton_RWIN3")) << mtu;
        // The refreshed field shows the written number unchanged, so the read needed no clamping.
        EXPECT_EQ(number("SpinEdit_RWIN"), written) << mtu;
    }
}

TEST_F(SystemPageTest, ValuesOtherToolsStoredAreReadByTheirMeaning)
{
    // Forms other tools use: PMTU discovery as a DWORD, window scaling as 2, SACK as a string and
    // a window of 0.
    tarn_REG::WriteRegInteger(reg(), RegRoot::LocalMachine, kTP, QStringLiteral("EnablePMTUDiscovery"), 1);
    tarn_REG::WriteRegInteger(reg(), RegRoot::LocalMachine, kTP, QStringLiteral("Tcp1323Opts"), 2);
    tarn_REG::WriteRegString(reg(), RegRoot::LocalMachine, kTP, QStringLiteral("SackOpts"),
                             QStringLiteral("1"));
    tarn_REG::WriteRegInteger(reg(), RegRoot::LocalMachine, kTP, QStringLiteral("TcpWindowSize"), 0);
    open();
    EXPECT_TRUE(checked("CheckBox_PMTUDiscovery"));
    // A stored 2 counts as on.
    EXPECT_TRUE(checked("CheckBox_Tcp1323Opts"));
    EXPECT_TRUE(checked("CheckBox_SackOpts"));
    EXPECT_TRUE(checked("RadioButton_RWIN1")); // a stored 0 counts as absent
    // 8760 is the number the field shows under the first choice.
    EXPECT_EQ(number("SpinEdit_RWIN"), 8760);
    apply();
    EXPECT_EQ(value(kTP, QStringLiteral("EnablePMTUDiscovery")),
              platform::RegValue::fromString(QStringLiteral("1")));
    // Applying rewrites them in the page's own forms: the string "1", DWORD 3 and DWORD 1.
    expectDword(kTP, QStringLiteral("Tcp1323Opts"), 3);
    expectDword(kTP, QStringLiteral("SackOpts"), 1);
}

TEST_F(SystemPageTest, StoredValuesOutsideTheFieldsOrOfTheWrongTypeAreClampedOrIgnored)
{
    // Each out-of-range number lands in its field's range on reading: 100 shows as 80, 70000 as
    // 9999 and 20 as 44.
    tarn_REG::WriteRegInteger(reg(), RegRoot::LocalMachine, kPschedKey, QStringLiteral("NonBestEffortLimit"),
                              100);
    tarn_REG::WriteRegInteger(reg(), RegRoot::LocalMachine, kTP, QStringLiteral("DefaultTTL"), 70000);
    tarn_REG::WriteRegInteger(reg(), RegRoot::LocalMachine, interfaceKey(kWlan), QStringLiteral("MTU"), 20);
    // A two-byte binary value is not read as a window, so the first choice stays selected.
    tarn_REG::WriteRegBinary(reg(), RegRoot::LocalMachine, kTP, QStringLiteral("TcpWindowSize"),
                             QByteArray("\x01\x02", 2));
    tarn_REG::WriteRegString(reg(), RegRoot::LocalMachine, kLanmanServerKey, QStringLiteral("AutoShareWks"),
                             QStringLiteral("nein"));
    open();
    EXPECT_EQ(number("AdvSpinEdit_Network_NonBestEffortLimit"), 80);
    EXPECT_EQ(number("SpinEdit_TTL"), 9999);
    EXPECT_EQ(number("SpinEdit_MTU"), 44);
    EXPECT_TRUE(checked("RadioButton_RWIN1"));
    // A text that is no number reads as 0, as every integer read of the registry module does.
    EXPECT_FALSE(checked("CheckBox_Network_AutoShareWks"));
}

TEST_F(SystemPageTest, QosStoredAsZeroIsOffAndTheWindows2000FamilyNeverTouchesIt)
{
    // A stored 0 reads as QoS off, and the field then shows 20.
    tarn_REG::WriteRegInteger(reg(), RegRoot::LocalMachine, kPschedKey, QStringLiteral("NonBestEffortLimit"),
                              0);
    open();
    EXPECT_FALSE(checked("CheckBox_Network_NonBestEffortLimit"));
    EXPECT_EQ(number("AdvSpinEdit_Network_NonBestEffortLimit"), 20);

    // Set before the second open(), so the rebuilt page sees it.
    context.osFacts.IsWin2000Family = true;
    tarn_REG::WriteRegInteger(reg(), RegRoot::LocalMachine, kPschedKey, QStringLiteral("NonBestEffortLimit"),
                              33);
    open();
    QAbstractButton* qos = find<QAbstractButton>("CheckBox_Network_NonBestEffortLimit");
    EXPECT_FALSE(qos->isChecked());
    EXPECT_FALSE(qos->isEnabled());
    // Checking the disabled box in code and applying, then calling ApplyQosSetting directly, still
    // leaves the stored 33 untouched.
    qos->setChecked(true);
    apply();
    page->ApplyQosSetting();
    expectDword(kPschedKey, QStringLiteral("NonBestEffortLimit"), 33);
}

TEST_F(SystemPageTest, NetworkSearchBelongsToTheLaunchingUser)
{
    const QString sid = QStringLiteral("S-1-22-1-1001");
    const QString userKey = sid + QLatin1Char('\\') + kExplorerAdvancedKey;
    // The launching user's setting is read under Users, the SID, then the Explorer key; a stored 1
    // shows the box unchecked.
    tarn_REG::WriteRegInteger(reg(), RegRoot::Users, userKey, QStringLiteral("NoNetcrawling"), 1);
    context.LaunchingUserSid = sid;
    open();
    EXPECT_FALSE(checked("CheckBox_Network_NoNetcrawling"));
    check("CheckBox_Network_NoNetcrawling", true);
    // A value for the running account, written just before apply, shows which of the two keys
    // apply changes.
    tarn_REG::WriteRegInteger(reg(), RegRoot::CurrentUser, kExplorerAdvancedKey,
                              QStringLiteral("NoNetcrawling"), 1);
    // Checking the box deletes the value under the launching user's key only.
    apply();
    expectAbsent(userKey, QStringLiteral("NoNetcrawling"), RegRoot::Users);
    // The account the program runs under keeps its own setting.
    expectDword(kExplorerAdvancedKey, QStringLiteral("NoNetcrawling"), 1, RegRoot::CurrentUser);
}

TEST_F(SystemPageTest, DecliningTheQuestionWritesNothing)
{
    open();
    check("RadioButton_TTL2", true);
    setNumber("SpinEdit_TTL", 99);
    // No is queued instead of Yes, so the apply ends at the question.
    dialogs.setNextAnswer(MsgAnswer::No);
    click("AdvGlowButton_Set_System");
    // 128 is the template's stored TTL, left as it was; no restart notice is shown.
    expectDword(kTP, QStringLiteral("DefaultTTL"), 128);
    EXPECT_EQ(dialogs.texts(), QStringList{msg::MESSAGE_ASK_SURETOAPPLY});
}

TEST_F(SystemPageTest, ARefusedWriteEndsTheApplyAndKeepsWhatWasWritten)
{
    // The QoS policy key refuses writes.
    QFile hive(machine.path(QStringLiteral("registry/HKEY_LOCAL_MACHINE.reg")));
    // The test machine's registry file for this root; the section header must be present for the
    // marker to land in it.
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(hive.readAll());
    hive.close();
    const QString header =
        QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Microsoft\\Windows\\Psched]");
    ASSERT_TRUE(text.contains(header));
    // A ;ReadOnly line right after the header marks that one key as refusing writes.
    text.replace(header, header + QStringLiteral("\r\n;ReadOnly"));
    // Rewritten before open(), so the registry the page uses already carries the marker.
    machine.writeHive(QStringLiteral("HKEY_LOCAL_MACHINE.reg"), text);

    open();
    check("RadioButton_MTU2", true);
    setNumber("SpinEdit_MTU", 1400);
    check("RadioButton_TTL2", true);
    setNumber("SpinEdit_TTL", 64);
    check("CheckBox_Network_NonBestEffortLimit", false);
    check("CheckBox_Network_AutoShareWks", false);
    check("CheckBox_Network_NoNetcrawling", false);
    int applied = 0;
    QObject::connect(page.get(), &SystemPage::settingsApplied, [&] { ++applied; });
    apply();

    // The apply stops at the refused write with an error message naming the value, and no restart
    // notice follows.
    EXPECT_EQ(dialogs.texts(), (QStringList{msg::MESSAGE_ASK_SURETOAPPLY,
                                            QStringLiteral("Failed to set data for 'NonBestEffortLimit'")}));
    EXPECT_EQ(dialogs.shown().last().icon, platform::MsgIcon::Error);
    // Writes made before the QoS value are kept: the MTU, the TTL and window scaling's 0; the QoS
    // value keeps the template's 20.
    expectDword(interfaceKey(kWlan), QStringLiteral("MTU"), 1400);
    expectDword(kTP, QStringLiteral("DefaultTTL"), 64);
    expectDword(kTP, QStringLiteral("Tcp1323Opts"), 0);
    expectDword(kPschedKey, QStringLiteral("NonBestEffortLimit"), 20);
    // Everything after the refusal stays as it was.
    expectAbsent(kExplorerAdvancedKey, QStringLiteral("NoNetcrawling"), RegRoot::CurrentUser);
    expectDword(kLanmanServerKey, QStringLiteral("AutoShareWks"), 1);
    // settingsApplied is not emitted for an apply that stopped partway.
    EXPECT_EQ(applied, 0);
}

} // namespace
