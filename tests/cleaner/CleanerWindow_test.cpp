// The cleaner window driven through its buttons: settings, search, result, details, deletion.
#include "CleanerFixture.h"
#include "Form_QM4_IC.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TExBar.h"
#include "tarn_REG.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QWindow>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <unistd.h>

using platform::COOKIE_CACHE_ENTRY;
using platform::NORMAL_CACHE_ENTRY;
using platform::URLHISTORY_CACHE_ENTRY;

namespace {
// Registry key where the window stores each check box as an integer named after the box: 1 for
// ticked, 0 for unticked.
const QString kOptions = QStringLiteral("Software\\Kestrune\\Kestrune Linkpace 3\\Options");
// Profile-relative folder of the Internet Explorer cache. It holds the files that the cache
// entries point to.
const QString kCache = QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/ZX81/");
} // namespace

// Fixture that drives the window through its widgets. The scripted dialogs record each message box
// and give scripted answers, so a test can check what was shown.
class CleanerWindow : public CleanerFixture
{
protected:
    CleanerWindow()
    {
        context.SkinDir = sourceDataDir() + QStringLiteral("/skin");
        context.dialogs = &dialogs;
    }
    std::unique_ptr<TForm_QM4_IC> open()
    {
        auto w = std::make_unique<TForm_QM4_IC>(context, &cache);
        w->logic().firefoxRunning = [] { return false; };
        w->show();
        return w;
    }
    // EXPECT_NE only records the failure and still returns null, so a caller that goes on to use
    // the result can crash after a missing name.
    template <typename T> static T* find(QWidget* w, const char* name)
    {
        T* child = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(nullptr, child) << name;
        return child;
    }
    // Requiring the button to be enabled turns a click on a disabled button into a failure instead
    // of a silent no-op.
    static void click(QWidget* w, const char* name)
    {
        auto* button = find<QAbstractButton>(w, name);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Page indices the tests rely on: 0 is the introduction, 2 the result, 3 the running deletion,
    // 4 the settings and 7 the cache details.
    static int page(QWidget* w) { return find<QTabWidget>(w, "PageControl1")->currentIndex(); }
    static QString status(QWidget* w)
    {
        return find<QStatusBar>(w, "TntStatusBar1")->findChild<QLabel*>()->text();
    }
    void shot(QWidget* w, const QString& name)
    {
        const QString dir =
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("LINKPACE_SHOT_DIR"));
        if (!dir.isEmpty())
            w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // Traces on every list. In the cache there are an IE picture of 2048 bytes and an Opera cache
    // file. There are two IE cookies (news and bank). In the history there are an IE visited entry
    // with no local file and Opera's vlink4.dat. There is also one typed URL in the registry.
    void fillTraces()
    {
        addIeEntry(QStringLiteral("http://news.example/title.png"), NORMAL_CACHE_ENTRY,
                   kCache + QStringLiteral("title[1].png"), 2048);
        addIeEntry(QStringLiteral("Cookie:user@news.example/"), COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY,
                   QStringLiteral("Cookies/user@news.example[1].txt"), 90);
        addIeEntry(QStringLiteral("Cookie:user@bank.example/"), COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY,
                   QStringLiteral("Cookies/user@bank.example[1].txt"), 70);
        addIeEntry(QStringLiteral("Visited:user@http://news.example/"),
                   URLHISTORY_CACHE_ENTRY | NORMAL_CACHE_ENTRY);
        profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/Cache4/opr0001A.tmp"),
                    "opera cache");
        profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/vlink4.dat"), "vlink");
        tarn_REG::WriteRegString(machine.registry(), platform::RegRoot::CurrentUser,
                                 QStringLiteral("Software\\Microsoft\\Internet Explorer\\TypedURLs"),
                                 QStringLiteral("url1"), QStringLiteral("http://news.example/"));
    }

    ScriptedDialogs dialogs;
};

