// The cleaner window's look in every state it shows (introduction, settings, search running,
// result, details, deletion running, deletion done), in German and English, on the machine
// folder and on this computer, at its first size and larger: whole tab captions, whole texts,
// buttons inside their page, and the footer band below the pages with the status on it.
// With LINKPACE_SHOT_DIR set, a picture of each state is kept there for a look by eye.
#include "BrowserHome.h"
#include "ChangeJournal.h"
#include "CleanerFixture.h"
#include "Form_QM4_IC.h"
#include "LanguageMenu.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TAdvTabSetUniCode.h"
#include "TExBar.h"
#include "TestPaths.h"
#include "Translation.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using platform::NORMAL_CACHE_ENTRY;

namespace bh = browser_home;

namespace {

struct Case
{
    const char* language;
    TargetKind target;
    const char* name;
};

QString describe(const QWidget* w)
{
    const QRect g = w->geometry();
    return QStringLiteral("%1 (%2,%3 %4x%5)")
        .arg(w->objectName())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

// A widget's rectangle in the window's coordinates.
QRect inWindow(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

} // namespace

class CleanerLayout : public CleanerFixture, public ::testing::WithParamInterface<Case>
{
protected:
    CleanerLayout()
        : journal(backupDir.path(), QStringLiteral("this-computer"), nullptr),
          m_oldData(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(homeDir.path() + QStringLiteral("/.local/share")));
        context.SkinDir = sourceDataDir() + QStringLiteral("/skin");
        context.dialogs = &dialogs;
        context.target = GetParam().target;
        context.launchingUserHome = homeDir.path();
        context.journal = &journal;
        // The shipped language files, beside the program as the window looks for them.
        const QString from = QStringLiteral(LINKPACE_BIN_DIR "/translation");
        const QString to = context.AppDir + QStringLiteral("/translation");
        QDir().mkpath(to);
        QDirIterator files(from, QDir::Files);
        while (files.hasNext()) {
            const QString file = files.next();
            QFile::copy(file, to + QLatin1Char('/') + QFileInfo(file).fileName());
        }
        CurrentLanguageFile = QString::fromLatin1(GetParam().language);
        MessagesLoaded = false;
    }
    ~CleanerLayout() override
    {
        msg::ResetMessagesToDefaults();
        CurrentLanguageFile.clear();
        MessagesLoaded = false;
        qputenv("XDG_DATA_HOME", m_oldData);
    }

    // Something to find and delete in every list, on either target.
    void fillTraces(int round)
    {
        if (context.target == TargetKind::ThisComputer) {
            bh::addFirefox(homeDir.path(), QStringLiteral(".mozilla/firefox"),
                           QStringLiteral(".cache/mozilla/firefox"),
                           QStringLiteral("round%1.default-release").arg(round));
            return;
        }
        addIeEntry(QStringLiteral("http://news.example/title.png"), NORMAL_CACHE_ENTRY,
                   QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/ZX81/title[1].png"),
                   2048);
        profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/Cache4/opr0001A.tmp"), "opera");
        profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/cookies4.dat"), "cookies");
        profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/vlink4.dat"), "vlink");
        // Entries of nearly 2 GB each (as the cache's index gives their size) bring the cache
        // list's totals into the thousands of megabytes, the widest figures its counters show.
        for (int i = 0; i < 2; ++i) {
            const QString local =
                QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/ZX81/part%1-%2[1].mp4")
                    .arg(round)
                    .arg(i);
            profileFile(local, "video");
            platform::UrlCacheEntry entry;
            entry.sourceUrl = QStringLiteral("http://video.example/%1/part%2.mp4").arg(round).arg(i);
            entry.type = NORMAL_CACHE_ENTRY;
            entry.size = 2000000000u;
            entry.localFile = windows(local);
            ASSERT_TRUE(cache.addEntry(entry));
        }
    }

    std::unique_ptr<TForm_QM4_IC> open()
    {
        auto w = std::make_unique<TForm_QM4_IC>(context, &cache);
        w->logic().firefoxRunning = [] { return false; };
        w->show();
        return w;
    }

    template <typename T = QWidget> static T* find(QWidget* w, const char* name)
    {
        T* child = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(nullptr, child) << name;
        return child;
    }

    // Everything of the window's look a test can measure, for the state it is in now.
    void checkLayout(TForm_QM4_IC* w, const QString& state)
    {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1, %2x%3").arg(state).arg(w->width()).arg(w->height())));
        auto* tabs = find<TAdvTabSetUniCode>(w, "AdvTabSet");
        auto* pages = find<QTabWidget>(w, "PageControl1");
        ASSERT_TRUE(tabs && pages);

        // Each caption of the tab strip is whole: never shortened, its tab wide enough for it
        // in bold (the selected look), and the tab inside the strip.
        EXPECT_EQ(Qt::ElideNone, tabs->elideMode());
        QFont bold = tabs->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        ASSERT_GE(tabs->count(), 1);
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = tabs->tabText(i);
            EXPECT_FALSE(text.isEmpty());
            const QRect r = tabs->tabRect(i);
            EXPECT_GE(r.width(), metrics.horizontalAdvance(text) + 16 + 28) << qPrintable(text);
            EXPECT_GE(r.left(), 0) << qPrintable(text);
            EXPECT_LE(r.right(), tabs->width() - 1) << qPrintable(text);
            EXPECT_LE(r.height(), tabs->height()) << qPrintable(text);
        }

        // The footer band is at the bottom of the window; the pages and the side bar end above it.
        auto* footerLeft = find<QLabel>(w, "Image_BottomLeft");
        auto* footerRight = find<QLabel>(w, "Image_BottomRight");
        ASSERT_TRUE(footerLeft && footerRight);
        EXPECT_EQ(w->height(), footerLeft->geometry().bottom() + 1) << qPrintable(describe(footerLeft));
        EXPECT_EQ(w->height(), footerRight->geometry().bottom() + 1) << qPrintable(describe(footerRight));
        EXPECT_EQ(w->width(), footerRight->geometry().right() + 1) << qPrintable(describe(footerRight));
        const int footerTop = footerLeft->y();
        EXPECT_LE(pages->geometry().bottom(), footerTop - 1) << qPrintable(describe(pages));
        EXPECT_FALSE(pages->geometry().intersects(footerRight->geometry())) << qPrintable(describe(pages));
        EXPECT_LE(pages->geometry().right(), w->width() - 1) << qPrintable(describe(pages));
        if (TExBar* bar = w->exBar()) {
            EXPECT_LE(bar->geometry().bottom(), footerTop - 1) << qPrintable(describe(bar));
        }

        // The status line sits on the footer band, not as a strip of its own below it.
        auto* status = find<QStatusBar>(w, "TntStatusBar1");
        ASSERT_TRUE(status);
        if (status->isVisible()) {
            const QRect band(0, footerTop, w->width(), w->height() - footerTop);
            EXPECT_TRUE(band.contains(status->geometry())) << qPrintable(describe(status));
            EXPECT_TRUE(status->testAttribute(Qt::WA_TranslucentBackground));
            auto* panel = status->findChild<QLabel*>();
            ASSERT_TRUE(panel);
            EXPECT_LE(panel->sizeHint().height(), status->height());
        }

        // Every visible child of the shown page lies inside the page, and what it says fits.
        QWidget* page = pages->currentWidget();
        ASSERT_TRUE(page);
        const QRect area(QPoint(0, 0), page->size());
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible())
                continue;
            const QString what = describe(child);
            EXPECT_TRUE(area.contains(child->geometry()))
                << qPrintable(what) << " on " << page->size().width() << "x" << page->size().height();
            if (auto* label = qobject_cast<QLabel*>(child); label && label->pixmap().isNull()) {
                if (label->wordWrap()) {
                    EXPECT_LE(label->heightForWidth(label->width()), label->height())
                        << qPrintable(what) << ": " << qPrintable(label->text());
                } else if (!label->text().isEmpty()) {
                    EXPECT_LE(label->sizeHint().width(), label->width())
                        << qPrintable(what) << ": " << qPrintable(label->text());
                }
            }
            if (auto* button = qobject_cast<QAbstractButton*>(child)) {
                EXPECT_LE(button->sizeHint().width(), button->width())
                    << qPrintable(what) << ": " << qPrintable(button->text());
            }
        }
        // Neighbouring buttons do not cover each other.
        const QList<QAbstractButton*> buttons =
            page->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
        for (int i = 0; i < buttons.size(); ++i)
            for (int j = i + 1; j < buttons.size(); ++j)
                if (buttons[i]->isVisible() && buttons[j]->isVisible()) {
                    EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[j]->geometry()))
                        << qPrintable(describe(buttons[i])) << " / " << qPrintable(describe(buttons[j]));
                }
        // The header's title stays clear of the tab strip.
        auto* title = find<QLabel>(w, "TarnLabelGDIP1");
        EXPECT_FALSE(inWindow(title, w).intersects(tabs->tabRect(0).translated(inWindow(tabs, w).topLeft())))
            << qPrintable(describe(title));
        shot(w, state);
    }

    void shot(QWidget* w, const QString& state)
    {
        const QString dir = qEnvironmentVariable("LINKPACE_SHOT_DIR");
        if (dir.isEmpty())
            return;
        w->grab().save(QStringLiteral("%1/cleaner-layout-%2-%3-%4x%5.png")
                           .arg(dir, QLatin1String(GetParam().name), state)
                           .arg(w->width())
                           .arg(w->height()));
    }

    // Per list page: the list's height with the height of its size counters.
    QList<int> listHeights(TForm_QM4_IC* w)
    {
        QList<int> heights;
        for (const char* page : {"Cache", "Cookies", "History"}) {
            auto* tree =
                find(w, qPrintable(QStringLiteral("VirtualDrawTree_IC_%1").arg(QLatin1String(page))));
            auto* sizes = find(w, qPrintable(QStringLiteral("Label_IC_Bytes_%1").arg(QLatin1String(page))));
            heights << (tree && sizes ? tree->height() + sizes->height() : -1);
        }
        return heights;
    }

    // Goes through every state of the window once, at the window's current size.
    void walk(TForm_QM4_IC* w)
    {
        w->ShowCleanerAction(1);
        checkLayout(w, QStringLiteral("intro"));
        w->ShowCleanerAction(2);
        auto* tabs = find<TAdvTabSetUniCode>(w, "AdvTabSet");
        ASSERT_EQ(3, tabs->count());
        for (int i = 0; i < tabs->count(); ++i) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            checkLayout(w, QStringLiteral("options%1").arg(i + 1));
        }

        // The search, looked at while it runs.
        auto pump = w->logic().processEvents;
        bool seen = false;
        QString running = QStringLiteral("searching");
        w->logic().processEvents = [&] {
            pump();
            if (!seen && w->isBusy()) {
                seen = true;
                checkLayout(w, running);
            }
        };
        w->logic().FoundCount = 0;
        w->RunTraceSearch();
        EXPECT_TRUE(seen);
        ASSERT_EQ(2, find<QTabWidget>(w, "PageControl1")->currentIndex())
            << qPrintable(dialogs.texts().join(QLatin1Char('\n')));
        dialogs.clear();
        checkLayout(w, QStringLiteral("result"));
        for (int action : {5, 6, 7}) {
            w->ShowCleanerAction(action);
            checkLayout(w, QStringLiteral("details%1").arg(action - 4));
        }
        // A list whose sizes take two lines is shorter by as much as its counters are higher.
        const QList<int> heights = listHeights(w);
        EXPECT_EQ(heights, QList<int>(3, heights.first()));

        // The deletion, looked at while it runs and when done.
        w->ShowCleanerAction(3);
        seen = false;
        running = QStringLiteral("deleting");
        w->RunTraceDeletion();
        EXPECT_TRUE(seen);
        w->logic().processEvents = pump;
        dialogs.clear();
        checkLayout(w, QStringLiteral("deleted"));
        // With the traces gone the sizes are short again: each list takes back the line its
        // total needed, and every list is as high as the others.
        for (int action : {5, 6, 7}) {
            w->ShowCleanerAction(action);
            checkLayout(w, QStringLiteral("emptied%1").arg(action - 4));
        }
        EXPECT_EQ(listHeights(w), QList<int>(3, listHeights(w).first()));
        for (const char* name : {"Label_IC_Bytes_Cache", "Label_IC_Bytes_Cookies", "Label_IC_Bytes_History"})
            EXPECT_FALSE(find<QLabel>(w, name)->text().contains(QLatin1Char('\n'))) << name;
    }

    QTemporaryDir homeDir, backupDir;
    ChangeJournal journal;
    ScriptedDialogs dialogs;

private:
    QByteArray m_oldData;
};

TEST_P(CleanerLayout, EveryStateShowsWholeTextsAboveTheFooter)
{
    // The size it opens with, the smallest it can be made, and a larger one.
    int round = 0;
    for (const QSize size : {QSize(), QSize(0, 0), QSize(1000, 720)}) {
        fillTraces(++round);
        auto w = open();
        if (size.isValid())
            w->resize(size.expandedTo(w->minimumSize()));
        QCoreApplication::processEvents();
        walk(w.get());
    }
}

INSTANTIATE_TEST_SUITE_P(
    LanguagesAndTargets, CleanerLayout,
    ::testing::Values(Case{"de-de", TargetKind::MachineFolder, "de-machine"},
                      Case{"en-us", TargetKind::MachineFolder, "en-machine"},
                      Case{"de-de", TargetKind::ThisComputer, "de-computer"},
                      Case{"en-us", TargetKind::ThisComputer, "en-computer"}),
    [](const ::testing::TestParamInfo<Case>& info) {
        return QString::fromLatin1(info.param.name).remove(QLatin1Char('-')).toStdString();
    });
