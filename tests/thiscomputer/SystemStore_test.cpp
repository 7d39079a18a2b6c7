// The System page on this computer: kernel parameters and interface MTUs, read, previewed,
// applied live and kept in the drop-in file, backed up and restored.
#include "Sandbox.h"

#include "AppContext.h"
#include "AutoPage.h"
#include "ChangeJournal.h"
#include "FakeUsers.h"
#include "Form_ORV3.h"
#include "IEPage.h"
#include "Kernel.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "SystemPage.h"
#include "SystemStore.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using platform::readKernelParameter;
using platform::writeKernelParameter;

// Read once at start-up; SetUp deletes this file before every test, and snapshot() reads it back
// as part of each comparison.
const QString kDropIn = platform::kernelDropInPath();

// Gives back the "<missing>" marker when the file cannot be opened, so a snapshot tells an absent
// drop-in apart from an empty one, and a before/after comparison also checks whether the file
// exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// As a gtest ASSERT inside a void helper, a failure marks the test failed but returns only from
// this helper, so the caller goes on.
void setMtu(const QString& name, int mtu)
{
    ASSERT_TRUE(platform::setInterfaceMtu(name, mtu)) << qPrintable(name);
}

// Each test starts with the same state: kernel parameters at fixed values, eth0 and eth1 at MTU
// 1500, no drop-in file, and a new journal and store over an empty backups folder.
class ThisComputerSystem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and marks the test skipped, so no test body writes kernel
        // values when the sandbox is missing.
        REQUIRE_SANDBOX();
        // Every test starts from the kernel's own values and no drop-in file.
        const std::pair<QString, QString> defaults[] = {
            {kernel_param::DefaultTtl, QStringLiteral("64")},
            {kernel_param::Sack, QStringLiteral("1")},
            {kernel_param::WindowScaling, QStringLiteral("1")},
            {kernel_param::Timestamps, QStringLiteral("1")},
            {kernel_param::NoPmtuDiscovery, QStringLiteral("0")},
            {kernel_param::MtuProbing, QStringLiteral("0")},
            {kernel_param::ReceiveMemory, QStringLiteral("4096 131072 6291456")}};
        // These are the "old" values the other tests expect. For example, the middle field 131072
        // of tcp_rmem is what the receive window shows, and 64 is the TTL that a preview lists as
        // "64 -> 128".
        for (const auto& [name, value] : defaults)
            ASSERT_TRUE(writeKernelParameter(name, value)) << qPrintable(name);
        // Tests set these interfaces to 1400, 1450 or 1492, so both are put back to 1500 before
        // each test.
        setMtu(QStringLiteral("eth0"), 1500);
        setMtu(QStringLiteral("eth1"), 1500);
        QFile::remove(kDropIn);
        // Built only after the drop-in is gone, so the store starts from a system with no program
        // lines. Because of the members' declaration order, the store is destroyed before the
        // journal it was given, and the journal before the backups folder.
        journal = std::make_unique<ChangeJournal>(backups.path(), QStringLiteral("this-computer"), nullptr);
        store = std::make_unique<KernelSystemStore>(*journal, kDropIn);
        // Listed once per test; the tests pass this same list, with an entry number, to
        // readAdapterMtu and applyAdapterMtu.
        adapters = store->adapters();
    }

    // The kernel's values and the drop-in file, as one comparable snapshot.
    QStringList snapshot() const
    {
        QStringList values;
        for (const QString& name : {kernel_param::DefaultTtl, kernel_param::Sack, kernel_param::WindowScaling,
                                    kernel_param::Timestamps, kernel_param::NoPmtuDiscovery,
                                    kernel_param::MtuProbing, kernel_param::ReceiveMemory})
            values << name + QLatin1Char('=') + readKernelParameter(name).value_or(QStringLiteral("?"));
        // Only the two sandbox interfaces are compared; -1 stands for an MTU that could not be
        // read, so a vanished interface still changes the snapshot.
        for (const QString& iface : {QStringLiteral("eth0"), QStringLiteral("eth1")})
            values << iface + QLatin1Char('=') + QString::number(platform::interfaceMtu(iface).value_or(-1));
        // The drop-in's whole content is one entry, so "equal snapshots" includes the file byte
        // for byte, comments and all.
        values << QString::fromLatin1(readAll(kDropIn));
        return values;
    }

    // Holds the journal's backups for this test only; it lives as long as the fixture.
    QTemporaryDir backups;
    std::unique_ptr<ChangeJournal> journal;
    std::unique_ptr<KernelSystemStore> store;
    // Filled in SetUp from store->adapters(); entry numbers used with it are one-based, and entry
    // 0 means every adapter.
    AdapterList adapters;
};