// With no stored options, every box starts ticked. The introduction page and the no-search status
// show, and the three summary buttons are disabled.
TEST_F(CleanerWindow, FirstStartKeepsAllBoxesCheckedAndClosingStoresThem)
{
    auto w = open();
    const char* boxes[] = {"CheckBox_IC_IE",      "CheckBox_IC_Firefox", "CheckBox_IC_Opera",
                           "CheckBox_IC_Cache",   "CheckBox_IC_Cookies", "CheckBox_IC_History",
                           "CheckBox_KeepCookies"};
    for (const char* name : boxes)
        EXPECT_TRUE(find<QCheckBox>(w.get(), name)->isChecked()) << name;
    EXPECT_EQ(0, page(w.get()));
    EXPECT_EQ(msg::MESSAGE_IC_PANEL_NOSEARCH, status(w.get()));
    EXPECT_EQ(QStringLiteral("0 / 0"), find<QLabel>(w.get(), "Label_IC_Found_Cache")->text());
    for (const char* name :
         {"Button_Zusammenfassung_Cache", "Button_Zusammenfassung_Cookies", "Button_Zusammenfassung_History"})
        EXPECT_FALSE(find<QPushButton>(w.get(), name)->isEnabled());
    shot(w.get(), QStringLiteral("cleaner-intro"));

    click(w.get(), "TarnSTButtonGDIP_Options");
    EXPECT_EQ(4, page(w.get()));
    shot(w.get(), QStringLiteral("cleaner-browsers"));
    find<QCheckBox>(w.get(), "CheckBox_IC_Opera")->setChecked(false);
    // The site is entered first with spaces around it, then in capitals through Return. The list
    // still holds a single entry. So the surrounding spaces are dropped, the second spelling
    // counts as the same site, and Return adds just as the button does.
    find<QLineEdit>(w.get(), "Edit_Cookie")->setText(QStringLiteral("  bank.example "));
    click(w.get(), "Button_AddCookie");
    find<QLineEdit>(w.get(), "Edit_Cookie")->setText(QStringLiteral("BANK.EXAMPLE"));
    QTest::keyClick(find<QLineEdit>(w.get(), "Edit_Cookie"), Qt::Key_Return);
    EXPECT_EQ(1, find<QListWidget>(w.get(), "ListBox_Cookies")->count());
    // Closing stores the boxes in the registry and the keep list in the configuration folder.
    w->close();

    // Only the Opera box was unticked, so it alone reads 0.
    for (const char* name : boxes)
        EXPECT_EQ(QString::fromLatin1(name) == QLatin1String("CheckBox_IC_Opera") ? 0 : 1,
                  tarn_REG::ReadRegInteger(machine.registry(), platform::RegRoot::CurrentUser, kOptions,
                                           QLatin1String(name)))
            << name;
    EXPECT_EQ(QStringList{QStringLiteral("bank.example")}, LoadKeepList(context.AppDir));

    // The next window takes the stored state.
    auto again = open();
    EXPECT_FALSE(find<QCheckBox>(again.get(), "CheckBox_IC_Opera")->isChecked());
    EXPECT_EQ(1, find<QListWidget>(again.get(), "ListBox_Cookies")->count());
}

