// The main window driven offscreen on a copy of the template machine: the tabs and pages,
// the overview's rows and switches, the adapter boxes and the About box.
#include "AppContext.h"
#include "AutoPage.h"
#include "Form_ORV3.h"
#include "IESettings.h"
#include "LanguageMenu.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "SystemPage.h"
#include "TCorvexMouseImage3State.h"
#include "TestMachine.h"
#include "TestPaths.h"
#include "TextHelpers.h"
#include "tarn_REG.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using platform::RegRoot;
using Picture = TCorvexMouseImage3State::Picture;

namespace {

const QString kWlan = QStringLiteral("{2C5F1E4A-7B3D-4E8C-9A61-0F4B7D2E8C13}");

// Each test gets its own copy of the template machine and a set of scripted dialogs, and the
// context points at both. The window is not built until open(), so a test may first change the
// context or the registry, as the OS facts, skin folder and deleted adapter tests do. The members
// are destroyed in reverse order, so the window goes before the context and the machine it points
// into.
class MainWindowTest : public ::testing::Test
{
protected:
    // Owns the registry and the machine folder that the context points to, so it must be declared
    // before context and window.
    TestMachine machine;
    // Records every message box the window would show and answers from setNextAnswer. An empty
    // shown() proves that nothing asked or warned.
    ScriptedDialogs dialogs;
    AppContext context;
    std::unique_ptr<Form_ORV3> window;

    // AppDir is the build's bin folder, so the skin and translations the window loads are the
    // built ones.
    MainWindowTest()
    {
        context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
        context.SkinDir = context.AppDir + QStringLiteral("/skin");
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
    }

    // The window is created only here, after the test has set up the context. processEvents lets
    // layout, geometry and queued signals settle before positions and texts are read.
    void open()
    {
        window = std::make_unique<Form_ORV3>(context);
        window->show();
        QApplication::processEvents();
    }