// Every choice differs from the SetUp values, so each one yields a change. Traced by the tests
// below: TTL 64 → 128, rmem middle 131072 → 256960, PMTU discovery off → ip_no_pmtu_disc 1,
// black-hole detection on → tcp_mtu_probing 1, SACK off → tcp_sack 0, large windows off → both
// tcp_window_scaling and tcp_timestamps 0, and MTU 1500 → 1492.
SystemControls profileControls()
{
    SystemControls c;
    c.mtuMode = MtuMode::RadioButton_MTU2;
    c.SpinEdit_MTU = 1492;
    c.rwinMode = RwinMode::RadioButton_RWIN3;
    c.SpinEdit_RWIN = 256960;
    c.ttlMode = TtlMode::RadioButton_TTL2;
    c.SpinEdit_TTL = 128;
    c.CheckBox_PMTUDiscovery = false;
    c.CheckBox_PMTU_BlackHole = true;
    c.CheckBox_SackOpts = false;
    c.CheckBox_Tcp1323Opts = false;
    return c;
}

TEST_F(ThisComputerSystem, ListsTheInterfacesButLoopback)
{
    QStringList names;
    // DisplayName is compared here; other tests match on InterfaceKey.
    for (const NetworkAdapter& a : adapters)
        names << a.DisplayName;
    EXPECT_TRUE(names.contains(QStringLiteral("eth0")));
    EXPECT_TRUE(names.contains(QStringLiteral("eth1")));
    EXPECT_FALSE(names.contains(QStringLiteral("lo")));
    // Both are wired; the later one is preselected, as with two wired connections on Windows.
    EXPECT_EQ(PreselectedAdapterEntry(adapters), int(adapters.size()));
    // With entry numbers one-based, adapters.size() is the last interface, so it is that
    // interface's kind that is checked.
    EXPECT_EQ(adapters.last().kind, AdapterKind::Wired);
}