TEST_F(CleanerWindow, SearchDetailsAndDeletion)
{
    fillTraces();
    // The keep list is saved before the window opens, so the search already leaves out the bank
    // cookie.
    ASSERT_TRUE(SaveKeepList(context.AppDir, {QStringLiteral("bank.example")}));
    auto w = open();
    click(w.get(), "TarnSTButtonGDIP_Start");
    ASSERT_EQ(2, page(w.get()));
    // A search that finds something shows no message box.
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // Cache: IE and Opera; cookies: news only (bank is kept); history: IE and Opera.
    EXPECT_EQ(2, w->list(TraceKind::Cache).size());
    EXPECT_EQ(1, w->list(TraceKind::Cookies).size());
    EXPECT_EQ(2, w->list(TraceKind::History).size());
    // 2 cache + 1 cookie + 2 history gives 5, in the default German plural wording.
    EXPECT_EQ(QStringLiteral("Suche beendet. Es wurden 5 Objekte gefunden."), status(w.get()));
    EXPECT_TRUE(find<QLabel>(w.get(), "Label_IC_Result")
                    ->text()
                    .startsWith(QStringLiteral("Es wurden insgesamt 5 Elemente")));
    EXPECT_TRUE(find<QPushButton>(w.get(), "Button_Zusammenfassung_Cache")->isEnabled());
    QStringList captions;
    for (const auto& group : w->exBar()->groups())
        for (const auto& item : group->Items)
            captions << item->Caption;
    // A side bar item's caption carries its list's count in parentheses.
    EXPECT_TRUE(captions.contains(msg::MESSAGE_IC_EXBAR8 + QStringLiteral(" (2)")));
    shot(w.get(), QStringLiteral("cleaner-result"));

    // The side bar's "Suchen und löschen" shows the result without searching again.
    w->list(TraceKind::Cache).setChecked(0, false);
    w->ShowCleanerAction(3);
    EXPECT_EQ(2, page(w.get()));
    EXPECT_EQ(2, w->list(TraceKind::Cache).size());

    click(w.get(), "TarnSTButtonGDIP_Details");
    EXPECT_EQ(7, page(w.get()));
    // Sorting by the URL column puts the Opera row first.
    QTreeView* tree = find<QTreeView>(w.get(), "VirtualDrawTree_IC_Cache");
    // Emitting sectionClicked directly sorts the list as a click on the header would.
    tree->header()->sectionClicked(1);
    EXPECT_EQ(Opera, w->list(TraceKind::Cache).row(0).Browser);
    // The counter reads ticked / total, so after "Alle" both cache rows are ticked.
    click(w.get(), "Button_All_Cache");
    EXPECT_EQ(QStringLiteral("2 / 2"), find<QLabel>(w.get(), "Label_IC_Found_Cache")->text());
    // The IE picture stays: it is unticked again through its check box in the view.
    const QModelIndex ie = w->list(TraceKind::Cache).index(1, 0);
    w->list(TraceKind::Cache).setData(ie, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(QStringLiteral("1 / 2"), find<QLabel>(w.get(), "Label_IC_Found_Cache")->text());
    shot(w.get(), QStringLiteral("cleaner-details"));

    // The summary button returns to the result page, from which the deletion starts.
    click(w.get(), "Button_Zusammenfassung_Cache");
    click(w.get(), "TarnSTButtonGDIP_Delete");
    // Ticked are the Opera cache file, the news cookie and both history entries: 1 + 1 + 2 = 4
    // deleted. The unticked IE picture stays, and so does the kept bank cookie, which was never
    // found.
    ASSERT_EQ(1, dialogs.shown().size());
    EXPECT_EQ(msg::MESSAGE_IC_DELETEDALL, dialogs.shown().at(0).text);
    EXPECT_EQ(QStringLiteral("Es wurden 4 Objekte gelöscht."), status(w.get()));
    EXPECT_EQ(2, page(w.get()));
    ASSERT_EQ(1, w->list(TraceKind::Cache).size());
    EXPECT_EQ(QStringLiteral("http://news.example/title.png"), w->list(TraceKind::Cache).row(0).Url);
    EXPECT_TRUE(QFileInfo::exists(native(kCache + QStringLiteral("title[1].png"))));
    EXPECT_FALSE(QFileInfo::exists(native(QStringLiteral("Cookies/user@news.example[1].txt"))));
    EXPECT_TRUE(QFileInfo::exists(native(QStringLiteral("Cookies/user@bank.example[1].txt"))));
    EXPECT_FALSE(
        QFileInfo::exists(native(QStringLiteral("Application Data/Opera/Opera75/profile/vlink4.dat"))));
    // The typed URLs are cleared as well, although they are not among the 4 counted objects.
    EXPECT_EQ(0, w->logic().CountTypedUrls());

    // Nothing ticked any more: the run stops with its message and the page stays.
    dialogs.clear();
    // The one row left is unticked, so the delete stops with the nothing-to-delete message and the
    // result page stays.
    w->list(TraceKind::Cache).setAllChecked(false);
    click(w.get(), "TarnSTButtonGDIP_Delete");
    ASSERT_EQ(1, dialogs.shown().size());
    EXPECT_EQ(msg::MESSAGE_IC_NOTHINTODELETE, dialogs.shown().at(0).text);
    EXPECT_EQ(2, page(w.get()));
}

// With history and IE off, only the Opera cache file is found.
TEST_F(CleanerWindow, LockedFileIsReportedAsNotDeleted)
{
    fillTraces();
    auto w = open();
    find<QCheckBox>(w.get(), "CheckBox_IC_History")->setChecked(false);
    find<QCheckBox>(w.get(), "CheckBox_IC_IE")->setChecked(false);
    click(w.get(), "TarnSTButtonGDIP_Start");
    ASSERT_EQ(1, w->list(TraceKind::Cache).size());
    // Another program holds a lock on the file.
    const QString file = native(QStringLiteral("Application Data/Opera/Opera75/profile/Cache4/opr0001A.tmp"));
    // The descriptor is opened in the parent so the forked child inherits it. fcntl locks belong
    // to a process, so the child's lock conflicts with the window's own access.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // A zeroed flock has l_start and l_len at 0, which covers the whole file.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ::fcntl(fd, F_SETLK, &lock);
        ::sleep(5);
        ::_exit(0);
    }
    ::usleep(300000);
    // The parent waited 300 ms for the child to take the lock, and the delete runs while the child
    // still holds it. Killing the child afterwards releases the lock.
    click(w.get(), "TarnSTButtonGDIP_Delete");
    ::kill(child, SIGKILL);
    ::close(fd);
    ASSERT_EQ(1, dialogs.shown().size());
    EXPECT_EQ(platform::MsgIcon::Warning, dialogs.shown().at(0).icon);
    // The warning reports 0 of 1 deleted. The row stays listed and ticked, and the file stays on
    // disk.
    EXPECT_TRUE(dialogs.shown().at(0).text.startsWith(QStringLiteral("Es wurden 0 der 1 markierten")));
    EXPECT_EQ(1, w->list(TraceKind::Cache).size());
    EXPECT_TRUE(w->list(TraceKind::Cache).isChecked(0));
    EXPECT_TRUE(QFileInfo::exists(file));
}