    // A missing child is logged with its name but not stopped on, so the caller receives nullptr.
    template <typename T = QWidget> T* find(const char* name)
    {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A QLabel of that name wins; otherwise the name is taken as a button and its caption is read.
    // This lets status entries of either kind be compared the same way.
    QString text(const char* name)
    {
        if (auto* label = window->findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
        return find<QAbstractButton>(name)->text();
    }
    void click(const char* name) { QTest::mouseClick(find(name), Qt::LeftButton); }
    int page() { return find<QStackedWidget>("PageControl_Main")->currentIndex(); }
    // Reads a check box or radio button on the detailed pages, to see that an overview switch
    // mirrors it.
    bool checkedOnPage(const char* name) { return find<QAbstractButton>(name)->isChecked(); }
    // Always reads below HKEY_LOCAL_MACHINE of the machine copy's registry.
    qint32 readInteger(const QString& key, const QString& name)
    {
        return tarn_REG::ReadRegInteger(machine.registry(), RegRoot::LocalMachine, key, name);
    }
};

TEST_F(MainWindowTest, CreationBuildsTheSkinnedWindowAndReadsEverySetting)
{
    open();
    // The title names the machine folder being tuned, by its whole path.
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Kestrune Linkpace 3 – ") +
                  ReplaceAllText(msg::MESSAGE_TARGET_MACHINE, QStringLiteral("%1"),
                                 QDir::toNativeSeparators(machine.machine().folder())));
    // Page 0 is the overview, which a fresh window shows.
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(text("Label_Header"), msg::MESSAGE_HEADER_TAB1);
    EXPECT_FALSE(find<QLabel>("Image_Background")->pixmap().isNull());
    EXPECT_FALSE(find<QLabel>("Image_Logo")->pixmap().isNull());

    // The tabs stand one below the other, the last one a pixel apart; each label sits at the
    // bottom of its tab.
    for (int k = 1; k <= 6; ++k) {
        // Tabs are numbered 1 to 6, and tab k shows page k-1.
        TCorvexMouseImage3State* tab = window->tab(k);
        for (Picture picture : {Picture::Normal, Picture::Hover, Picture::Active})
            EXPECT_FALSE(tab->picture(picture).isNull()) << k;
        if (k > 1) {
            // QRect::bottom() is y+height-1, so the +1 makes each tab touch the previous one. For
            // example, tab 1 at y 0 and 40 high has bottom 39, so tab 2 starts at 40. Tab 6 gets
            // one extra pixel: a tab 5 ending at 199 puts tab 6 at 201.
            EXPECT_EQ(tab->y(), window->tab(k - 1)->geometry().bottom() + 1 + (k == 6 ? 1 : 0)) << k;
        }
        auto* label = find<QLabel>(QStringLiteral("Label_Tab%1").arg(k).toLatin1().constData());
        EXPECT_EQ(label->x(), 0);
        EXPECT_EQ(label->width(), tab->picture(Picture::Normal).width());
        // The label's lower edge stays two pixels above the tab's lower edge. A tab at y 40 and 40
        // high with a label 14 high puts the label at 40+40-14-2 = 64.
        EXPECT_EQ(label->y(), tab->y() + tab->height() - label->height() - 2);
        EXPECT_EQ(tab->accessibleName(), label->text());
    }
    // The current page's tab is disabled and shows its Active picture.
    EXPECT_FALSE(window->tab(1)->isEnabled());
    EXPECT_EQ(window->tab(1)->shownPicture(), Picture::Active);

    // The information box from the template's settings.
    EXPECT_EQ(text("Label_Info_Adapter_Value"), QStringLiteral("2"));
    // The template stores TTL 128 and a NonBestEffortLimit of 20, shown as a percentage.
    EXPECT_EQ(text("Label_Info_TTL_Value"), QStringLiteral("128"));
    EXPECT_EQ(text("Label_Info_QoS_Value"), QStringLiteral("20%"));
    // The adapter count shown above matches the size of the window's adapter list.
    EXPECT_EQ(window->adapterList().size(), 2);
    EXPECT_TRUE(window->isInitialised());

    // The connection types, LAN chosen; the System page's adapter label reads like the
    // Automatisch page's.
    QComboBox* types = find<QComboBox>("ComboBox_Auto_ConnectionType");
    // Eleven connection types; the later language test shows that LAN is entry 10.
    ASSERT_EQ(types->count(), 11);
    EXPECT_EQ(types->currentText(), msg::MESSAGE_AUTO_TYP_LAN);
    // Both pages build their adapter caption the same way.
    EXPECT_EQ(text("Label_Adapter"), text("Label_Auto_Adapter"));

    // The measurement's log invites to start.
    auto* log = find<QPlainTextEdit>("Memo_AutoMTU");
    EXPECT_EQ(log->toPlainText(), msg::MESSAGE_AUTOMTU_CLICKME);
    // Reading every setting at creation must not raise a single dialog.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(MainWindowTest, TabsAndTaskLinksSwitchPages)
{
    open();
    const QString* headers[] = {&msg::MESSAGE_HEADER_TAB1, &msg::MESSAGE_HEADER_TAB2,
                                &msg::MESSAGE_HEADER_TAB3, &msg::MESSAGE_HEADER_TAB4,
                                &msg::MESSAGE_HEADER_TAB5, &msg::MESSAGE_HEADER_TAB6};
    // The order jumps between distant tabs, so a switch is never just a step to a neighbour. It
    // ends on tab 1, the page a fresh window shows.
    for (int k : {3, 6, 2, 5, 4, 1}) {
        QTest::mouseClick(window->tab(k), Qt::LeftButton);
        EXPECT_EQ(page(), k - 1);
        EXPECT_EQ(text("Label_Header"), *headers[k - 1]);
        for (int other = 1; other <= 6; ++other) {
            // Exactly one tab, the clicked one, is disabled and Active at any time; every other
            // tab is enabled and Normal.
            EXPECT_EQ(window->tab(other)->isEnabled(), other != k);
            EXPECT_EQ(window->tab(other)->shownPicture(), other == k ? Picture::Active : Picture::Normal);
        }
    }
    // The current page's tab is disabled: a click on it changes nothing.
    window->ShowPage(2);
    // Page 2 is current, so tab 3 is disabled and the click is not delivered to it.
    QTest::mouseClick(window->tab(3), Qt::LeftButton);
    EXPECT_EQ(page(), 2);
    // Pages run from 0 to 5, so index 6 is out of range and leaves the current page as it was.
    window->ShowPage(6);
    EXPECT_EQ(page(), 2);

    // The overview's task buttons lead to pages 1 to 4, the same pages that tabs 2 to 5 show.
    const std::pair<const char*, int> tasks[] = {{"AdvGlowButton_Uebersicht_Auto", 1},
                                                 {"AdvGlowButton_Uebersicht_System", 2},
                                                 {"AdvGlowButton_Uebersicht_IE", 3},
                                                 {"AdvGlowButton_Uebersicht_Firefox", 4}};
    for (const auto& [name, target] : tasks) {
        // Each task button sits on the overview, so every link is clicked from there.
        window->ShowPage(0);
        click(name);
        EXPECT_EQ(page(), target) << name;
    }
}

TEST_F(MainWindowTest, TabsShowTheirHoverPictureUnderTheMouse)
{
    open();
    TCorvexMouseImage3State* tab = window->tab(2);
    // The local, scene and global positions are all (5,5). The event is sent directly because the
    // offscreen platform has no real mouse.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(tab, &enter);
    EXPECT_EQ(tab->shownPicture(), Picture::Hover);
    // Leaving returns an enabled tab to its Normal picture.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tab, &leave);
    EXPECT_EQ(tab->shownPicture(), Picture::Normal);
    // The current tab ignores the mouse.
    QApplication::sendEvent(window->tab(1), &enter);
    // The disabled current tab keeps Active even when an enter event reaches it.
    EXPECT_EQ(window->tab(1)->shownPicture(), Picture::Active);
}

TEST_F(MainWindowTest, OverviewSwitchesWriteAtOnceAndShowTheirState)
{
    open();
    // The registry key constants are copied into QStrings once and reused by the checks below.
    const QString psched = kPschedKey;
    const QString lanman = kLanmanServerKey;
    EXPECT_EQ(text("Label_Uebersicht_QoS_Status"), msg::MESSAGE_ACTIVE);
    EXPECT_EQ(text("Label_Uebersicht_Admin_Status"), msg::MESSAGE_ACTIVE);

    // Clicking the status text itself is enough to toggle the switch.
    click("Label_Uebersicht_QoS_Status");
    EXPECT_EQ(text("Label_Uebersicht_QoS_Status"), msg::MESSAGE_DEACTIVE);
    EXPECT_FALSE(checkedOnPage("CheckBox_Network_NonBestEffortLimit"));
    // The switch writes at once, with no Apply: 0 in the registry, the System page's box cleared
    // and the information box showing 0%.
    EXPECT_EQ(readInteger(psched, QStringLiteral("NonBestEffortLimit")), 0);
    EXPECT_EQ(text("Label_Info_QoS_Value"), QStringLiteral("0%"));

    // The status picture switches as well.
    QTest::mouseClick(find("Image_Uebersicht_QoS_Status"), Qt::LeftButton);
    EXPECT_EQ(text("Label_Uebersicht_QoS_Status"), msg::MESSAGE_ACTIVE);
    // Switching back writes 20 again, the template's value read at creation.
    EXPECT_EQ(readInteger(psched, QStringLiteral("NonBestEffortLimit")), 20);
    EXPECT_EQ(text("Label_Info_QoS_Value"), QStringLiteral("20%"));

    // Turning administrative shares off writes 0 to both AutoShareWks and AutoShareServer.
    click("Label_Uebersicht_Admin_Status");
    EXPECT_EQ(text("Label_Uebersicht_Admin_Status"), msg::MESSAGE_DEACTIVE);
    EXPECT_FALSE(checkedOnPage("CheckBox_Network_AutoShareWks"));
    EXPECT_TRUE(tarn_REG::RegValueIs(machine.registry(), RegRoot::LocalMachine, lanman,
                                     QStringLiteral("AutoShareWks"), 0));
    EXPECT_TRUE(tarn_REG::RegValueIs(machine.registry(), RegRoot::LocalMachine, lanman,
                                     QStringLiteral("AutoShareServer"), 0));
    // Turning them back on deletes both values rather than writing 1, so the system default
    // applies.
    click("Label_Uebersicht_Admin_Status");
    EXPECT_EQ(text("Label_Uebersicht_Admin_Status"), msg::MESSAGE_ACTIVE);
    EXPECT_FALSE(tarn_REG::RegValueExists(machine.registry(), RegRoot::LocalMachine, lanman,
                                          QStringLiteral("AutoShareWks")));
    EXPECT_FALSE(tarn_REG::RegValueExists(machine.registry(), RegRoot::LocalMachine, lanman,
                                          QStringLiteral("AutoShareServer")));

    // Alexa: the template has the extension.
    EXPECT_EQ(text("Label_Uebersicht_Alexa_Status"), msg::MESSAGE_ACTIVE);
    click("Label_Uebersicht_Alexa_Status");
    EXPECT_EQ(text("Label_Uebersicht_Alexa_Status"), msg::MESSAGE_DEACTIVE);
    EXPECT_FALSE(tarn_REG::RegKeyExists(machine.registry(), RegRoot::LocalMachine, ie::kAlexaKey));
    click("Label_Uebersicht_Alexa_Status");
    EXPECT_TRUE(tarn_REG::RegKeyExists(machine.registry(), RegRoot::LocalMachine, ie::kAlexaKey));

    // No question, no reboot notice.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(MainWindowTest, SwitchesThatMayNotWriteOnlyFlipTheirState)
{
    // With these OS facts the switches may not write, while their labels still toggle.
    context.osFacts.IsWin2000Family = true;
    context.osFacts.MajorVersion = 6; // the IE page disables the Alexa box from Vista on
    // A stored 15 is neither 0 nor the 20 written elsewhere in these tests, and the overview
    // starts out showing it as deactivated.
    tarn_REG::WriteRegInteger(machine.registry(), RegRoot::LocalMachine, kPschedKey,
                              QStringLiteral("NonBestEffortLimit"), 15);
    open();
    EXPECT_EQ(text("Label_Uebersicht_QoS_Status"), msg::MESSAGE_DEACTIVE);
    click("Label_Uebersicht_QoS_Status");
    EXPECT_EQ(text("Label_Uebersicht_QoS_Status"), msg::MESSAGE_ACTIVE);
    // The mirrored box on the detailed page follows the switch but is disabled, and the registry
    // keeps 15.
    EXPECT_TRUE(checkedOnPage("CheckBox_Network_NonBestEffortLimit"));
    EXPECT_FALSE(find<QAbstractButton>("CheckBox_Network_NonBestEffortLimit")->isEnabled());
    EXPECT_EQ(readInteger(kPschedKey, QStringLiteral("NonBestEffortLimit")), 15);

    // Only the shown text changes; whether the Alexa key exists stays as it was before the click.
    const bool alexaBefore = tarn_REG::RegKeyExists(machine.registry(), RegRoot::LocalMachine, ie::kAlexaKey);
    const QString shown = text("Label_Uebersicht_Alexa_Status");
    click("Label_Uebersicht_Alexa_Status");
    EXPECT_NE(text("Label_Uebersicht_Alexa_Status"), shown);
    EXPECT_EQ(tarn_REG::RegKeyExists(machine.registry(), RegRoot::LocalMachine, ie::kAlexaKey), alexaBefore);
}

TEST_F(MainWindowTest, ARefusedOverviewSwitchShowsTheErrorAndNothingElse)
{
    // The registry copy is kept as a text hive file, which the test edits before the window reads
    // it.
    QFile hive(machine.path(QStringLiteral("registry/HKEY_LOCAL_MACHINE.reg")));
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    QString hiveText = QString::fromUtf8(hive.readAll());
    hive.close();
    // The section header of the lanmanserver parameters key, which the test first checks is
    // present.
    const QString header =
        QStringLiteral("[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters]");
    ASSERT_TRUE(hiveText.contains(header));
    // A ";ReadOnly" line right after the header makes the registry refuse writes below that key,
    // as the error dialog below shows.
    machine.writeHive(QStringLiteral("HKEY_LOCAL_MACHINE.reg"),
                      hiveText.replace(header, header + QStringLiteral("\r\n;ReadOnly")));
    open();
    click("Label_Uebersicht_Admin_Status");
    // Exactly one dialog, the error for the first value the switch tries to write.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Failed to set data for 'AutoShareWks'")});
    // The refused value keeps its template value of 1.
    EXPECT_EQ(readInteger(kLanmanServerKey, QStringLiteral("AutoShareWks")), 1);
}

TEST_F(MainWindowTest, DescriptionClickHighlightsTheRowAndExplainsIt)
{
    open();
    QWidget* bar = find("GradientPanel_Uebersicht_Highlight");
    EXPECT_FALSE(bar->isVisible());
    auto* heading = find<QLabel>("Image_Uebersicht_Head");
    // cacheKey changes whenever the pixmap is replaced, so the comparison shows that the heading
    // picture was swapped.
    const qint64 before = heading->pixmap().cacheKey();
    click("Label_uebersicht_Admin");
    EXPECT_TRUE(bar->isVisible());
    // The bar sits at x 6 and three pixels above the row's label. A label at y 120 puts the bar at
    // 117.
    EXPECT_EQ(bar->x(), 6);
    EXPECT_EQ(bar->y(), find("Label_uebersicht_Admin")->y() - 3);
    EXPECT_EQ(text("Label_Uebersicht_Description"), msg::MESSAGE_UEBERSICHT_ADMIN_TEXT);
    EXPECT_TRUE(heading->isVisible());
    EXPECT_NE(heading->pixmap().cacheKey(), before);
    // Clicking another row moves the same bar and replaces the description text.
    click("Label_Uebersicht_QoS");
    EXPECT_EQ(bar->y(), find("Label_Uebersicht_QoS")->y() - 3);
    EXPECT_EQ(text("Label_Uebersicht_Description"), msg::MESSAGE_UEBERSICHT_QOS_TEXT);
}

TEST_F(MainWindowTest, AdapterChoiceRereadsTheMtuOnceTheWindowIsBuilt)
{
    open();
    SystemPage* system = window->systemPage();
    auto* mtu = find<QSpinBox>("SpinEdit_MTU");
    // 1492 is the MTU stored for the adapter chosen at start.
    EXPECT_EQ(mtu->value(), 1492);
    system->adapterBox()->setCurrentIndex(2); // LAN-Verbindung: no stored MTU
    // With no stored MTU the spin box shows 1500 and the first MTU choice is checked.
    EXPECT_EQ(mtu->value(), 1500);
    EXPECT_TRUE(checkedOnPage("RadioButton_MTU1"));
    // The Automatisch page's box triggers the same read of the System page's choice.
    tarn_REG::WriteRegInteger(machine.registry(), RegRoot::LocalMachine,
                              kInterfacesKey + QStringLiteral("\\{8E21B7C0-5D4A-4F19-B3E2-6C0A91D45F77}"),
                              QStringLiteral("MTU"), 1400);
    // A change on the Automatisch page's box makes the System page reread the MTU for its own
    // choice, index 2. That adapter's key now holds 1400, so 1400 appears while the System box
    // stays at 2.
    window->autoPage()->adapterBox()->setCurrentIndex(0);
    EXPECT_EQ(mtu->value(), 1400);
    EXPECT_EQ(system->adapterBox()->currentIndex(), 2);
}

TEST_F(MainWindowTest, WithoutAdaptersTheOverviewCountsNone)
{
    // Removing the whole interfaces key leaves no adapter to count.
    tarn_REG::DeleteRegKey(machine.registry(), RegRoot::LocalMachine, kInterfacesKey);
    open();
    EXPECT_EQ(text("Label_Info_Adapter_Value"), QStringLiteral("0"));
}

TEST_F(MainWindowTest, ApplyOnTheSystemPageRefreshesTheOverview)
{
    open();
    window->ShowPage(2);
    // TTL2 selects the value from the spin box instead of the default.
    find<QAbstractButton>("RadioButton_TTL2")->setChecked(true);
    find<QSpinBox>("SpinEdit_TTL")->setValue(64);
    // Apply asks before writing, and Yes lets the write go ahead.
    dialogs.setNextAnswer(platform::MsgAnswer::Yes);
    click("AdvGlowButton_Set_System");
    // After Apply, the overview's information box shows the new TTL and the registry holds it.
    EXPECT_EQ(text("Label_Info_TTL_Value"), QStringLiteral("64"));
    EXPECT_EQ(readInteger(kTcpipParametersKey, QStringLiteral("DefaultTTL")), 64);
}

TEST_F(MainWindowTest, AboutBoxShowsTheVersion)
{
    open();
    QString title, version;
    // The About box runs modally, so trigger() blocks. The zero timer fires inside that modal
    // loop, reads the title and version, then presses Ok so that trigger() returns.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        title = about->windowTitle();
        version = about->findChild<QLabel*>(QStringLiteral("Label_About_Version"))->text();
        QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("Button_About_Ok")), Qt::LeftButton);
    });
    find<QAction>("UeberdieSoftware1")->trigger();
    EXPECT_EQ(title, msg::MESSAGE_ABOUTTHISSOFTWARE);
    // The version label reads the translated word, a colon, a space and 3.20.
    EXPECT_EQ(version, msg::MESSAGE_VERSION + QStringLiteral(": 3.20"));
}