TEST_F(ThisComputerSystem, ReadsEveryValueFromTheKernel)
{
    // One row per kernel value: the parameter, the text written live, and a predicate that must
    // hold for the controls read back.
    struct Case
    {
        const char* parameter;
        const char* value;
        std::function<bool(const SystemControls&)> shows;
    };
    const Case cases[] = {
        {"net.ipv4.ip_default_ttl", "64",
         [](const SystemControls& c) {
             // TTL1 is the mode shown for a value the program did not set.
             return c.ttlMode == TtlMode::RadioButton_TTL1 && c.SpinEdit_TTL == 64;
         }},
        // A value the program never changed is the system's own, whoever set it.
        {"net.ipv4.ip_default_ttl", "100",
         [](const SystemControls& c) {
             return c.ttlMode == TtlMode::RadioButton_TTL1 && c.SpinEdit_TTL == 100;
         }},
        {"net.ipv4.tcp_sack", "0", [](const SystemControls& c) { return !c.CheckBox_SackOpts; }},
        {"net.ipv4.tcp_sack", "1", [](const SystemControls& c) { return c.CheckBox_SackOpts; }},
        {"net.ipv4.ip_no_pmtu_disc", "1", [](const SystemControls& c) { return !c.CheckBox_PMTUDiscovery; }},
        {"net.ipv4.ip_no_pmtu_disc", "0", [](const SystemControls& c) { return c.CheckBox_PMTUDiscovery; }},
        {"net.ipv4.tcp_mtu_probing", "1", [](const SystemControls& c) { return c.CheckBox_PMTU_BlackHole; }},
        {"net.ipv4.tcp_mtu_probing", "0", [](const SystemControls& c) { return !c.CheckBox_PMTU_BlackHole; }},
        {"net.ipv4.tcp_rmem", "4096 131072 6291456",
         [](const SystemControls& c) {
             // The receive window shows the middle of tcp_rmem's three numbers: "4096 131072
             // 6291456" reads as 131072.
             return c.rwinMode == RwinMode::RadioButton_RWIN1 && c.SpinEdit_RWIN == 131072;
         }},
        {"net.ipv4.tcp_rmem", "4096 65535 6291456",
         [](const SystemControls& c) {
             return c.rwinMode == RwinMode::RadioButton_RWIN1 && c.SpinEdit_RWIN == 65535;
         }},
    };
    // Rows run in order and are not reset between them, so a row's write stays in the kernel for
    // the rows that follow.
    for (const Case& test : cases) {
        ASSERT_TRUE(
            writeKernelParameter(QString::fromLatin1(test.parameter), QString::fromLatin1(test.value)));
        SystemControls c;
        store->readSystemSettings(c);
        EXPECT_TRUE(test.shows(c)) << test.parameter << " = " << test.value;
    }
    // Once the program has changed a value, anything else than what the system had is its choice.
    {
        // Both values go back to their starting state first, so that 100 and 65535, which the rows
        // above read as the system's own, become the program's choice here.
        ASSERT_TRUE(writeKernelParameter(kernel_param::DefaultTtl, QStringLiteral("64")));
        ASSERT_TRUE(writeKernelParameter(kernel_param::ReceiveMemory, QStringLiteral("4096 131072 6291456")));
        SystemControls fixed;
        store->readSystemSettings(fixed);
        fixed.ttlMode = TtlMode::RadioButton_TTL2;
        fixed.SpinEdit_TTL = 100;
        fixed.rwinMode = RwinMode::RadioButton_RWIN3;
        fixed.SpinEdit_RWIN = 65535;
        // This is not wrapped in a journal session; only the values read back are checked.
        store->applySystemSettings(fixed);
        SystemControls c;
        store->readSystemSettings(c);
        // The same numbers as in the TTL 100 and rmem 65535 rows, now read in the fixed modes TTL2
        // and RWIN3, because the program set them.
        EXPECT_EQ(c.ttlMode, TtlMode::RadioButton_TTL2);
        EXPECT_EQ(c.SpinEdit_TTL, 100);
        EXPECT_EQ(c.rwinMode, RwinMode::RadioButton_RWIN3);
        EXPECT_EQ(c.SpinEdit_RWIN, 65535);
    }
    // Large windows: either of the two switches on shows the box checked.
    ASSERT_TRUE(writeKernelParameter(kernel_param::WindowScaling, QStringLiteral("0")));
    ASSERT_TRUE(writeKernelParameter(kernel_param::Timestamps, QStringLiteral("0")));
    SystemControls c;
    store->readSystemSettings(c);
    EXPECT_FALSE(c.CheckBox_Tcp1323Opts);
    // Window scaling is still 0, so the box being checked comes from the timestamps switch alone.
    ASSERT_TRUE(writeKernelParameter(kernel_param::Timestamps, QStringLiteral("1")));
    store->readSystemSettings(c);
    EXPECT_TRUE(c.CheckBox_Tcp1323Opts);
    // What Linux does not have is off and disabled, never an error.
    EXPECT_FALSE(c.CheckBox_Network_NonBestEffortLimit_Enabled);
    EXPECT_FALSE(c.CheckBox_Network_NoNetcrawling_Enabled);
    EXPECT_FALSE(c.CheckBox_Network_AutoShareWks_Enabled);

    // Gives back the one-based entry number of eth0 (position i + 1, since entry 0 is every
    // adapter), or -1 if eth0 is not listed.
    const int eth0 = [&] {
        for (int i = 0; i < adapters.size(); ++i)
            if (adapters.at(i).InterfaceKey == QLatin1String("eth0"))
                return i + 1;
        return -1;
    }();
    // 1400 differs from the 1500 that SetUp set, so it reads as a fixed MTU (MTU2); at 1500 the
    // mode reads as MTU1.
    setMtu(QStringLiteral("eth0"), 1400);
    store->readAdapterMtu(adapters, eth0, c);
    EXPECT_EQ(c.mtuMode, MtuMode::RadioButton_MTU2);
    EXPECT_EQ(c.SpinEdit_MTU, 1400);
    setMtu(QStringLiteral("eth0"), 1500);
    store->readAdapterMtu(adapters, eth0, c);
    EXPECT_EQ(c.mtuMode, MtuMode::RadioButton_MTU1);
}