// A typed URL alone does not make a result. With no result yet, action 3 searches, shows the
// nothing-found message and stays on the introduction page.
TEST_F(CleanerWindow, TypedUrlsAloneAreNothingFound)
{
    tarn_REG::WriteRegString(machine.registry(), platform::RegRoot::CurrentUser,
                             QStringLiteral("Software\\Microsoft\\Internet Explorer\\TypedURLs"),
                             QStringLiteral("url1"), QStringLiteral("http://a.example/"));
    auto w = open();
    w->ShowCleanerAction(3); // no result yet: the side bar item searches
    ASSERT_EQ(1, dialogs.shown().size());
    EXPECT_EQ(msg::MESSAGE_IC_NOTHINGFOUND, dialogs.shown().at(0).text);
    EXPECT_EQ(0, page(w.get()));
    EXPECT_EQ(0, w->logic().FoundCount);
}

// The search calls processEvents while it runs. The hook wraps the original pump so events still
// get handled. On the sixth call it tries to close the busy window, which must stay open, and then
// presses abort.
TEST_F(CleanerWindow, AbortDuringSearchAndNoCloseMeanwhile)
{
    for (int i = 0; i < 30; ++i)
        addIeEntry(QStringLiteral("http://e.example/%1").arg(i), NORMAL_CACHE_ENTRY);
    auto w = open();
    auto pump = w->logic().processEvents;
    int calls = 0;
    bool stayedOpen = false;
    w->logic().processEvents = [&] {
        pump();
        if (++calls == 6) {
            shot(w.get(), QStringLiteral("cleaner-search"));
            w->close();
            stayedOpen = w->isVisible();
            QTest::mouseClick(find<QPushButton>(w.get(), "Button_Abort1"), Qt::LeftButton);
        }
    };
    click(w.get(), "TarnSTButtonGDIP_Start");
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(dialogs.shown().isEmpty());
    EXPECT_EQ(msg::MESSAGE_IC_ABORTED, dialogs.shown().at(0).text);
    EXPECT_EQ(0, page(w.get()));
    EXPECT_EQ(0, w->logic().FoundCount);
    // Aborting ends the search with no result, so FoundCount is 0 and fewer than all 30 entries
    // were gathered.
    EXPECT_LT(w->list(TraceKind::Cache).size(), 30);
}

