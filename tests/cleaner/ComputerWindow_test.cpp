// The cleaner window on this computer: the browser boxes (Internet Explorer absent, Chromium
// and Google Chrome beside Opera), the keep list's texts, its settings, and a search and a
// deletion through its buttons on a home folder with real browser databases; the machine
// folder's window keeps its own boxes and settings.
#include "BrowserHome.h"
#include "ChangeJournal.h"
#include "CleanerFixture.h"
#include "Form_QM4_IC.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "Translation.h"
#include "tarn_REG.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace bh = browser_home;

namespace {
const QString kOptions = QStringLiteral("Software\\Kestrune\\Kestrune Linkpace 3\\Options");
} // namespace

class ComputerWindow : public CleanerFixture
{
protected:
    // homeDir and backupDir are declared before journal, so backupDir.path() already exists when
    // the journal is built from it; putting journal above them would hand it a folder that is not
    // yet built.
    ComputerWindow()
        : journal(backupDir.path(), QStringLiteral("this-computer"), nullptr),
          m_oldData(qgetenv("XDG_DATA_HOME"))
    {
        // Points XDG_DATA_HOME into the temporary home so nothing the window looks up there
        // reaches the real user's data; the old value, kept in m_oldData, is put back by the
        // destructor.
        qputenv("XDG_DATA_HOME", QFile::encodeName(homeDir.path() + QStringLiteral("/.local/share")));
        context.SkinDir = sourceDataDir() + QStringLiteral("/skin");
        context.dialogs = &dialogs;
        context.target = TargetKind::ThisComputer;
        context.launchingUserHome = homeDir.path();
        context.journal = &journal;
    }
    ~ComputerWindow() override { qputenv("XDG_DATA_HOME", m_oldData); }