TEST_F(ThisComputerSystem, AppliesLiveAndKeepsTheChoicesInTheDropIn)
{
    // One session around both applies, so they form one backup.
    journal->beginSession(QStringLiteral("apply"));
    // Entry 0 applies the MTU to every listed adapter, which is why both eth0 and eth1 end at
    // 1492.
    store->applyAdapterMtu(adapters, 0, profileControls());
    store->applySystemSettings(profileControls());
    journal->endSession();

    EXPECT_EQ(readKernelParameter(kernel_param::DefaultTtl), QStringLiteral("128"));
    EXPECT_EQ(readKernelParameter(kernel_param::Sack), QStringLiteral("0"));
    // Turning large windows off writes 0 to both of its kernel switches.
    EXPECT_EQ(readKernelParameter(kernel_param::WindowScaling), QStringLiteral("0"));
    EXPECT_EQ(readKernelParameter(kernel_param::Timestamps), QStringLiteral("0"));
    EXPECT_EQ(readKernelParameter(kernel_param::NoPmtuDiscovery), QStringLiteral("1"));
    EXPECT_EQ(readKernelParameter(kernel_param::MtuProbing), QStringLiteral("1"));
    // Only the middle field takes the window of 256960; the minimum and maximum stay as they were.
    EXPECT_EQ(readKernelParameter(kernel_param::ReceiveMemory), QStringLiteral("4096 256960 6291456"));
    EXPECT_EQ(platform::interfaceMtu(QStringLiteral("eth0")), 1492);
    EXPECT_EQ(platform::interfaceMtu(QStringLiteral("eth1")), 1492);

    // The page reads back what it wrote.
    SystemControls back;
    store->readSystemSettings(back);
    // Entry 1 is the first listed interface; both interfaces are at 1492, so either one would read
    // the same.
    store->readAdapterMtu(adapters, 1, back);
    EXPECT_EQ(back.SpinEdit_TTL, 128);
    EXPECT_EQ(back.ttlMode, TtlMode::RadioButton_TTL2);
    EXPECT_EQ(back.SpinEdit_RWIN, 256960);
    EXPECT_EQ(back.mtuMode, MtuMode::RadioButton_MTU2);
    EXPECT_EQ(back.SpinEdit_MTU, 1492);

    // Each changed parameter has one line; the MTU is not a kernel parameter and has none.
    const QString dropIn = QString::fromLatin1(readAll(kDropIn));
    for (const char* line :
         {"net.ipv4.ip_default_ttl = 128", "net.ipv4.tcp_sack = 0", "net.ipv4.tcp_window_scaling = 0",
          "net.ipv4.tcp_timestamps = 0", "net.ipv4.ip_no_pmtu_disc = 1", "net.ipv4.tcp_mtu_probing = 1",
          "net.ipv4.tcp_rmem = 4096 256960 6291456"})
        EXPECT_TRUE(dropIn.contains(QString::fromLatin1(line) + QLatin1Char('\n'))) << line;
    EXPECT_FALSE(dropIn.contains(QStringLiteral("mtu =")));

    // "Let the system decide" goes back to what this computer had and removes the line.
    SystemControls system = profileControls();
    // TTL1 with MTU1 lets the system decide. The TTL returns to 64, the value it had before the
    // program changed it, and eth0 returns to 1500.
    system.ttlMode = TtlMode::RadioButton_TTL1;
    system.mtuMode = MtuMode::RadioButton_MTU1;
    store->applySystemSettings(system);
    store->applyAdapterMtu(adapters, 0, system);
    EXPECT_EQ(readKernelParameter(kernel_param::DefaultTtl), QStringLiteral("64"));
    EXPECT_EQ(platform::interfaceMtu(QStringLiteral("eth0")), 1500);
    EXPECT_FALSE(QString::fromLatin1(readAll(kDropIn)).contains(QStringLiteral("ip_default_ttl")));

    // Back to every value the system had: the drop-in file goes.
    SystemControls original;
    store->readSystemSettings(original); // fills the disabled parts
    original.ttlMode = TtlMode::RadioButton_TTL1;
    original.rwinMode = RwinMode::RadioButton_RWIN1;
    original.CheckBox_PMTUDiscovery = true;
    original.CheckBox_PMTU_BlackHole = false;
    original.CheckBox_SackOpts = true;
    original.CheckBox_Tcp1323Opts = true;
    // Once no program line is left in the drop-in, the file itself is deleted rather than left
    // empty.
    store->applySystemSettings(original);
    EXPECT_FALSE(QFile::exists(kDropIn));
}

