// The overview on this computer: rows of settings this computer has (window scaling, SACK, MTU
// probing) in the places of the Windows rows it lacks, with their status and the same
// click-to-switch; no absent rows, no QoS bandwidth.
#include "AppContext.h"
#include "Form_ORV3.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "SystemPage.h"
#include "SystemStore.h"
#include "TestMachine.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// This computer's store as the window sees it: values kept in the emulated registry (so a test
// can read what an apply wrote), without the settings Linux does not have.
class LinuxLikeStore : public RegistrySystemStore
{
public:
    using RegistrySystemStore::RegistrySystemStore;
    bool has(SystemFeature) const override { return false; }
    bool changesAreLive() const override { return true; }
};

class OverviewThisComputer : public ::testing::Test
{
protected:
    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    std::unique_ptr<LinuxLikeStore> store;
    std::unique_ptr<Form_ORV3> window;

    OverviewThisComputer()
    {
        context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
        context.SkinDir = context.AppDir + QStringLiteral("/skin");
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        context.target = TargetKind::ThisComputer;
        store = std::make_unique<LinuxLikeStore>(context);
        context.systemStore = store.get();
    }

    void open()
    {
        window = std::make_unique<Form_ORV3>(context);
        window->show();
        QApplication::processEvents();
    }
    template <typename T = QAbstractButton> T* find(const char* name)
    {
        T* widget = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    bool onSystemPage(const char* box) { return find(box)->isChecked(); }
};

struct Row
{
    Form_ORV3::OverviewRow row;
    const char* label;  // the place on the page
    const char* status; // its status text
    const char* image;
    const QString* caption;
    const char* box; // the System page's check box behind it
};

const Row kRows[] = {
    {Form_ORV3::OverviewRow::WindowScaling, "Label_Uebersicht_QoS", "Label_Uebersicht_QoS_Status",
     "Image_Uebersicht_QoS_Status", &msg::MESSAGE_UEBERSICHT_WINDOWSCALING, "CheckBox_Tcp1323Opts"},
    {Form_ORV3::OverviewRow::Sack, "Label_uebersicht_Admin", "Label_Uebersicht_Admin_Status",
     "Image_Uebersicht_Admin_Status", &msg::MESSAGE_UEBERSICHT_SACK, "CheckBox_SackOpts"},
    {Form_ORV3::OverviewRow::MtuProbing, "Label_uebersicht_Alexa", "Label_Uebersicht_Alexa_Status",
     "Image_Uebersicht_Alexa_Status", &msg::MESSAGE_UEBERSICHT_MTUPROBING, "CheckBox_PMTU_BlackHole"},
};

TEST_F(OverviewThisComputer, RowsShowWhatThisComputerHasAndSwitchIt)
{
    open();
    EXPECT_EQ(window->overviewRows(), (std::array<Form_ORV3::OverviewRow, 3>{
                                          Form_ORV3::OverviewRow::WindowScaling, Form_ORV3::OverviewRow::Sack,
                                          Form_ORV3::OverviewRow::MtuProbing}));
    // No bandwidth for a reservation this computer does not have.
    EXPECT_TRUE(find<QLabel>("Label_Info_QoS")->isHidden());
    EXPECT_TRUE(find<QLabel>("Label_Info_QoS_Value")->isHidden());

    for (const Row& r : kRows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(find(r.label)->text(), *r.caption);
        QAbstractButton* status = find(r.status);
        EXPECT_TRUE(status->isEnabled());
        EXPECT_NE(status->text(), msg::MESSAGE_ABSENT);
        EXPECT_EQ(status->text(), onSystemPage(r.box) ? msg::MESSAGE_ACTIVE : msg::MESSAGE_DEACTIVE);
        EXPECT_FALSE(find<QLabel>(r.image)->pixmap().isNull());
        // The status fits its place: no word is cut.
        EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->width());

        // A click switches the box and writes the setting at once; a second click switches back.
        for (int click = 0; click < 2; ++click) {
            const bool before = onSystemPage(r.box);
            const QPixmap pictureBefore = find<QLabel>(r.image)->pixmap();
            QTest::mouseClick(status, Qt::LeftButton);
            EXPECT_EQ(onSystemPage(r.box), !before);
            EXPECT_EQ(status->text(), before ? msg::MESSAGE_DEACTIVE : msg::MESSAGE_ACTIVE);
            EXPECT_NE(find<QLabel>(r.image)->pixmap().toImage(), pictureBefore.toImage());
            SystemControls stored;
            store->readSystemSettings(stored);
            SystemControls shown = window->systemPage()->controls();
            EXPECT_EQ(stored.CheckBox_Tcp1323Opts, shown.CheckBox_Tcp1323Opts);
            EXPECT_EQ(stored.CheckBox_SackOpts, shown.CheckBox_SackOpts);
            EXPECT_EQ(stored.CheckBox_PMTU_BlackHole, shown.CheckBox_PMTU_BlackHole);
        }
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();

        // The description tells what the row is about.
        QTest::mouseClick(find(r.label), Qt::LeftButton);
        EXPECT_FALSE(find<QLabel>("Label_Uebersicht_Description")->text().isEmpty());
    }
    // The Windows rows are not on the page.
    const int written = int(dialogs.shown().size());
    window->OverviewStatusClick(Form_ORV3::OverviewRow::QoS);
    EXPECT_EQ(int(dialogs.shown().size()), written);
}

TEST_F(OverviewThisComputer, WithoutTheRightToChangeTheSystemNothingSwitches)
{
    context.mayChangeSystem = false;
    open();
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.label);
        const bool before = onSystemPage(r.box);
        const QString text = find(r.status)->text();
        dialogs.clear();
        QTest::mouseClick(find(r.status), Qt::LeftButton);
        EXPECT_EQ(onSystemPage(r.box), before);
        EXPECT_EQ(find(r.status)->text(), text);
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().at(0).text, msg::MESSAGE_NEED_ROOT);
    }
}

TEST(OverviewMachineFolder, KeepsTheWindowsRows)
{
    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
    context.SkinDir = context.AppDir + QStringLiteral("/skin");
    context.registry = &machine.registry();
    context.machine = &machine.machine();
    context.dialogs = &dialogs;
    Form_ORV3 window(context);
    EXPECT_EQ(window.overviewRows(), (std::array<Form_ORV3::OverviewRow, 3>{Form_ORV3::OverviewRow::QoS,
                                                                            Form_ORV3::OverviewRow::Admin,
                                                                            Form_ORV3::OverviewRow::Alexa}));
    EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("Label_Info_QoS"))->isHidden());
}

} // namespace