// 2097152 bytes are 2 × 1024 × 1024, shown as "2,000 MB" with a decimal comma and three decimals.
// Only ticked rows count in the figure before the slash.
TEST_F(CleanerWindow, CountersAndColumns)
{
    auto w = open();
    TraceRow big;
    big.Browser = Opera;
    big.Size = 2097152;
    // The second argument adds the row unticked.
    w->list(TraceKind::Cache).append(big, false);
    w->ShowCleanerAction(5);
    EXPECT_EQ(QStringLiteral("0,000 MB / 2,000 MB"), find<QLabel>(w.get(), "Label_IC_Bytes_Cache")->text());
    w->list(TraceKind::Cache).setData(w->list(TraceKind::Cache).index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(QStringLiteral("2,000 MB / 2,000 MB"), find<QLabel>(w.get(), "Label_IC_Bytes_Cache")->text());

    // "Alle" on the history page ticks only the history list.
    TraceRow visited;
    visited.Url = QStringLiteral("Visited:user@http://a.example/");
    w->list(TraceKind::History).append(visited, false);
    // The cache row is unticked first. That its box is still clear afterwards proves that "Alle"
    // touched only the history list.
    w->list(TraceKind::Cache).setAllChecked(false);
    w->ShowCleanerAction(7);
    click(w.get(), "Button_All_History");
    EXPECT_TRUE(w->list(TraceKind::History).isChecked(0));
    EXPECT_FALSE(w->list(TraceKind::Cache).isChecked(0));

    // At both sizes the columns together fill the view's width less 28 pixels, within 2 pixels.
    for (const QSize size : {QSize(900, 700), QSize(760, 540)}) {
        w->resize(size);
        for (TraceKind kind : {TraceKind::Cache, TraceKind::History}) {
            QTreeView* tree = w->view(kind);
            int sum = 0;
            for (int c = 0; c < tree->model()->columnCount(); ++c)
                sum += tree->columnWidth(c);
            EXPECT_NEAR(tree->width() - 28, sum, 2);
        }
    }
}

TEST_F(CleanerWindow, SelectedCookieSitesJoinTheKeepListThroughTheMenu)
{
    fillTraces();
    auto w = open();
    click(w.get(), "TarnSTButtonGDIP_Start");
    // With no keep list saved, both the news and the bank cookie are found.
    ASSERT_EQ(2, w->list(TraceKind::Cookies).size()); // news and bank
    w->ShowCleanerAction(6);
    QTreeView* tree = find<QTreeView>(w.get(), "VirtualDrawTree_IC_Cookies");
    int bank = -1;
    for (int i = 0; i < w->list(TraceKind::Cookies).size(); ++i)
        if (w->list(TraceKind::Cookies).row(i).Url.contains(QStringLiteral("bank")))
            bank = i;
    ASSERT_GE(bank, 0);
    // Only the bank row is selected, so the menu action works on that site alone.
    tree->selectionModel()->select(w->list(TraceKind::Cookies).index(bank, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto* action = w->findChild<QAction*>(QStringLiteral("Popup_Cookies"));
    ASSERT_NE(nullptr, action);

    // "No" leaves everything as it is.
    dialogs.setNextAnswer(platform::MsgAnswer::No);
    action->trigger();
    EXPECT_EQ(0, find<QListWidget>(w.get(), "ListBox_Cookies")->count());

    dialogs.setNextAnswer(platform::MsgAnswer::Yes);
    action->trigger();
    // After Yes, the site name taken from the cookie's address joins the keep list. Its row is
    // unticked at once, so 1 of the 2 cookies is left ticked.
    EXPECT_EQ(msg::MESSAGE_IC_SURESAFECOOKIE, dialogs.shown().last().text);
    auto* keep = find<QListWidget>(w.get(), "ListBox_Cookies");
    ASSERT_EQ(1, keep->count());
    EXPECT_EQ(QStringLiteral("bank.example"), keep->item(0)->text());
    EXPECT_FALSE(w->list(TraceKind::Cookies).isChecked(bank));
    EXPECT_EQ(QStringLiteral("1 / 2"), find<QLabel>(w.get(), "Label_IC_Found_Cookies")->text());

    // The next search spares that site's Internet Explorer cookie.
    click(w.get(), "Button_Zusammenfassung_Cookies");
    click(w.get(), "TarnSTButtonGDIP_NewSearch");
    ASSERT_EQ(1, w->list(TraceKind::Cookies).size());
    EXPECT_TRUE(w->list(TraceKind::Cookies).row(0).Url.contains(QStringLiteral("news")));
}

// Four ways of closing the window: Esc on the window, Esc in the side bar, the window system's
// close, and the Beenden button. Each must store the boxes and the keep list.
TEST_F(CleanerWindow, SettingsAreStoredOnEveryWayTheWindowCloses)
{
    struct Way
    {
        const char* name;
        std::function<void(TForm_QM4_IC*)> close;
    };
    const Way ways[] = {
        {"Esc", [](TForm_QM4_IC* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"Esc in the side bar",
         [](TForm_QM4_IC* w) {
             w->exBar()->setFocus();
             QTest::keyClick(w->exBar(), Qt::Key_Escape);
         }},
        {"the window's close button", [](TForm_QM4_IC* w) { w->windowHandle()->close(); }},
        {"Beenden",
         [](TForm_QM4_IC* w) { QTest::mouseClick(find<QPushButton>(w, "Button_Ok"), Qt::LeftButton); }},
    };
    const QString keepList = KeepListPath(context.AppDir);
    // QFile::remove cannot take away a folder, so a folder in the keep list's place is removed
    // here first.
    QDir(keepList).removeRecursively(); // a folder an interrupted run left in the list's place
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Options and keep list are removed before each way, so whatever is read back afterwards
        // was written by that closing alone.
        tarn_REG::DeleteRegKey(machine.registry(), platform::RegRoot::CurrentUser, kOptions);
        QFile::remove(keepList);
        auto w = open();
        w->ShowCleanerAction(2);
        find<QCheckBox>(w.get(), "CheckBox_IC_Firefox")->setChecked(false);
        find<QLineEdit>(w.get(), "Edit_Cookie")->setText(QStringLiteral("shop.example"));
        click(w.get(), "Button_AddCookie");
        way.close(w.get());
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(0, tarn_REG::ReadRegInteger(machine.registry(), platform::RegRoot::CurrentUser, kOptions,
                                              QStringLiteral("CheckBox_IC_Firefox")));
        EXPECT_EQ(1, tarn_REG::ReadRegInteger(machine.registry(), platform::RegRoot::CurrentUser, kOptions,
                                              QStringLiteral("CheckBox_IC_IE")));
        EXPECT_EQ(QStringList{QStringLiteral("shop.example")}, LoadKeepList(context.AppDir));
        // The first window is destroyed before the second one opens, so the second reads only what
        // was stored.
        w.reset();
        auto again = open();
        EXPECT_FALSE(find<QCheckBox>(again.get(), "CheckBox_IC_Firefox")->isChecked());
        EXPECT_EQ(1, find<QListWidget>(again.get(), "ListBox_Cookies")->count());
    }

    // Exactly once: a keep list that cannot be written is reported once per closing. The folder
    // in its place goes again whatever happens: the user's configuration folder outlives the test.
    QFile::remove(keepList);
    // A folder at the keep list's path makes writing the list fail.
    ASSERT_TRUE(QDir().mkpath(keepList));
    // The guard removes the folder even when an ASSERT ends the test early.
    const auto removeFolder = qScopeGuard([&] { QDir(keepList).removeRecursively(); });
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        dialogs.clear();
        auto w = open();
        way.close(w.get());
        EXPECT_FALSE(w->isVisible());
        int reports = 0;
        for (const ShownMessage& shown : dialogs.shown())
            reports += shown.text.contains(QStringLiteral("SafeCookies.txt")) ? 1 : 0;
        EXPECT_EQ(1, reports);
        w.reset();
        // Destroying the window shows nothing more, so the one report per closing is the only
        // message.
        EXPECT_EQ(reports, int(dialogs.shown().size()));
    }
}

// Four small cache files are added to the usual traces, so the cache phase has several items to
// work through.
TEST_F(CleanerWindow, AbortDuringDeletionEndsTheRunAfterTheCurrentItem)
{
    for (int i = 0; i < 4; ++i)
        addIeEntry(QStringLiteral("http://a.example/%1.gif").arg(i), NORMAL_CACHE_ENTRY,
                   kCache + QStringLiteral("%1[1].gif").arg(i), 10);
    fillTraces();
    auto w = open();
    click(w.get(), "TarnSTButtonGDIP_Start");
    ASSERT_EQ(2, page(w.get()));
    const qsizetype cacheRows = w->list(TraceKind::Cache).size();

    // The abort button is pressed while the first cached file is being deleted.
    auto pump = w->logic().processEvents;
    bool pressed = false;
    w->logic().processEvents = [&] {
        pump();
        // Page 3 shows while the deletion runs. Abort is pressed at the first event pump seen
        // there.
        if (!pressed && page(w.get()) == 3) {
            pressed = true;
            QTest::mouseClick(find<QPushButton>(w.get(), "Button_Abort2"), Qt::LeftButton);
        }
    };
    dialogs.clear();
    click(w.get(), "TarnSTButtonGDIP_Delete");
    ASSERT_TRUE(pressed);
    ASSERT_EQ(1, dialogs.shown().size());
    EXPECT_EQ(msg::MESSAGE_IC_ABORTED, dialogs.shown().at(0).text);
    EXPECT_EQ(0, page(w.get()));

    // The item under way was finished; nothing of a later phase ran.
    EXPECT_EQ(1, w->logic().DeletedCount);
    EXPECT_EQ(cacheRows - 1, w->list(TraceKind::Cache).size());
    EXPECT_TRUE(cache.entryInfo(QStringLiteral("Cookie:user@news.example/"), nullptr));
    EXPECT_TRUE(QFileInfo::exists(native(QStringLiteral("Cookies/user@news.example[1].txt"))));
    EXPECT_TRUE(cache.entryInfo(QStringLiteral("Visited:user@http://news.example/"), nullptr));
    EXPECT_EQ(1, w->logic().CountTypedUrls());
    EXPECT_TRUE(QFileInfo::exists(
        native(QStringLiteral("Application Data/Opera/Opera75/profile/Cache4/opr0001A.tmp"))));
    EXPECT_TRUE(
        QFileInfo::exists(native(QStringLiteral("Application Data/Opera/Opera75/profile/vlink4.dat"))));
}