TEST_F(ThisComputerSystem, PreviewListsExactlyTheChangesAndChangesNothing)
{
    // SACK is already off, so the profile's "SACK off" is no change and must not be listed.
    ASSERT_TRUE(writeKernelParameter(kernel_param::Sack, QStringLiteral("0")));
    const QStringList before = snapshot();
    SystemControls c = profileControls(); // sack stays off: no change listed for it
    // Runs the applies in preview mode: the snapshot and the empty backups list below show that
    // nothing was written and no backup was made.
    const QList<ChangeItem> items = journal->preview([&] {
        store->applyAdapterMtu(adapters, 0, c);
        store->applySystemSettings(c);
    });
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(journal->backups().isEmpty());

    QStringList listed;
    // File items are left out here, and each parameter or MTU change becomes "what: old -> new"
    // for comparison.
    for (const ChangeItem& item : items)
        if (item.kind != ChangeItem::Kind::File)
            listed << item.what + QStringLiteral(": ") + item.oldText + QStringLiteral(" -> ") + item.newText;
    const QStringList expected{
        QStringLiteral("eth0: 1500 -> 1492"),
        QStringLiteral("eth1: 1500 -> 1492"),
        QStringLiteral("net.ipv4.tcp_rmem: 4096 131072 6291456 -> 4096 256960 6291456"),
        QStringLiteral("net.ipv4.ip_default_ttl: 64 -> 128"),
        QStringLiteral("net.ipv4.ip_no_pmtu_disc: 0 -> 1"),
        QStringLiteral("net.ipv4.tcp_mtu_probing: 0 -> 1"),
        QStringLiteral("net.ipv4.tcp_window_scaling: 1 -> 0"),
        QStringLiteral("net.ipv4.tcp_timestamps: 1 -> 0"),
    };
    for (const QString& line : expected)
        EXPECT_TRUE(listed.contains(line)) << qPrintable(line) << "\n"
                                           << qPrintable(listed.join(QLatin1Char('\n')));
    EXPECT_FALSE(listed.join(QLatin1Char('\n')).contains(QStringLiteral("tcp_sack")));
    // The drop-in file appears in the list with the lines it would get.
    bool dropInListed = false;
    for (const ChangeItem& item : items)
        if (item.kind == ChangeItem::Kind::File && item.what == kDropIn)
            dropInListed = item.newText.contains(QStringLiteral("net.ipv4.ip_default_ttl = 128"));
    EXPECT_TRUE(dropInListed);
    // Eight parameter and MTU lines plus exactly one file item (the drop-in), so an unexpected
    // extra change fails here.
    EXPECT_EQ(items.size(), expected.size() + 1);

    // Nothing to change: nothing listed, not even a drop-in line for the value another tool set.
    SystemControls same;
    // Controls read from the current state, so applying them should change nothing at all.
    store->readSystemSettings(same);
    store->readAdapterMtu(adapters, 0, same);
    EXPECT_TRUE(journal
                    ->preview([&] {
                        store->applyAdapterMtu(adapters, 0, same);
                        store->applySystemSettings(same);
                    })
                    .isEmpty());
}

