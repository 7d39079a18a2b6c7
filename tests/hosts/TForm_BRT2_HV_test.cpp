// The hosts checker window driven offscreen on a copy of the template machine: side bar,
// pages, list with its filters and detail panel, verdict, removal and restore.
#include "AppContext.h"
#include "HostsListModel.h"
#include "LanguageMenu.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TAdvTabSetUniCode.h"
#include "TExBar.h"
#include "TForm_BRT2_HV.h"
#include "TestMachine.h"
#include "TestPaths.h"
#include "TextHelpers.h"
#include "Translation.h"
#include "tarn_REG.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using platform::MsgAnswer;

namespace {

// The window lets sentences flow at its own width: line breaks inside them become blanks.
QString flowing(QString html)
{
    // Every verdict and description comparison passes both sides through here, so a label reading
    // "Datei<br>fehlt" and a message reading "Datei fehlt" compare equal.
    return html.replace(QStringLiteral("<br>"), QStringLiteral(" "));
}

// Each test gets a fresh machine, dialog script and context; the window is only built by open() or
// by the test itself. Members are destroyed in reverse order, so the window goes before the
// context, dialogs and machine it was given.
class HostsWindowTest : public ::testing::Test
{
protected:
    // Declared before context because the constructor stores pointers to this machine's registry
    // and machine in the context.
    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    QString hostsPath;
    // Declared last so it is destroyed first, while everything it points into still exists; tests
    // that need a new window call reset() before building the next.
    std::unique_ptr<TForm_BRT2_HV> window;

    HostsWindowTest()
    {
        // The skin folder under the build's binary folder supplies the pictures the first test
        // expects to be loaded (tab picture, header icon).
        context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
        context.SkinDir = context.AppDir + QStringLiteral("/skin");
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        // The system folder is taken from the test machine in native form, so the paths the window
        // builds point inside that machine rather than at the real system.
        context.SystemDir = machine.machine().nativePath(machine.machine().systemDirectory());
        // The one hosts file that writeHosts, hostsBytes and the removal checks read and write.
        hostsPath = machine.path(QStringLiteral("WINDOWS/system32/drivers/etc/hosts"));
    }