    // Builds the window from the current context, so any change to context.target, registry or
    // machine must come before this call; the returned pointer owns the window and closes it when
    // it goes out of scope.
    std::unique_ptr<TForm_QM4_IC> open()
    {
        auto w = std::make_unique<TForm_QM4_IC>(context, &cache);
        w->show();
        return w;
    }
    // Looks a child up by object name; a missing child is recorded as a test failure naming it,
    // and the null pointer is still handed back to the caller.
    template <typename T> static T* find(QWidget* w, const char* name)
    {
        T* child = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(nullptr, child) << name;
        return child;
    }
    // The ASSERTs end only this helper, not the whole test; a missing or disabled button fails the
    // test and no click is sent.
    static void click(QWidget* w, const char* name)
    {
        auto* button = find<QAbstractButton>(w, name);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static int page(QWidget* w) { return find<QTabWidget>(w, "PageControl1")->currentIndex(); }
    // Pictures of the window for a look at it, when a folder for them is named.
    static void shot(QWidget* w, const QString& name)
    {
        const QString dir =
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("LINKPACE_SHOT_DIR"));
        // Without LINKPACE_SHOT_DIR nothing is written, so ordinary runs leave no picture files
        // behind.
        if (!dir.isEmpty())
            w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // The stored value of a box, -1 when none is stored.
    static int stored(platform::Registry& registry, const char* name)
    {
        const QString value = QLatin1String(name);
        // Checking existence first keeps an absent value, reported as -1, apart from a stored 0,
        // which the settings test needs for the unchecked Chrome box.
        if (!tarn_REG::RegValueExists(registry, platform::RegRoot::CurrentUser, kOptions, value))
            return -1;
        return tarn_REG::ReadRegInteger(registry, platform::RegRoot::CurrentUser, kOptions, value);
    }
    // Reads only the fixture machine's registry; once context.registry points at another machine,
    // call stored() with that registry instead.
    int storedBox(const char* name) { return stored(machine.registry(), name); }

    QTemporaryDir homeDir, backupDir;
    ChangeJournal journal;
    ScriptedDialogs dialogs;

private:
    QByteArray m_oldData;
};

TEST_F(ComputerWindow, BrowserBoxesAndTextsFollowTheTarget)
{
    // One row per target: whether the Internet Explorer box is usable and checked, whether the
    // Chromium and Chrome boxes are visible, and the exact keep-list caption, left empty when only
    // its mention of Internet Explorer is checked.
    struct Case
    {
        TargetKind target;
        bool ieEnabled;
        bool chromiumShown;
        QString keepCaption;
    };
    const Case cases[] = {
        {TargetKind::ThisComputer, false, true, msg::MESSAGE_IC_KEEPCOOKIES_ALL},
        {TargetKind::MachineFolder, true, false, QString()},
    };
    for (const Case& c : cases) {
        context.target = c.target;
        auto w = open();
        auto* ie = find<QCheckBox>(w.get(), "CheckBox_IC_IE");
        EXPECT_EQ(c.ieEnabled, ie->isEnabled());
        EXPECT_EQ(c.ieEnabled, ie->isChecked());
        auto* absent = w->findChild<QLabel*>(QStringLiteral("Label_IC_Absent"));
        // The absence label exists exactly when Internet Explorer is disabled, which is the case
        // only on this computer.
        EXPECT_EQ(!c.ieEnabled, absent != nullptr);
        if (absent) {
            EXPECT_EQ(msg::MESSAGE_NOT_ON_THIS_COMPUTER, absent->text());
        }
        for (const char* name : {"CheckBox_IC_Chromium", "CheckBox_IC_Chrome"}) {
            auto* box = find<QCheckBox>(w.get(), name);
            // On the machine folder both boxes are hidden yet stay enabled, so visibility alone
            // tells the two targets apart.
            EXPECT_EQ(c.chromiumShown, !box->isHidden()) << name;
            EXPECT_TRUE(box->isEnabled()) << name;
        }
        EXPECT_TRUE(find<QCheckBox>(w.get(), "CheckBox_IC_Firefox")->isEnabled());
        EXPECT_TRUE(find<QCheckBox>(w.get(), "CheckBox_IC_Opera")->isEnabled());
        const QString keep = find<QCheckBox>(w.get(), "CheckBox_KeepCookies")->text();
        if (c.keepCaption.isEmpty()) {
            EXPECT_TRUE(keep.contains(QStringLiteral("Internet Explorer"))) << qPrintable(keep);
        } else {
            EXPECT_EQ(c.keepCaption, keep);
        }
        const auto* keepAction = w->findChild<QAction*>(QStringLiteral("Popup_Cookies"));
        ASSERT_TRUE(keepAction);
        // The popup action carries the keep text only on this computer; on the machine folder any
        // other text passes.
        EXPECT_EQ(c.target == TargetKind::ThisComputer, keepAction->text() == msg::MESSAGE_IC_POPUP_KEEP);
        if (c.target == TargetKind::ThisComputer) {
            // The options button must be enabled here; the picture is taken after the click.
            click(w.get(), "TarnSTButtonGDIP_Options");
            shot(w.get(), QStringLiteral("cleaner-thiscomputer-browsers"));
        }
    }
}

TEST_F(ComputerWindow, SettingsOfBrowsersAbsentHereAreKept)
{
    // What the machine folder's window stored for Internet Explorer survives a window on this
    // computer, which stores its own browsers.
    tarn_REG::WriteRegInteger(machine.registry(), platform::RegRoot::CurrentUser, kOptions,
                              QStringLiteral("CheckBox_IC_IE"), 1);
    {
        // Closing the window stores each box of this target: Chrome as 0 and the untouched
        // Chromium as 1, while the IE value written above is left as it was.
        auto w = open();
        find<QCheckBox>(w.get(), "CheckBox_IC_Chrome")->setChecked(false);
        w->close();
    }
    EXPECT_EQ(1, storedBox("CheckBox_IC_IE"));
    EXPECT_EQ(0, storedBox("CheckBox_IC_Chrome"));
    EXPECT_EQ(1, storedBox("CheckBox_IC_Chromium"));
    {
        auto w = open();
        // A second window reads Chrome back as unchecked; the IE box stays unchecked despite its
        // stored 1 because on this computer that box is disabled and unchecked.
        EXPECT_FALSE(find<QCheckBox>(w.get(), "CheckBox_IC_Chrome")->isChecked());
        EXPECT_FALSE(find<QCheckBox>(w.get(), "CheckBox_IC_IE")->isChecked());
    }
    // The machine folder's window writes only its own seven values.
    context.target = TargetKind::MachineFolder;
    // A fresh machine with its own registry, so any value found there can only come from the
    // machine folder's window.
    TestMachine other(false);
    other.machine().ensureUserProfile();
    context.registry = &other.registry();
    context.machine = &other.machine();
    {
        auto w = open();
        w->close();
    }
    // -1 means never written: the Chromium and Chrome values stay absent there, while IE is
    // written as checked.
    EXPECT_EQ(-1, stored(other.registry(), "CheckBox_IC_Chromium"));
    EXPECT_EQ(-1, stored(other.registry(), "CheckBox_IC_Chrome"));
    EXPECT_EQ(1, stored(other.registry(), "CheckBox_IC_IE"));
}

TEST_F(ComputerWindow, SearchAndDeletionThroughTheButtons)
{
    // Real Firefox and Chrome databases inside the temporary home; Chrome's profile and cache
    // folders are given relative to that home.
    const bh::Firefox ff = bh::addFirefox(homeDir.path());
    const bh::ChromiumFamily chrome = bh::addChromium(homeDir.path(), QStringLiteral(".config/google-chrome"),
                                                      QStringLiteral(".cache/google-chrome"));
    ASSERT_TRUE(SaveKeepList(context.AppDir, {QStringLiteral("www.kept.example")}));
    auto w = open();
    w->resize(900, 640);
    click(w.get(), "TarnSTButtonGDIP_Start");
    // After a search the window moves to tab index 2, and it may show no dialog at all.
    ASSERT_EQ(2, page(w.get()));
    EXPECT_TRUE(dialogs.shown().isEmpty()) << qPrintable(dialogs.texts().join('\n'));
    // Cookies: Firefox's two and Chrome's two not kept; history: three pages and two form
    // entries of Firefox, two pages and a download of Chrome; cache: three and two files.
    EXPECT_EQ(4, w->list(TraceKind::Cookies).size());
    EXPECT_EQ(8, w->list(TraceKind::History).size());
    EXPECT_EQ(5, w->list(TraceKind::Cache).size());
    // 17 is the sum of the three lists, 4 + 8 + 5.
    EXPECT_TRUE(find<QLabel>(w.get(), "Label_IC_Result")
                    ->text()
                    .startsWith(QStringLiteral("Es wurden insgesamt 17")));
    shot(w.get(), QStringLiteral("cleaner-thiscomputer-result"));
    w->ShowCleanerAction(6);
    shot(w.get(), QStringLiteral("cleaner-thiscomputer-cookies"));
    w->ShowCleanerAction(7);
    shot(w.get(), QStringLiteral("cleaner-thiscomputer-history"));
    w->ShowCleanerAction(5);
    shot(w.get(), QStringLiteral("cleaner-thiscomputer-cache"));

    // The user keeps one page.
    TraceListModel& history = w->list(TraceKind::History);
    // Unchecking the cart page's row is what keeps that page out of the deletion.
    for (qsizetype i = 0; i < history.size(); ++i)
        if (history.row(i).Url == QLatin1String("https://shop.example/cart"))
            history.setChecked(i, false);
    w->ShowCleanerAction(3);
    // Exactly one dialog follows the click, the message that everything was deleted.
    click(w.get(), "TarnSTButtonGDIP_Delete");
    ASSERT_EQ(1, dialogs.shown().size()) << qPrintable(dialogs.texts().join('\n'));
    EXPECT_EQ(msg::MESSAGE_IC_DELETEDALL, dialogs.shown().at(0).text);
    // Only the unchecked row is left in the history list.
    ASSERT_EQ(1, history.size());
    // Firefox's places database keeps the unchecked cart page and both bookmarked pages, a single
    // visit with id 3, and all three bookmarks.
    EXPECT_EQ(QStringList({QStringLiteral("2|https://shop.example/cart"),
                           QStringLiteral("3|https://bookmarked.example/"),
                           QStringLiteral("4|https://only-bookmark.example/")}),
              bh::rows(ff.places(), QStringLiteral("SELECT id, url FROM moz_places ORDER BY id")));
    EXPECT_EQ(QStringList({QStringLiteral("3")}),
              bh::rows(ff.places(), QStringLiteral("SELECT id FROM moz_historyvisits")));
    EXPECT_EQ(3, bh::rows(ff.places(), QStringLiteral("SELECT id FROM moz_bookmarks")).size());
    // Firefox keeps both the host cookie and the .kept.example domain cookie for the kept name;
    // Chrome keeps its one cookie.
    EXPECT_EQ(QStringList({QStringLiteral("www.kept.example"), QStringLiteral(".kept.example")}),
              bh::rows(ff.cookies(), QStringLiteral("SELECT host FROM moz_cookies ORDER BY id")));
    EXPECT_EQ(QStringList({QStringLiteral("www.kept.example")}),
              bh::rows(chrome.cookies(), QStringLiteral("SELECT host_key FROM cookies")));
    // One backup of the run, listing the databases it changed.
    ASSERT_EQ(1, journal.backups().size());
    EXPECT_EQ(msg::MESSAGE_BACKUP_CLEANER, journal.backups().first().title);
}

TEST_F(ComputerWindow, SkippedProfilesAreToldAfterTheSearch)
{
    const bh::Firefox ff = bh::addFirefox(homeDir.path());
    // A lock link whose target ends with this process's id, plus a stray file beside the cookies
    // database; the search must skip this Firefox profile and warn once, naming it.
    QFile::link(QStringLiteral("127.0.1.1:+") + QString::number(::getpid()),
                ff.profile + QStringLiteral("/lock"));
    bh::write(ff.cookies() + QStringLiteral(".unused"), "x");
    const bh::ChromiumFamily chromium = bh::addChromium(homeDir.path());
    auto w = open();
    click(w.get(), "TarnSTButtonGDIP_Start");
    ASSERT_EQ(1, dialogs.shown().size());
    EXPECT_EQ(platform::MsgIcon::Warning, dialogs.shown().at(0).icon);
    EXPECT_TRUE(dialogs.shown().at(0).text.contains(QStringLiteral("default-release")));
    EXPECT_EQ(2, page(w.get()));
    // Every row in all three lists must come from Chromium, none from the skipped Firefox profile.
    for (TraceKind kind : {TraceKind::Cache, TraceKind::Cookies, TraceKind::History})
        for (qsizetype i = 0; i < w->list(kind).size(); ++i)
            EXPECT_EQ(Chromium, w->list(kind).row(i).Browser);
}