TEST_F(ThisComputerSystem, RestoreReturnsEveryValueAndFileByteForByte)
{
    // A drop-in file of an earlier run, with the user's own comment in it.
    QFile old(kDropIn);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The "# kept by hand" line checks that a restore brings back the user's own text, not only
    // the parameters.
    old.write("# kept by hand\nnet.ipv4.tcp_sack = 1\n");
    old.close();
    // TTL 70 and eth1 at 1450 make "before" differ from SetUp's values, so the restore cannot pass
    // by accident through a reset.
    ASSERT_TRUE(writeKernelParameter(kernel_param::DefaultTtl, QStringLiteral("70")));
    setMtu(QStringLiteral("eth1"), 1450);
    const QStringList before = snapshot();

    journal->beginSession(QStringLiteral("profile"));
    store->applyAdapterMtu(adapters, 0, profileControls());
    store->applySystemSettings(profileControls());
    journal->endSession();
    ASSERT_NE(snapshot(), before);

    const QList<BackupInfo> list = journal->backups();
    // One session gives exactly one backup, with the session's title.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().title, QStringLiteral("profile"));
    QString error;
    ASSERT_TRUE(journal->restore(list.first().id, &error)) << qPrintable(error);
    // The snapshot includes the drop-in's bytes, so this checks every value and the file's exact
    // content.
    EXPECT_EQ(snapshot(), before);

    // The restore was itself backed up, and restoring that returns the profile's values.
    const QList<BackupInfo> after = journal->backups();
    ASSERT_EQ(after.size(), 2);
    // after.first() is taken as the backup the restore itself just made, so the list is expected
    // newest first; restoring it brings back the profile's 128 and 1492.
    ASSERT_TRUE(journal->restore(after.first().id, &error)) << qPrintable(error);
    EXPECT_EQ(readKernelParameter(kernel_param::DefaultTtl), QStringLiteral("128"));
    EXPECT_EQ(platform::interfaceMtu(QStringLiteral("eth1")), 1492);
}

// The page as a user meets it: without root nothing changes; with it the question lists the
// changes, and the result says what takes effect now.
TEST_F(ThisComputerSystem, SystemPageAsksWithTheChangesAndNeedsRoot)
{
    ScriptedDialogs dialogs;
    AppContext context;
    context.dialogs = &dialogs;
    context.target = TargetKind::ThisComputer;
    context.journal = journal.get();
    context.systemStore = store.get();
    // Without this permission, pressing the button must only show the need-root message.
    context.mayChangeSystem = false;
    SystemPage page(context);
    page.setAdapterList(&adapters);
    page.ReadAdapterMtu();
    page.ReadSystemSettings();
    SystemControls c = page.controls();
    c.ttlMode = TtlMode::RadioButton_TTL2;
    c.SpinEdit_TTL = 99;
    page.setControls(c);

    const QStringList before = snapshot();
    // The first press is refused for lack of root: one dialog, and the snapshot is unchanged.
    page.AdvGlowButton_Set_SystemClick();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, msg::MESSAGE_NEED_ROOT);
    EXPECT_EQ(snapshot(), before);

    context.mayChangeSystem = true;
    dialogs.clear();
    // Answering No to the question shows that question alone and changes nothing.
    dialogs.setNextAnswer(platform::MsgAnswer::No);
    page.AdvGlowButton_Set_SystemClick();
    ASSERT_EQ(dialogs.shown().size(), 1);
    // The question uses "→" between old and new values, while the preview test above builds its
    // own "->" text.
    EXPECT_TRUE(dialogs.shown().first().text.contains(QStringLiteral("net.ipv4.ip_default_ttl: 64 → 99")))
        << qPrintable(dialogs.shown().first().text);
    EXPECT_EQ(snapshot(), before);

    dialogs.clear();
    dialogs.setNextAnswer(platform::MsgAnswer::Yes);
    page.AdvGlowButton_Set_SystemClick();
    // With Yes there are two dialogs, the question and then the applied-live report.
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown().at(1).text, msg::MESSAGE_APPLIED_LIVE);
    EXPECT_EQ(readKernelParameter(kernel_param::DefaultTtl), QStringLiteral("99"));
    // Only the accepted press made a backup; the refused and declined presses made none.
    EXPECT_EQ(journal->backups().size(), 1);
    // The switches this computer lacks are disabled, with the line saying so.
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("CheckBox_Network_AutoShareWks"))->isEnabled());
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("Label_Security_Absent"))->isHidden());
}

