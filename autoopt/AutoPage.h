// The "Automatisch" page of the main window: one click moves the System, IE and Firefox pages
// to the profile of the chosen connection type and applies the pages that changed.
//
// Wiring by the main window:
//   auto* page = new AutoPage(context, parent);
//   page->setPages(systemPage, iePage, firefoxPage); // before the first click
//   connect(page, &AutoPage::settingsApplied, window, &Form_ORV3::RefreshOverviewStatus);
// BuildAdapterList fills adapterBox() like the System page's adapter box; FillConnectionTypes
// may call fillConnectionTypes() (or fill connectionTypeBox() itself) after a language change.
#pragma once

#include <optional>

#include <functional>

#include "ConnectionProfiles.h"

#include <QWidget>

#include <memory>

struct AppContext;
namespace platform {
class Dialogs;
}
class SystemPage;
class IEPage;
class FirefoxPage;
class QComboBox;
class QLabel;
class QPushButton;

namespace Ui {
class AutoPage;
}

class AutoPage : public QWidget
{
    Q_OBJECT

public:
    explicit AutoPage(AppContext& context, QWidget* parent = nullptr);
    ~AutoPage() override;

    // The pages whose controls the optimization reads, moves and applies.
    void setPages(SystemPage* system, IEPage* ie, FirefoxPage* firefox);
    // The extras the computer lacks (QoS, administrative shares, Internet Explorer) are shown
    // off and disabled; called again after a language change for their tool tips.
    void ShowAvailableExtras();

    // The eleven connection types in the current language, the last one (LAN) selected.
    void fillConnectionTypes();

    QComboBox* connectionTypeBox() const; // ComboBox_Auto_ConnectionType
    QComboBox* adapterBox() const;        // ComboBox_Auto_Adapter
    QLabel* adapterLabel() const;         // Label_Auto_Adapter
    QPushButton* resetButton() const;     // AdvGlowButton_Reset_Auto

public Q_SLOTS:
    // "Starten": optimize for the chosen connection type and adapter.
    void StartAutoOptimization();
    // "Zurücksetzen": every setting back to its default, all pages applied.
    void ResetAllSettings();

Q_SIGNALS:
    // After every start and reset that reached the pages, so the overview shows their state.
    void settingsApplied();

private:
    platform::Dialogs& dialogs() const;
    autoopt::AutoExtras extras() const;
    bool confirm(const QString& question);
    // Asks the question, reads every page afresh and runs the change over them; the change
    // answers the report to show, or nothing when an apply failed and was reported.
    void runOnAllPages(const QString& question, const std::function<std::optional<QString>()>& change);
    void inform(const QString& text);
    void readAllPagesAfresh();

    AppContext& m_context;
    std::unique_ptr<Ui::AutoPage> ui;
    SystemPage* m_system = nullptr;
    IEPage* m_ie = nullptr;
    FirefoxPage* m_firefox = nullptr;
};