    // Truncates, so nothing of a longer earlier content survives. A failed ASSERT here only
    // returns from this helper; the calling test goes on.
    void writeHosts(const QByteArray& bytes)
    {
        QFile file(hostsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // An unopenable file gives an empty array, so after a removal a missing file and an empty file
    // compare the same.
    QByteArray hostsBytes()
    {
        QFile file(hostsPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void open()
    {
        // The window is shown before waiting: a window that was built but not shown stays in its
        // loading state with an empty list.
        window = std::make_unique<TForm_BRT2_HV>(context);
        window->show();
        QApplication::processEvents();
        waitForLoad();
    }
    // The window reads its file after it shows: its events run until the list is filled.
    void waitForLoad()
    {
        // A 30 second cap makes a load that never ends fail the expectation below instead of
        // hanging. Each round blocks for at most 100 ms waiting for events.
        QDeadlineTimer enough(30000);
        while (window->loading() && !enough.hasExpired())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        EXPECT_FALSE(window->loading());
    }
    template <typename T = QWidget> T* find(const char* name)
    {
        // A missing child records a failure naming the object but still returns null to the
        // caller.
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Without a position QTest clicks the centre of the widget.
    void click(const char* name) { QTest::mouseClick(find(name), Qt::LeftButton); }
    // Page 0 is the introduction, 1 the list and 2 the verdict, as the switching test shows.
    int page() { return find<QTabWidget>("PageControl1")->currentIndex(); }
    QTreeView* tree() { return find<QTreeView>("VirtualDrawTree_HV"); }
    // The second column of every row the list shows.
    QStringList visibleEntries()
    {
        QStringList entries;
        QAbstractItemModel* model = tree()->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            if (!tree()->isRowHidden(i, QModelIndex()))
                entries.append(model->index(i, 1).data().toString());
        }
        return entries;
    }
    void clickExBarItem(int identifier)
    {
        // Identifiers count from 1 in the order of the items: identifier 3 selects the third item,
        // items[2]. The first match across all groups is clicked at the centre of its rectangle.
        TExBar* bar = window->exBar();
        for (const auto& group : bar->groups()) {
            for (const auto& item : group->Items) {
                if (item->Identifier == identifier) {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->itemRect(item.get()).center());
                    return;
                }
            }
        }
        ADD_FAILURE() << "no side-bar item " << identifier;
    }
    void selectRow(const QString& entry)
    {
        // Only the first row whose entry matches is clicked. scrollTo comes first so visualRect
        // lies inside the viewport; a row scrolled out of view would give a rectangle the click
        // misses.
        QAbstractItemModel* model = tree()->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->index(i, 1).data().toString() == entry) {
                tree()->scrollTo(model->index(i, 1));
                QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                                  tree()->visualRect(model->index(i, 1)).center());
                return;
            }
        }
        ADD_FAILURE() << "no row " << entry.toStdString();
    }
    // The text of one status-bar label, "StatusPanel1" to "StatusPanel3" for filters, redirects
    // and comments.
    QString status(const char* panel) { return find<QLabel>(panel)->text(); }
};

TEST_F(HostsWindowTest, OpensOnTheIntroductionWithTheSkinAndTheCounts)
{
    open();
    EXPECT_EQ(window->windowTitle(), context.AppTitle);
    EXPECT_EQ(window->objectName(), QStringLiteral("Form_BRT2_HV"));
    // Lower bounds only, so a larger minimum size still passes.
    EXPECT_GE(window->minimumWidth(), 764);
    EXPECT_GE(window->minimumHeight(), 560);
    EXPECT_EQ(page(), 0);
    auto* tabs = find<TAdvTabSetUniCode>("AdvTabSet");
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), msg::MESSAGE_HV_ADVTABSET1);
    EXPECT_FALSE(tabs->normalPicture().isNull());
    EXPECT_FALSE(find<QLabel>("Image_HeaderIcon")->pixmap().isNull());
    // The overwrite button on the introduction and the one on the verdict page carry the same
    // caption.
    EXPECT_EQ(find<QAbstractButton>("TarnSTButtonGDIP_Overwrite2")->text(),
              find<QAbstractButton>("TarnSTButtonGDIP_Overwrite")->text());

    TExBar* bar = window->exBar();
    ASSERT_NE(bar, nullptr);
    // The side bar sits flush at the left edge with a fixed width of 215.
    EXPECT_EQ(bar->geometry().left(), 0);
    EXPECT_EQ(bar->width(), 215);
    ASSERT_EQ(bar->groups().size(), 1u);
    EXPECT_EQ(bar->groups().front()->Caption, msg::MESSAGE_HV_EXBAR1);
    // One group with four items; the first, the introduction, starts selected.
    ASSERT_EQ(bar->groups().front()->Items.size(), 4u);
    EXPECT_TRUE(bar->groups().front()->Items.front()->Selected);

    HostsCounts counts = window->counts();
    EXPECT_EQ(status("StatusPanel1"), msg::MESSAGE_HV_PANEL1 + " " + QString::number(counts.FilterCount));
    EXPECT_EQ(status("StatusPanel2"), msg::MESSAGE_HV_PANEL2 + " " + QString::number(counts.RedirectCount));
    EXPECT_EQ(status("StatusPanel3"), msg::MESSAGE_HV_PANEL3 + " " + QString::number(counts.CommentCount));
    // Every loaded row is counted in exactly one of the three panels, so their sum equals the
    // number of rows.
    EXPECT_EQ(tree()->model()->rowCount(), counts.CommentCount + counts.FilterCount + counts.RedirectCount);
    // Opening on the template machine asks nothing of the user.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(HostsWindowTest, SideBarAndButtonsSwitchThePagesAndTheTab)
{
    open();
    // Item 3 shows the list page and changes both the current action and the caption of the single
    // tab.
    clickExBarItem(3);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(window->currentAction(), 3);
    EXPECT_EQ(find<TAdvTabSetUniCode>("AdvTabSet")->tabText(0), msg::MESSAGE_HV_ADVTABSET2);
    TExBar* bar = window->exBar();
    const auto& items = bar->groups().front()->Items;
    EXPECT_FALSE(items[0]->Selected);
    EXPECT_TRUE(items[2]->Selected);

    clickExBarItem(1);
    // The check button on the introduction leads to the verdict page and selects the second
    // side-bar item.
    click("TarnSTButtonGDIP_Check");
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(find<TAdvTabSetUniCode>("AdvTabSet")->tabText(0), msg::MESSAGE_HV_ADVTABSET3);
    EXPECT_TRUE(items[1]->Selected);
    // the strip's tab shows the action's page again
    find<QTabWidget>("PageControl1")->setCurrentIndex(0);
    auto* tabs = find<TAdvTabSetUniCode>("AdvTabSet");
    // Clicking the tab of the strip brings back the page of the current action, here the verdict,
    // after the page control was moved to page 0.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(page(), 2);

    clickExBarItem(1);
    click("TarnSTButtonGDIP_ShowAll");
    EXPECT_EQ(page(), 1);

    QString topic;
    // The help button gives no page of its own; it emits the topic "hv" through HelpRequested.
    QObject::connect(window.get(), &TForm_BRT2_HV::HelpRequested, [&](const QString& t) { topic = t; });
    clickExBarItem(1);
    click("Button_Help");
    EXPECT_EQ(topic, QStringLiteral("hv"));
    click("Button_Ok");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(HostsWindowTest, VerdictPageFollowsTheLoadedFile)
{
    // Only a comment and the two localhost lines, IPv4 and IPv6: the verdict is harmless, the
    // extra labels and the suspicious-entries button stay hidden, and the picture matches the OK
    // picture pixel for pixel.
    writeHosts("# nur Kommentare\r\n127.0.0.1 localhost\r\n::1 localhost\r\n");
    open();
    click("TarnSTButtonGDIP_Check");
    EXPECT_EQ(flowing(find<QLabel>("UniHTMLabel_Result")->text()), flowing(msg::MESSAGEHTML_HV_ANALYSE_OK));
    EXPECT_FALSE(find("UniHTMLabel_Details")->isVisible());
    EXPECT_FALSE(find("TarnSTButtonGDIP_ShowSuspicous")->isVisible());
    EXPECT_FALSE(find("UniHTMLabel_NotOkMoreOptionsHeader")->isVisible());
    EXPECT_EQ(find<QLabel>("Image_Result")->pixmap().toImage(),
              find<QLabel>("Image_Result_OK")->pixmap().toImage());

    writeHosts("127.0.0.1 localhost\r\n127.0.0.1 ads.example\r\n");
    window->ReloadHostsList();
    // The verdict is opened through the list page and side-bar item 2, so the verdict page is
    // reached from another page after the reload.
    click("TarnSTButtonGDIP_ShowAll");
    clickExBarItem(2);
    EXPECT_EQ(flowing(find<QLabel>("UniHTMLabel_Result")->text()), flowing(msg::MESSAGEHTML_HV_ANALYSE_WARN));
    EXPECT_TRUE(find("TarnSTButtonGDIP_Overwrite2")->isVisible());
    EXPECT_TRUE(find<QLabel>("UniHTMLabel_Details")
                    ->text()
                    .contains(QStringLiteral("<br>2 Adressen werden blockiert")));

    writeHosts("127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n");
    // the verdict judges the last load, not the file
    clickExBarItem(2);
    EXPECT_EQ(flowing(find<QLabel>("UniHTMLabel_Result")->text()), flowing(msg::MESSAGEHTML_HV_ANALYSE_WARN));
    window->ReloadHostsList();
    clickExBarItem(2);
    EXPECT_EQ(flowing(find<QLabel>("UniHTMLabel_Result")->text()),
              flowing(msg::MESSAGEHTML_HV_ANALYSE_REDIRECTS));
    EXPECT_EQ(find<QLabel>("Image_Result")->pixmap().toImage(),
              find<QLabel>("Image_Result_Redirects")->pixmap().toImage());
    EXPECT_TRUE(find("UniHTMLabel_Details")->isVisible());
}

TEST_F(HostsWindowTest, CheckBoxesHideRowsWhileTheStatusBarCountsThemAll)
{
    // The blank line counts with the comment and both localhost lines as filters, whatever the
    // case of their names.
    writeHosts("# a\r\n127.0.0.1 localhost\r\n\r\n::1 LOCALHOST\r\n");
    open();
    click("TarnSTButtonGDIP_ShowAll");
    EXPECT_EQ(visibleEntries().size(), 4);
    // The first box hides comments and standard entries, the second filters; together they hide
    // all four rows.
    QTest::mouseClick(find("CheckBox_HideMS"), Qt::LeftButton);
    QTest::mouseClick(find("CheckBox_HideFilter"), Qt::LeftButton);
    EXPECT_TRUE(visibleEntries().isEmpty());
    // The hidden rows stay in the model and the status bar keeps counting them: two filters and
    // two comments.
    EXPECT_EQ(tree()->model()->rowCount(), 4);
    EXPECT_EQ(status("StatusPanel1"), msg::MESSAGE_HV_PANEL1 + " 2");
    EXPECT_EQ(status("StatusPanel3"), msg::MESSAGE_HV_PANEL3 + " 2");
}

TEST_F(HostsWindowTest, ShowSuspiciousKeepsFiltersVisibleWithoutRedirects)
{
    // The last line separates address and name with a tab and is still read as a filter.
    writeHosts("# a\r\n127.0.0.1 localhost\r\n127.0.0.1 ads.example\r\n127.0.0.1\twerbung.example\r\n");
    open();
    click("TarnSTButtonGDIP_Check");
    click("TarnSTButtonGDIP_ShowSuspicous");
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(find<QCheckBox>("CheckBox_HideMS")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("CheckBox_HideFilter")->isChecked());
    // Without redirects only the standard entries are hidden, leaving the two non-localhost
    // filters in file order.
    EXPECT_EQ(visibleEntries(), QStringList({"ads.example", "werbung.example"}));

    writeHosts("127.0.0.1 localhost\r\n127.0.0.1 ads.example\r\n10.0.0.1 bank.example\r\n");
    window->ReloadHostsList();
    click("TarnSTButtonGDIP_Check");
    click("TarnSTButtonGDIP_ShowSuspicous");
    // With a redirect in the file the filters are hidden too, leaving only the redirect.
    EXPECT_TRUE(find<QCheckBox>("CheckBox_HideFilter")->isChecked());
    EXPECT_EQ(visibleEntries(), QStringList({"bank.example -> 10.0.0.1"}));
}

TEST_F(HostsWindowTest, DetailPanelAndRemovalThroughTheList)
{
    writeHosts("# Kopf\r\n127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n");
    open();
    click("TarnSTButtonGDIP_ShowAll");
    // With no selection the panel shows its placeholder label and hides the description.
    EXPECT_TRUE(find("UniHTMLabel_NoneSelected")->isVisible());
    EXPECT_FALSE(find("UniHTMLabel_Selected")->isVisible());
    // nothing selected: the button does nothing
    window->findChild<QPushButton*>(QStringLiteral("TarnSTButton_DeleteLine"))->click();
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // Selecting the localhost line shows the default-filter description, and its removal is
    // refused with one message and no question.
    selectRow(QStringLiteral("localhost"));
    EXPECT_FALSE(find("UniHTMLabel_NoneSelected")->isVisible());
    EXPECT_EQ(flowing(find<QLabel>("UniHTMLabel_Selected")->text()),
              flowing(msg::MESSAGEHTML_HV_DESC_DEFAULTFILTER));
    click("TarnSTButton_DeleteLine");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, msg::MESSAGE_HV_CANT_DELETE);

    selectRow(QStringLiteral("ads.example -> 0.0.0.0"));
    EXPECT_TRUE(find<QLabel>("UniHTMLabel_Selected")->text().contains(QStringLiteral("ads.example")));
    // The scripted dialogs answer the removal question with Yes.
    dialogs.setNextAnswer(MsgAnswer::Yes);
    click("TarnSTButton_DeleteLine");
    // Only the selected line and its line end go; the other bytes, CRLF ends included, stay as
    // they were.
    EXPECT_EQ(hostsBytes(), QByteArray("# Kopf\r\n127.0.0.1 localhost\r\n"));
    EXPECT_EQ(window->counts().RedirectCount, 0);
    EXPECT_EQ(status("StatusPanel2"), msg::MESSAGE_HV_PANEL2 + " 0");
    // After the removal nothing is selected, and the redirect count and its panel read 0.
    EXPECT_TRUE(find("UniHTMLabel_NoneSelected")->isVisible());
}