// Started with --this-computer, the main window names the target and lists the interfaces.
TEST_F(ThisComputerSystem, MainWindowTunesThisComputer)
{
    ScriptedDialogs dialogs;
    FakeUsers users;
    StartupOptions options;
    options.dialogs = &dialogs;
    options.users = &users;
    // With no event loop, startup.run returns once the window is built, after calling onMainWindow
    // with it.
    options.runEventLoop = false;
    options.appDir = QStringLiteral(LINKPACE_BIN_DIR);
    QString title;
    QStringList entries;
    QString target;
    QString englishTarget, englishAbsent, englishTitle;
    bool ieDisabled = false;
    // Runs inside startup.run while the window exists; everything checked later is copied into
    // these locals.
    options.onMainWindow = [&](QWidget* w) {
        auto* window = static_cast<Form_ORV3*>(w);
        title = window->windowTitle();
        auto* box = window->findChild<QComboBox*>(QStringLiteral("ComboBox_Adapter"));
        for (int i = 0; box && i < box->count(); ++i)
            entries << box->itemText(i);
        auto* targetLabel = window->findChild<QLabel*>(QStringLiteral("Label_Info_Target_Value"));
        if (targetLabel)
            target = targetLabel->text();
        // On this computer the IE page is expected to be disabled.
        ieDisabled = !window->iePage()->isEnabled();

        // The pages as a user sees them, in both languages; kept for a look with LINKPACE_SHOT_DIR.
        const QString shots = qEnvironmentVariable("LINKPACE_SHOT_DIR");
        // Does nothing unless LINKPACE_SHOT_DIR is set; otherwise saves a grab of each listed page
        // and sub-page under a name that carries the language.
        auto shoot = [&](const QString& language) {
            if (shots.isEmpty())
                return;
            window->ShowPage(0);
            window->grab().save(shots + QStringLiteral("/thiscomputer-overview-") + language +
                                QStringLiteral(".png"));
            window->ShowPage(2);
            for (int sub : {0, 4, 5}) {
                window->systemPage()->showSubPage(sub);
                window->grab().save(shots + QStringLiteral("/thiscomputer-system%1-").arg(sub) + language +
                                    QStringLiteral(".png"));
            }
            window->ShowPage(3);
            window->grab().save(shots + QStringLiteral("/thiscomputer-ie-") + language +
                                QStringLiteral(".png"));
            window->ShowPage(0);
        };
        shoot(QStringLiteral("de"));
        // A language switch follows into the title, the overview and the absent lines.
        QAction* english = nullptr;
        // The menu entry is matched in either language, because the window may start in German.
        if (auto* menu = window->findChild<QMenu*>(QStringLiteral("Sprache1")))
            for (QAction* entry : menu->actions())
                if (entry->text().contains(QLatin1String("English")) ||
                    entry->text().contains(QLatin1String("Englisch")))
                    english = entry;
        if (english) {
            english->trigger();
            englishTitle = window->windowTitle();
            // The label found before the switch is read again, so this shows whether the same
            // widget follows the new language.
            englishTarget = targetLabel ? targetLabel->text() : QString();
            if (auto* absent = window->findChild<QLabel*>(QStringLiteral("Label_Security_Absent")))
                englishAbsent = absent->text();
            shoot(QStringLiteral("en"));
        }
    };
    QTemporaryDir machine;
    LinkpaceStartup startup(options);
    const StartResult result =
        startup.run({QStringLiteral("linkpace"), QStringLiteral("--this-computer"),
                     QStringLiteral("--machine"), machine.filePath(QStringLiteral("m"))});
    EXPECT_EQ(result.outcome, StartOutcome::Ran);
    EXPECT_TRUE(title.endsWith(QStringLiteral("Dieser Computer"))) << qPrintable(title);
    EXPECT_EQ(target, QStringLiteral("Dieser Computer"));
    EXPECT_TRUE(entries.contains(QStringLiteral("eth0")));
    EXPECT_FALSE(entries.contains(QStringLiteral("lo")));
    EXPECT_TRUE(ieDisabled);
    // The English checks run only when the language entry was found and the label was present.
    if (!englishTarget.isEmpty()) {
        EXPECT_EQ(englishTarget, QStringLiteral("This computer"));
        EXPECT_TRUE(englishTitle.endsWith(QStringLiteral("This computer"))) << qPrintable(englishTitle);
        EXPECT_EQ(englishAbsent, QStringLiteral("This setting does not exist on this computer."));
    }
}

} // namespace