TEST_F(MainWindowTest, EveryControlOfTheOwnPagesIsNamedForScreenReaders)
{
    open();
    // Only these areas are walked: the three own pages and the central widget with the tabs.
    for (const char* area : {"TabSheet_Uebersicht", "TabSheet_System", "TabSheet_Tools", "centralwidget"}) {
        for (QWidget* widget : find(area)->findChildren<QWidget*>()) {
            // Widgets that Tab never reaches are skipped. So is the editor inside a spin box,
            // because the spin box itself is checked.
            if (!(widget->focusPolicy() & Qt::TabFocus) ||
                qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
                continue;
            // Qt's internal widgets (named qt_…) and text fields, line edits and tab bars are left
            // out of this check.
            if (widget->objectName().startsWith(QLatin1String("qt_")) || widget->inherits("QTextEdit") ||
                widget->inherits("QPlainTextEdit") || widget->inherits("QLineEdit") ||
                widget->inherits("QTabBar"))
                continue;
            // What a screen reader hears: the accessible name, else a button's text or a buddy label.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(accessible, nullptr);
            const QString name = accessible->text(QAccessible::Name);
            // trimmed() makes a name made only of spaces fail as well.
            EXPECT_FALSE(name.trimmed().isEmpty()) << area << ": " << widget->objectName().toStdString();
        }
    }
}

} // namespace