// A line of megabytes: the detail panel shows the start of its name, the list shows the row,
// and the removal takes the whole line.
TEST_F(HostsWindowTest, HugeLineShowsItsStartInTheDetailPanelAndIsRemovedWhole)
{
    // The name holds 5 MiB of 'x' between "werbung." and ".example".
    const QByteArray name = "werbung." + QByteArray(5 * 1024 * 1024, 'x') + ".example";
    writeHosts("# Kopf\r\n127.0.0.1 " + name + "\r\n127.0.0.1 localhost\r\n");
    open();
    click("TarnSTButtonGDIP_ShowAll");
    selectRow(QString::fromLatin1(name));
    auto* selected = find<QLabel>("UniHTMLabel_Selected");
    EXPECT_TRUE(selected->isVisible());
    const QString text = selected->text();
    // The description stays under 2000 characters: it quotes the name's start, then cuts it with
    // an ellipsis (U+2026).
    EXPECT_LT(text.size(), 2000);
    EXPECT_TRUE(text.contains(QStringLiteral("\"werbung.xxx"))) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QChar(0x2026)));

    dialogs.setNextAnswer(MsgAnswer::Yes);
    click("TarnSTButton_DeleteLine");
    EXPECT_EQ(hostsBytes(), QByteArray("# Kopf\r\n127.0.0.1 localhost\r\n"));
    // The whole 5 MiB line is gone, leaving the comment and localhost, the one filter left.
    EXPECT_EQ(window->counts().FilterCount, 1);
}