namespace {

// A connection profile applied from the "Automatisch" page of the real window: the question
// lists the changes, the kernel takes them at once, the backups list shows the run and a restore
// returns this computer to where it was.
TEST_F(ThisComputerSystem, ConnectionProfileAppliesLiveAndCanBeUndone)
{
    ScriptedDialogs dialogs;
    FakeUsers users;
    StartupOptions options;
    options.dialogs = &dialogs;
    options.users = &users;
    options.runEventLoop = false;
    options.appDir = QStringLiteral(LINKPACE_BIN_DIR);
    const QStringList before = snapshot();
    QStringList during;
    QString question;
    QString report;
    options.onMainWindow = [&](QWidget* w) {
        auto* window = static_cast<Form_ORV3*>(w);
        AutoPage* page = window->autoPage();
        // The DSL6000 connection type decides the values checked below, such as an rmem middle of
        // 92928 and an MTU of 1492.
        page->connectionTypeBox()->setCurrentText(msg::MESSAGE_AUTO_TYP_DSL6000);
        page->adapterBox()->setCurrentIndex(0); // every adapter
        // The answer is queued before the start, so the question is accepted and the profile is
        // applied.
        dialogs.setNextAnswer(platform::MsgAnswer::Yes);
        page->StartAutoOptimization();
        // An ASSERT here returns only from the lambda; question and report would then stay empty,
        // and the checks after run would fail.
        ASSERT_EQ(dialogs.shown().size(), 2) << qPrintable(dialogs.texts().join(QLatin1Char('\n')));
        question = dialogs.shown().at(0).text;
        report = dialogs.shown().at(1).text;
        // Taken while the window still exists, to show that the kernel changed at once.
        during = snapshot();
    };
    QTemporaryDir machine;
    LinkpaceStartup startup(options);
    startup.run({QStringLiteral("linkpace"), QStringLiteral("--this-computer"), QStringLiteral("--machine"),
                 machine.filePath(QStringLiteral("m"))});

    EXPECT_TRUE(question.contains(QStringLiteral("eth0: 1500 → 1492"))) << qPrintable(question);
    EXPECT_TRUE(
        question.contains(QStringLiteral("net.ipv4.tcp_rmem: 4096 131072 6291456 → 4096 92928 6291456")))
        << qPrintable(question);
    EXPECT_TRUE(report.contains(msg::MESSAGE_APPLIED_LIVE)) << qPrintable(report);
    EXPECT_EQ(platform::interfaceMtu(QStringLiteral("eth0")), 1492);
    EXPECT_EQ(readKernelParameter(kernel_param::ReceiveMemory), QStringLiteral("4096 92928 6291456"));
    EXPECT_NE(during, before);

    // The run is one backup of this computer; restoring it returns every value and the drop-in.
    ChangeJournal journal(BackupFolder(), QStringLiteral("this-computer"), nullptr);
    const QList<BackupInfo> backups = journal.backups();
    ASSERT_FALSE(backups.isEmpty());
    // The newest backup is this run, titled after the connection type.
    EXPECT_EQ(backups.first().title, msg::MESSAGE_AUTO_TYP_DSL6000);
    QString error;
    ASSERT_TRUE(journal.restore(backups.first().id, &error)) << qPrintable(error);
    // After the restore, every value, both MTUs and the drop-in match the state before startup.
    EXPECT_EQ(snapshot(), before);
}

} // namespace
