// The internet cleaner window: settings, the search, the result, the detail lists and the
// deletion, led by a side bar. Opened modally by the main window.
#pragma once

#include "Dialogs.h"
#include "ICnoGUI.h"
#include "TraceSource.h"

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <memory>

struct AppContext;
class QAbstractButton;
class QCheckBox;
class QMenu;
class QTreeView;
class QLabel;
class QPushButton;
class TExBar;
class TExBarItem;
namespace platform {
class UrlCache;
}
namespace Ui {
class Form_QM4_IC;
}

class TForm_QM4_IC : public QDialog
{
    Q_OBJECT
public:
    // Without a cache given, the cache of the machine's user is used.
    explicit TForm_QM4_IC(AppContext& context, platform::UrlCache* urlCache = nullptr,
                          QWidget* parent = nullptr);
    ~TForm_QM4_IC() override;

    // Opens the help topic "ic"; the main window supplies it.
    std::function<void()> OnHelp;

    ICnoGUI& logic() { return *m_logic; }
    // Where the traces are found: the machine folder's or this computer's.
    TraceSource& source() { return *m_source; }
    TExBar* exBar() const { return m_exBar; }
    TraceListModel& list(TraceKind kind);
    QTreeView* view(TraceKind kind) const;
    int currentAction() const { return m_action; }
    bool isBusy() const { return m_busy; }

    void ShowCleanerAction(int action);
    void RefreshListCounters(int countChange, qint64 sizeChange);
    void RefreshDetailCaptions();
    void ShowResultText();
    void LoadCleanerSettings();
    void SaveCleanerSettings();
    void RunTraceSearch();
    void RunTraceDeletion();
    void KeepSitesOfSelectedCookies();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    void buildExBar();
    void buildLists();
    void buildPopupMenu();
    void setTabs(const QList<QPair<QString, int>>& tabs, int selected = 0);
    void showPage(int page);
    void showResult();
    void AdvTabSetClick(int index);
    void sortList(TraceKind kind, int column);
    int visibleListPage() const;
    TraceListModel* visibleList();
    QTreeView* visibleView() const;
    void markSelected(bool checked);
    void setVisibleListChecked(bool checked);
    void scaleColumns(QTreeView* view);
    void layoutTextPages();
    void layoutLists();
    bool fitSizeFigures(QLabel* sizes, int width);
    void processPendingEvents();
    // What the search and the deletion call after every few items: pending events are
    // processed only when some time has passed since they last were.
    void processEventsWhileBusy();
    // Shows the deletion's progress and the path under way, at most every few dozen
    // milliseconds unless `now`.
    void showDeletionProgress(bool now);
    platform::MsgAnswer message(const QString& text, platform::MsgIcon icon,
                                platform::MsgButtons buttons = platform::MsgButtons::Ok);
    void AddKeepSiteFromEdit();
    QStringList keepSites() const;
    void setKeepSites(const QStringList& sites);
    void setStatusText(const QString& text);
    // The browser boxes with their browsers, in the order they are searched.
    QList<QPair<QCheckBox*, TraceBrowser>> browserBoxes() const;
    // The boxes whose state is kept between runs: those of the browsers searched here, the
    // kinds and the keep-list switch.
    QList<QAbstractButton*> storedBoxes() const;
    void applyBrowserOffers();
    void applyTargetTexts();
    void showNotices();

    std::unique_ptr<Ui::Form_QM4_IC> ui;
    AppContext& m_context;
    std::unique_ptr<platform::UrlCache> m_ownCache;
    std::unique_ptr<ICnoGUI> m_logic;
    std::unique_ptr<TraceSource> m_source;
    QLabel* m_ieAbsent = nullptr;
    TraceListModel* m_lists[3] = {};
    TExBar* m_exBar = nullptr;
    TExBarItem* m_currentItem = nullptr;
    QMenu* m_popup = nullptr;
    QLabel* m_statusPanel = nullptr;
    QList<QPixmap> m_icons;
    int m_action = 1;
    bool m_busy = false;
    bool m_settingsSaved = false; // for this showing of the window
    QElapsedTimer m_lastPump;     // since pending events were last processed
    QElapsedTimer m_lastProgress; // since the deletion's progress was last shown
    int m_deletionStep = 0;       // items of the deletion run done so far
    QString m_deletionPath;       // the item under way
};