TEST_F(HostsWindowTest, OverwriteAnsweredNoOrYes)
{
    writeHosts("127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n");
    open();
    click("TarnSTButtonGDIP_ShowAll");
    // The overwrite item asks first; answered No, it stays on the list page with action 3 and
    // leaves both the file and the counts as they were.
    dialogs.setNextAnswer(MsgAnswer::No);
    clickExBarItem(4);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(window->currentAction(), 3);
    EXPECT_EQ(window->counts().RedirectCount, 1);
    EXPECT_EQ(hostsBytes(), QByteArray("127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n"));

    dialogs.setNextAnswer(MsgAnswer::Yes);
    click("TarnSTButtonGDIP_Check");
    // Answered Yes from the verdict page, the file becomes byte for byte the stock file from the
    // source data folder and the window returns to the introduction.
    click("TarnSTButtonGDIP_Overwrite2");
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(window->counts().RedirectCount, 0);
    QFile stock(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/hosts-Win2000XP"));
    ASSERT_TRUE(stock.open(QIODevice::ReadOnly));
    EXPECT_EQ(hostsBytes(), stock.readAll());
}

// Without a hosts file the status bar counts nothing in the current language, and the check
// says the file is missing instead of calling it harmless.
TEST_F(HostsWindowTest, MissingFileSaysSoInEveryLanguage)
{
    // Every language in the loop then opens on a machine without a hosts file.
    QFile::remove(hostsPath);
    struct Case
    {
        const char* language;
        const char* missingWords;
    };
    for (const Case c : {Case{"de-de", "gibt es nicht"}, Case{"en-us", "does not exist"}}) {
        SCOPED_TRACE(c.language);
        // Setting the language and clearing MessagesLoaded makes the next window load that
        // language's messages.
        CurrentLanguageFile = QString::fromLatin1(c.language);
        MessagesLoaded = false;
        open();
        EXPECT_EQ(tree()->model()->rowCount(), 0);
        for (const char* panel : {"StatusPanel1", "StatusPanel2", "StatusPanel3"})
            EXPECT_FALSE(status(panel).contains(QLatin1String("XXX"))) << panel;
        EXPECT_EQ(status("StatusPanel1"),
                  msg::MESSAGE_HV_PANEL1 + QLatin1Char(' ') + msg::MESSAGE_HV_PANEL_NONE);
        EXPECT_EQ(status("StatusPanel2"),
                  msg::MESSAGE_HV_PANEL2 + QLatin1Char(' ') + msg::MESSAGE_HV_PANEL_NONE);
        click("TarnSTButtonGDIP_Check");
        const QString result = find<QLabel>("UniHTMLabel_Result")->text();
        EXPECT_TRUE(result.contains(QLatin1String(c.missingWords))) << result.toStdString();
        // The verdict names the missing file by its Windows path, compared without regard to case.
        EXPECT_TRUE(result.contains(QStringLiteral("C:\\WINDOWS\\system32\\drivers\\etc\\hosts"),
                                    Qt::CaseInsensitive))
            << result.toStdString();
        EXPECT_NE(flowing(result), flowing(msg::MESSAGEHTML_HV_ANALYSE_OK));
        EXPECT_FALSE(find("TarnSTButtonGDIP_Overwrite2")->isVisible());
        // Dropping the window here lets the next language start with a window built anew.
        window.reset();
    }
    // The language and messages are globals that outlive this test, so they are put back to their
    // defaults for the tests that follow.
    msg::ResetMessagesToDefaults();
    CurrentLanguageFile.clear();
    MessagesLoaded = false;
}

// A "DataBasePath" that leaves the machine folder names no hosts file: the window shows none,
// and does not show the system folder's file instead.
TEST_F(HostsWindowTest, DataBasePathOutsideTheMachineShowsNoFile)
{
    // A DataBasePath whose ".." parts climb out of the machine folder.
    machine.registry().setValue(platform::RegRoot::LocalMachine,
                                QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters"),
                                QStringLiteral("DataBasePath"),
                                platform::RegValue::fromString(QStringLiteral("C:\\..\\..\\srv\\x")));
    open();
    EXPECT_EQ(tree()->model()->rowCount(), 0);
    EXPECT_EQ(status("StatusPanel1"), msg::MESSAGE_HV_PANEL1 + QLatin1Char(' ') + msg::MESSAGE_HV_PANEL_NONE);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // the stock file has no place to go: the window says so and shows the introduction
    click("TarnSTButtonGDIP_ShowAll");
    dialogs.setNextAnswer(MsgAnswer::Yes);
    clickExBarItem(4);
    // Two dialogs: the overwrite question, answered Yes, then the failure message.
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown().at(1).text, msg::MESSAGE_HV_OVERWRITE_FAILED);
    EXPECT_EQ(page(), 0);
    // After the failure the window shows the introduction, and the current action is 1 again.
    EXPECT_EQ(window->currentAction(), 1);
}

// A refused hosts location is named on the verdict page as written, where a harmless verdict
// would hide a file that was never looked at; what a link would lead to is never read.
TEST_F(HostsWindowTest, RefusedLocationIsSaidInsteadOfAVerdict)
{
    const QString parameters = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");
    // The machine's own location is read first, to be restored after each case and to be used in
    // the expected text when DataBasePath is left alone.
    const QString stockLocation = tarn_REG::ReadRegString(machine.registry(), platform::RegRoot::LocalMachine,
                                                          parameters, QStringLiteral("DataBasePath"));
    ASSERT_FALSE(stockLocation.isEmpty());
    // The decoy holds a redirect; if the window read it, the list would show one row instead of
    // none.
    QTemporaryDir decoy;
    {
        QFile hosts(decoy.filePath(QStringLiteral("hosts")));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        hosts.write("10.0.0.1 bank.example\r\n");
    }
    struct Case
    {
        const char* what;
        QString location;   // DataBasePath; empty: the machine's own
        bool linkEtcFolder; // the folder of the hosts file made a link to the decoy
    };
    const Case cases[] = {
        {"another drive", QStringLiteral("D:\\etc"), false},
        {"a network share", QStringLiteral("\\\\server\\etc"), false},
        {"the etc folder is a link", QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder holding the hosts file, the etc folder inside the machine.
        const QString etc = QFileInfo(hostsPath).absolutePath();
        if (c.linkEtcFolder) {
            // The real folder is moved aside and a symbolic link to the decoy takes its name.
            ASSERT_TRUE(QFile::rename(etc, etc + QStringLiteral(".real")));
            ASSERT_TRUE(QFile::link(decoy.path(), etc));
        } else {
            ASSERT_EQ(machine.registry().setValue(platform::RegRoot::LocalMachine, parameters,
                                                  QStringLiteral("DataBasePath"),
                                                  platform::RegValue::fromString(c.location)),
                      platform::RegStatus::Ok);
        }
        open();
        EXPECT_EQ(tree()->model()->rowCount(), 0);
        click("TarnSTButtonGDIP_Check");
        const QString result = find<QLabel>("UniHTMLabel_Result")->text();
        // The whole verdict must be the refused-location message with %1 set to the location as
        // written plus "\hosts", for example "D:\etc\hosts".
        EXPECT_EQ(
            result.toStdString(),
            ReplaceAllText(msg::MESSAGE_HV_HOSTSFILE_REFUSED, QStringLiteral("%1"),
                           (c.location.isEmpty() ? stockLocation : c.location) + QStringLiteral("\\hosts"))
                .toStdString());
        // Plain text makes the label show the path literally instead of reading it as markup.
        EXPECT_EQ(find<QLabel>("UniHTMLabel_Result")->textFormat(), Qt::PlainText);
        for (const QString* verdict : {&msg::MESSAGEHTML_HV_ANALYSE_OK, &msg::MESSAGEHTML_HV_ANALYSE_WARN,
                                       &msg::MESSAGEHTML_HV_ANALYSE_REDIRECTS})
            EXPECT_NE(flowing(result), flowing(*verdict));
        EXPECT_FALSE(find("TarnSTButtonGDIP_Overwrite2")->isVisible());
        // A refused location asks nothing and reports nothing in a dialog; any dialog texts are
        // printed with the failure.
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
        window.reset();

        if (c.linkEtcFolder) {
            // The link is removed and the real folder gets its name back, so the next case starts
            // from the machine as it was.
            ASSERT_TRUE(QFile::remove(etc));
            ASSERT_TRUE(QFile::rename(etc + QStringLiteral(".real"), etc));
        } else {
            // The stock location is written back as an expandable string.
            ASSERT_EQ(machine.registry().setValue(
                          platform::RegRoot::LocalMachine, parameters, QStringLiteral("DataBasePath"),
                          platform::RegValue::fromString(stockLocation, platform::RegType::ExpandSz)),
                      platform::RegStatus::Ok);
        }
        QFile decoyHosts(decoy.filePath(QStringLiteral("hosts")));
        ASSERT_TRUE(decoyHosts.open(QIODevice::ReadOnly));
        EXPECT_EQ(decoyHosts.readAll(), QByteArray("10.0.0.1 bank.example\r\n"));
        // Nothing was written into the decoy, and nothing was created there besides its own hosts
        // file.
        EXPECT_EQ(QDir(decoy.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("hosts")});
    }
}

// What the list shows of a window's load: every row with all its fields and whether it is
// hidden, and the status bar.
QStringList listState(TForm_BRT2_HV& window)
{
    // One string per row holds its line index, kind, text, filter host, redirect host, address,
    // the shown first column and whether it is hidden; the three status texts follow.
    QStringList state;
    auto* tree = window.findChild<QTreeView*>(QStringLiteral("VirtualDrawTree_HV"));
    const QList<HostsLine>& rows = window.rows();
    // The model and the window's rows must agree in number before row i of one is paired with row
    // i of the other.
    EXPECT_EQ(tree->model()->rowCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const HostsLine& row = rows.at(i);
        state << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                     .arg(row.LineIndex)
                     .arg(int(row.Kind))
                     .arg(row.LineText, row.FilterHost, row.RedirectHost, row.RedirectAddress,
                          tree->model()->index(i, 0).data().toString())
                     .arg(tree->isRowHidden(i, QModelIndex()));
    }
    for (const char* panel : {"StatusPanel1", "StatusPanel2", "StatusPanel3"})
        state << window.findChild<QLabel*>(QString::fromLatin1(panel))->text();
    return state;
}

// The boxes filter the rows already loaded and a removal takes out one row; either way the list
// is row for row what a new window shows on the same file with the same boxes.
TEST_F(HostsWindowTest, HideBoxesAndRemovalLeaveTheListOfAFreshLoad)
{
    // A byte-order mark, an umlaut, CRLF, LF and lone CR ends, tab-only and blank lines, an
    // address without a name and a last line without an end.
    QByteArray file = "\xef\xbb\xbf# Kopf \xc3\xa4\r\n127.0.0.1 localhost\r\n::1\tLocalHost # lo\n\r\n";
    // Forty rounds of one filter, one indented comment, one intranet redirect and one address
    // alone, each followed by a tab-only line.
    for (int i = 0; i < 40; ++i) {
        file += "127.0.0.1\tad" + QByteArray::number(i) + ".example # Werbung\r\n";
        file += "  # Abschnitt " + QByteArray::number(i) + "\r";
        file += "10.0.0." + QByteArray::number(i) + " intranet" + QByteArray::number(i) + "\n";
        file += "1.2.3.4\r\n\t\r\n";
    }
    file += "0.0.0.0 last.example";
    writeHosts(file);
    open();
    click("TarnSTButtonGDIP_ShowAll");
    const auto freshState = [&](bool hideStandard, bool hideFilters) {
        // Each comparison builds a new window, sets its boxes before the load and finishes loading
        // without showing it.
        TForm_BRT2_HV fresh(context);
        fresh.findChild<QCheckBox*>(QStringLiteral("CheckBox_HideMS"))->setChecked(hideStandard);
        fresh.findChild<QCheckBox*>(QStringLiteral("CheckBox_HideFilter"))->setChecked(hideFilters);
        fresh.FinishLoading();
        return listState(fresh);
    };
    auto* hideStandard = find<QCheckBox>("CheckBox_HideMS");
    auto* hideFilters = find<QCheckBox>("CheckBox_HideFilter");
    const QStringList opened = listState(*window);
    // Before any step the open window matches a fresh window with both boxes clear.
    EXPECT_EQ(opened, freshState(false, false));

    struct Step
    {
        const char* what;
        QCheckBox* box;
        QString remove; // the entry of the row to remove; empty: none
    };
    const Step steps[] = {
        {"hide comments and standard entries", hideStandard, {}},
        {"hide filters", hideFilters, {}},
        {"remove a redirect", nullptr, QStringLiteral("intranet7 -> 10.0.0.7")},
        // many rows show again while the filters stay hidden
        {"show comments", hideStandard, {}},
        {"remove a comment", nullptr, QStringLiteral("# Abschnitt 3")},
        {"show filters", hideFilters, {}},
        {"remove a filter", nullptr, QStringLiteral("ad12.example")},
        {"hide comments again", hideStandard, {}},
        {"remove the last line", nullptr, QStringLiteral("last.example -> 0.0.0.0")},
        {"remove an address alone", nullptr, QStringLiteral(" -> ")},
        {"show comments again", hideStandard, {}},
    };
    // Each step either clicks a box or removes one row, then compares the whole list with a fresh
    // window using the same box states.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.box) {
            step.box->click();
        } else {
            selectRow(step.remove);
            dialogs.setNextAnswer(MsgAnswer::Yes);
            click("TarnSTButton_DeleteLine");
            // After every removal the selection is cleared.
            EXPECT_TRUE(find("UniHTMLabel_NoneSelected")->isVisible());
        }
        // nothing of it waits for a load
        EXPECT_FALSE(window->loading());
        EXPECT_EQ(listState(*window), freshState(hideStandard->isChecked(), hideFilters->isChecked()));
    }
    // opened holds one string per row plus three status texts, and five steps remove a row, so the
    // rows left number opened.size() minus 3 minus 5.
    EXPECT_EQ(window->rows().size(), opened.size() - 3 - 5);
}

// The file changed behind the window: a box reads it anew, and a removal whose line has moved
// removes nothing and shows the file as it is.
TEST_F(HostsWindowTest, AFileChangedSinceTheLoadIsReadAnew)
{
    writeHosts("# a\r\n127.0.0.1 ads.example\r\n");
    open();
    click("TarnSTButtonGDIP_ShowAll");
    // The file changes after the load: a second comment and a redirect are added.
    writeHosts("# a\r\n# b\r\n127.0.0.1 ads.example\r\n10.0.0.1 bank.example\r\n");
    // The box notices the changed file and loads it again instead of filtering the old rows, so
    // the new lines appear.
    find<QCheckBox>("CheckBox_HideFilter")->click();
    waitForLoad();
    EXPECT_EQ(visibleEntries(), QStringList({"# a", "# b", "bank.example -> 10.0.0.1"}));
    EXPECT_EQ(window->counts().CommentCount, 2);

    find<QCheckBox>("CheckBox_HideFilter")->click();
    selectRow(QStringLiteral("ads.example"));
    // The selected line was the second and is now the first, so its recorded position no longer
    // holds it.
    writeHosts("127.0.0.1 ads.example\r\n# a\r\n");
    dialogs.setNextAnswer(MsgAnswer::Yes);
    click("TarnSTButton_DeleteLine");
    waitForLoad();
    // The removal leaves the file untouched and the list is loaded again from the file as it now
    // is.
    EXPECT_EQ(hostsBytes(), QByteArray("127.0.0.1 ads.example\r\n# a\r\n"));
    EXPECT_EQ(visibleEntries(), QStringList({"# a", "ads.example"}));
}

// A lone CR before the removed line and a LF after it become one line end: the lines after it
// move up by two, and the list follows the file.
TEST_F(HostsWindowTest, RemovalThatJoinsTheLinesAroundItShowsTheFileAsItIsThen)
{
    // Lines: "# a" ended by a lone CR, the ads line, an empty line, then bank.
    writeHosts("# a\r127.0.0.1 ads.example\n\n10.0.0.1 bank.example\r\n");
    open();
    click("TarnSTButtonGDIP_ShowAll");
    selectRow(QStringLiteral("ads.example"));
    dialogs.setNextAnswer(MsgAnswer::Yes);
    click("TarnSTButton_DeleteLine");
    waitForLoad();
    // Removing the ads line joins the CR before it and the LF after it into one CRLF, so the empty
    // line goes too: four lines become two, and bank moves up by two.
    EXPECT_EQ(hostsBytes(), QByteArray("# a\r\n10.0.0.1 bank.example\r\n"));
    TForm_BRT2_HV fresh(context);
    fresh.FinishLoading();
    // The list after the removal is row for row that of a fresh window on the resulting file.
    EXPECT_EQ(listState(*window), listState(fresh));
    EXPECT_EQ(window->rows().size(), 2);
}

// The window shows before its file is read; the list fills when the load is done.
TEST_F(HostsWindowTest, OpensBeforeItsFileIsRead)
{
    writeHosts("# a\r\n127.0.0.1 ads.example\r\n");
    // Built without showing: the window is still loading and its list is empty.
    window = std::make_unique<TForm_BRT2_HV>(context);
    bool loaded = false;
    // HostsListLoaded signals the end of the load.
    QObject::connect(window.get(), &TForm_BRT2_HV::HostsListLoaded, [&] { loaded = true; });
    EXPECT_TRUE(window->loading());
    EXPECT_EQ(tree()->model()->rowCount(), 0);
    window->show();
    waitForLoad();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(tree()->model()->rowCount(), 2);
    // Two rows: a comment and one filter, ads.example.
    EXPECT_EQ(status("StatusPanel1"), msg::MESSAGE_HV_PANEL1 + " 1");
}

// The status bar speaks the window's language at every moment: without a file, while the file
// is read and once it is loaded, never showing the design's placeholder counts.
TEST_F(HostsWindowTest, StatusBarSpeaksTheLanguageWhileLoadingAndAfter)
{
    // When LINKPACE_SHOT_DIR is set, grab saves a picture of each moment per language; otherwise
    // it does nothing.
    const QString shots = qEnvironmentVariable("LINKPACE_SHOT_DIR");
    struct Case
    {
        const char* language;
        const char* filters; // the first panel's caption in that language
    };
    for (const Case c : {Case{"de-de", "Filter:"}, Case{"en-us", "Filters:"}}) {
        SCOPED_TRACE(c.language);
        CurrentLanguageFile = QString::fromLatin1(c.language);
        MessagesLoaded = false;
        const auto panels = [this] {
            return QStringList{status("StatusPanel1"), status("StatusPanel2"), status("StatusPanel3")};
        };
        // Each panel must show its caption followed by the given suffix, the first caption must
        // begin with that language's word, and no "XXX" may appear.
        const auto expectCaptions = [&](const QStringList& shown, const QStringList& numbers) {
            EXPECT_EQ(shown, (QStringList{msg::MESSAGE_HV_PANEL1 + numbers.at(0),
                                          msg::MESSAGE_HV_PANEL2 + numbers.at(1),
                                          msg::MESSAGE_HV_PANEL3 + numbers.at(2)}));
            EXPECT_TRUE(shown.first().startsWith(QLatin1String(c.filters))) << shown.first().toStdString();
            for (const QString& text : shown)
                EXPECT_FALSE(text.contains(QLatin1String("XXX"))) << text.toStdString();
        };
        const auto grab = [&](const char* moment) {
            if (!shots.isEmpty())
                window->grab().save(shots + QStringLiteral("/hosts-status-%1-%2.png")
                                                .arg(QLatin1String(moment), QLatin1String(c.language)));
        };
        // The suffix shown when there is no file to count.
        const QString none = QLatin1Char(' ') + msg::MESSAGE_HV_PANEL_NONE;

        QFile::remove(hostsPath);
        open();
        expectCaptions(panels(), {none, none, none});
        grab("missing");
        window.reset();

        writeHosts("# a\r\n127.0.0.1 ads.example\r\n10.0.0.1 bank.example\r\n0.0.0.0 b.example\r\n");
        window = std::make_unique<TForm_BRT2_HV>(context);
        ASSERT_TRUE(window->loading());
        // While still loading, each panel shows its caption with no number.
        expectCaptions(panels(), {QString(), QString(), QString()});
        window->show();
        grab("loading");
        waitForLoad();
        expectCaptions(panels(), {QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 1")});
        grab("loaded");

        // the hide boxes and the verdict leave the counts as they are
        click("TarnSTButtonGDIP_ShowAll");
        find<QCheckBox>("CheckBox_HideFilter")->setChecked(true);
        click("TarnSTButtonGDIP_Check");
        expectCaptions(panels(), {QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 1")});
        window.reset();
    }
    msg::ResetMessagesToDefaults();
    CurrentLanguageFile.clear();
    MessagesLoaded = false;
}

TEST_F(HostsWindowTest, ResizingFollowsTheWindow)
{
    open();
    // A window 1000 by 700; the events let the layout follow before sizes are read.
    window->resize(1000, 700);
    QApplication::processEvents();
    auto* pages = find<QTabWidget>("PageControl1");
    const int statusHeight = find("TntStatusBar1")->height();
    // The page control reaches 4 px from the right edge and ends 4 px above the status bar.
    EXPECT_EQ(pages->width(), 1000 - pages->x() - 4);
    EXPECT_EQ(pages->height(), 700 - pages->y() - statusHeight - 4);
    // The side bar fills the height between the left header picture and the status bar, and its
    // background picture is scaled to that height.
    EXPECT_EQ(window->exBar()->height(), 700 - find("Image_HeaderLeft")->height() - statusHeight);
    EXPECT_EQ(window->exBar()->backgroundPicture().height(), window->exBar()->height());
    // The Ok button keeps 18 px to the right edge of the pages, and the list stays 27 px narrower
    // than them.
    EXPECT_EQ(find("Button_Ok")->x(), pages->width() - find("Button_Ok")->width() - 18);
    EXPECT_EQ(tree()->width(), pages->width() - 27);
    // QRect::right() is left plus width minus 1, so 999 is the last pixel column of the 1000-wide
    // window.
    EXPECT_EQ(find("Image_HeaderRight")->geometry().right(), 999);
}

} // namespace