namespace {

TEST_F(MainWindowTest, LanguageSwitchTranslatesTheWindowAndRefillsItsRunTimeTexts)
{
    // The start language is chosen before the window is built, just as at program start.
    SelectStartLanguage(context);
    open();
    auto* menu = find<QMenu>("Sprache1");
    QAction* english = nullptr;
    QAction* german = nullptr;
    // Entries are matched in either language, because the menu's own captions may be translated.
    for (QAction* entry : menu->actions()) {
        if (entry->text().contains(QLatin1String("English")) ||
            entry->text().contains(QLatin1String("Englisch")))
            english = entry;
        if (entry->text().contains(QLatin1String("Deutsch")) ||
            entry->text().contains(QLatin1String("German")))
            german = entry;
    }
    // Skipped rather than failed when the shipped translations do not provide both entries.
    if (!english || !german)
        GTEST_SKIP() << "the shipped translations are not both listed";

    QComboBox* types = find<QComboBox>("ComboBox_Auto_ConnectionType");
    // A choice and a highlighted row are set up before the switch, to see what the switch resets.
    types->setCurrentIndex(0);
    click("Label_uebersicht_Admin");
    english->trigger();
    const QString tabCaption = text("Label_Tab1");
    // After switching to English the first tab no longer carries the German caption, and its
    // accessible name follows the new caption.
    EXPECT_NE(tabCaption, QStringLiteral("Übersicht"));
    EXPECT_EQ(window->tab(1)->accessibleName(), tabCaption);
    EXPECT_EQ(text("Label_Uebersicht_QoS_Status"), msg::MESSAGE_ACTIVE);
    EXPECT_EQ(types->count(), 11);
    EXPECT_EQ(types->currentIndex(), 10); // a choice made before the switch is lost
    EXPECT_EQ(types->currentText(), msg::MESSAGE_AUTO_TYP_LAN);
    // The switch hides the highlight bar again.
    EXPECT_FALSE(find("GradientPanel_Uebersicht_Highlight")->isVisible());
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();

    // Switching back restores the German texts, including the run-time status text.
    german->trigger();
    EXPECT_EQ(text("Label_Tab1"), QStringLiteral("Übersicht"));
    EXPECT_EQ(text("Label_Uebersicht_QoS_Status"), QStringLiteral("Aktiviert"));
}

// What the window sets at run time and what only accessibility tools read follow a switch:
// the header of the page shown, entry 0 of both adapter boxes (the choice kept), the MTU log's
// hint and the accessible names of the fields, buttons and the choosers inside the fields.
TEST_F(MainWindowTest, LanguageSwitchRefillsHeaderAdapterBoxesHintAndAccessibleNames)
{
    SelectStartLanguage(context);
    open();
    QAction* english = nullptr;
    QAction* german = nullptr;
    for (QAction* entry : find<QMenu>("Sprache1")->actions()) {
        if (entry->text().contains(QLatin1String("English")) ||
            entry->text().contains(QLatin1String("Englisch")))
            english = entry;
        if (entry->text().contains(QLatin1String("Deutsch")) ||
            entry->text().contains(QLatin1String("German")))
            german = entry;
    }
    if (!english || !german)
        GTEST_SKIP() << "the shipped translations are not both listed";
    // Starts from German, so the later switch to English shows every refilled text changing.
    german->trigger();

    // Page 2 is the System page, so the header must read the third tab's heading after each
    // switch.
    window->ShowPage(2);
    auto* systemBox = find<QComboBox>("ComboBox_Adapter");
    auto* autoBox = find<QComboBox>("ComboBox_Auto_Adapter");
    // At least two entries are needed: entry 0 for all adapters and one real adapter for the
    // Automatisch box's index 1.
    ASSERT_GE(systemBox->count(), 2);
    systemBox->setCurrentIndex(0);
    autoBox->setCurrentIndex(1);
    // Finds the tool button placed inside the line edit that carries a default action, and returns
    // its accessible name. The result is empty when there is none.
    const auto chooserName = [this](const char* field) {
        for (QToolButton* button : find<QLineEdit>(field)->findChildren<QToolButton*>())
            if (button->defaultAction())
                return button->accessibleName();
        return QString();
    };
    // Pairs a widget with the control whose text gives its accessible name. The two AutoMTU
    // buttons name themselves.
    struct Named
    {
        const char* widget;
        const char* caption;
    };
    const Named named[] = {
        {"SpinEdit_HTTP10", "Label_HTTP10"},
        {"AdvDirectoryEdit_DownloadDir", "CheckBox_DownloadDIR"},
        {"Edit_IE_UserAgent_ID", "Label_IE_UserAgent_ID"},
        {"AdvSpinEdit_firefox_nglayout_initialpaint_delay", "Label_Firefox_nglayout_initialpaint_delay"},
        {"AdvSpinEdit_FireFox_browser_tabs_tabMinWidth", "Label_FireFox_browser_tabs_tabMinWidth"},
        {"Edit_AutoMTU_Server", "Label_AutoMTU_Server"},
        {"Button_AutoMTU", "Button_AutoMTU"},
        {"Button_AutoMTU_Stop", "Button_AutoMTU_Stop"}};
    // Run after each switch: every name must come from its caption's current text, and the log and
    // chooser names from the current messages.
    const auto expectFollowsCaptions = [&] {
        for (const Named& n : named)
            EXPECT_EQ(find(n.widget)->accessibleName(), AccessibleNameOf(text(n.caption))) << n.widget;
        EXPECT_EQ(find("Memo_AutoMTU")->accessibleName(), msg::MESSAGE_AUTOMTU_LOG);
        EXPECT_EQ(chooserName("AdvDirectoryEdit_DownloadDir"), msg::MESSAGE_CHOOSE_FOLDER);
        EXPECT_EQ(chooserName("AdvFileNameEdit_IEBackBitmap"), msg::MESSAGE_CHOOSE_FILE);
    };
    expectFollowsCaptions();
    // In German the names are the German texts themselves, not just whatever the captions say.
    EXPECT_EQ(find("Button_AutoMTU")->accessibleName(), QStringLiteral("MTU messen"));
    EXPECT_EQ(find("Memo_AutoMTU")->accessibleName(), QStringLiteral("Protokoll"));
    EXPECT_EQ(chooserName("AdvDirectoryEdit_DownloadDir"), QStringLiteral("Ordner wählen"));
    const QString germanHeader = text("Label_Header");
    const QString germanAll = systemBox->itemText(0);
    EXPECT_EQ(germanAll, QStringLiteral("Alle Adapter"));

    english->trigger();
    EXPECT_EQ(text("Label_Header"), msg::MESSAGE_HEADER_TAB3);
    EXPECT_NE(text("Label_Header"), germanHeader);
    // Entry 0 of both boxes is rewritten in the new language.
    for (QComboBox* box : {systemBox, autoBox}) {
        EXPECT_EQ(box->itemText(0), msg::MESSAGE_ALL_ADAPTERS);
        EXPECT_NE(box->itemText(0), germanAll);
    }
    // Refilling entry 0 keeps each box's current choice.
    EXPECT_EQ(systemBox->currentIndex(), 0);
    EXPECT_EQ(autoBox->currentIndex(), 1);
    // The log's hint is rewritten in English.
    EXPECT_EQ(find<QPlainTextEdit>("Memo_AutoMTU")->toPlainText(), msg::MESSAGE_AUTOMTU_CLICKME);
    expectFollowsCaptions();
    EXPECT_EQ(find("Button_AutoMTU")->accessibleName(), QStringLiteral("Measure MTU"));
    // The spin box's name has left German behind.
    EXPECT_NE(find("SpinEdit_HTTP10")->accessibleName(),
              QStringLiteral("Maximale Verbindungen über HTTP 1.0"));
    EXPECT_EQ(find("Memo_AutoMTU")->accessibleName(), QStringLiteral("Log"));

    german->trigger();
    EXPECT_EQ(text("Label_Header"), germanHeader);
    EXPECT_EQ(autoBox->itemText(0), germanAll);
    EXPECT_EQ(find<QPlainTextEdit>("Memo_AutoMTU")->toPlainText(), msg::MESSAGE_AUTOMTU_CLICKME);
    expectFollowsCaptions();
}

} // namespace

namespace {

TEST_F(MainWindowTest, AMissingSkinLeavesEmptyPlacesButAWorkingWindow)
{
    QTemporaryDir emptySkin;
    // An empty temporary folder stands in for the skin, so no picture can be loaded.
    context.SkinDir = emptySkin.path();
    open();
    EXPECT_TRUE(find<QLabel>("Image_Background")->pixmap().isNull());
    EXPECT_TRUE(window->tab(2)->picture(Picture::Normal).isNull());
    // Without pictures the tabs still switch pages.
    QTest::mouseClick(window->tab(3), Qt::LeftButton);
    EXPECT_EQ(page(), 2);
}

} // namespace

namespace {

TEST_F(MainWindowTest, F10OpensTheMenuFromTheKeyboard)
{
    open();
    // The key only reaches the window once it is active.
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_F10);
    auto* bar = find<QMenuBar>("MainMenu1");
    ASSERT_NE(bar->activeAction(), nullptr);
    // F10 makes the first menu, Datei1, the menu bar's active entry.
    EXPECT_EQ(bar->activeAction(), find<QMenu>("Datei1")->menuAction());
    // A popup left open would outlive the window, so it is closed here.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace
