// The main window: the skinned frame with its six page tabs, the overview and tools pages,
// and the settings pages of the other modules, built and read in a fixed order.
#pragma once

#include "NetworkAdapter.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>

#include "AppContext.h"

class AutoPage;
class FirefoxPage;
class IEPage;
class QAbstractButton;
class QLabel;
class SystemPage;
class TCorvexMouseImage3State;
class TTarnLabelGDIP;

namespace Ui {
class Form_ORV3;
}

class Form_ORV3 : public QMainWindow
{
    Q_OBJECT
public:
    // The machine folder's rows are the Windows settings the program advises to switch off;
    // this computer shows in their places the kernel's settings it advises to keep on.
    enum class OverviewRow
    {
        QoS,
        Admin,
        Alexa,
        WindowScaling,
        Sack,
        MtuProbing
    };

    // What the user chose in the "Datei" menu: the program goes on with that target once the
    // window has closed.
    struct TargetRequest
    {
        TargetKind target = TargetKind::MachineFolder;
        QString machineFolder; // for the machine folder
    };

    explicit Form_ORV3(AppContext& context, QWidget* parent = nullptr);
    ~Form_ORV3() override;

    // Shows page n (0 to 5; larger numbers are ignored): its tab is disabled and shows its
    // active picture, the header names the page.
    void ShowPage(int n);
    int currentPage() const;
    // The overview's rows and information box from the controls of the settings pages.
    void RefreshOverviewStatus();
    // The connection types of the "Automatisch" page in the current language (LAN selected).
    void FillConnectionTypes();

    // A click on a row's status: switches and writes the setting at once.
    void OverviewStatusClick(OverviewRow row);
    // A click on a row's description label: highlights the row and explains it.
    void OverviewDescriptionClick(OverviewRow row);
    // The change handler of both adapter boxes; it acts once creation has finished.
    void ComboBox_AdapterChange();
    // The three rows the overview shows, top to bottom.
    std::array<OverviewRow, 3> overviewRows() const;
    // "Datei" > "Dieser Computer" and "Maschinenordner öffnen...": the window closes and asks
    // start-up for the other target; nothing happens for the target already shown or when no
    // folder is chosen.
    void ChooseThisComputer();
    void ChooseMachineFolder();
    const std::optional<TargetRequest>& requestedTarget() const { return m_requestedTarget; }
    // The "Internet" menu's state: "Updates herunterladen" goes when "UpdateType" is 0.
    void SetupInternetMenu();
    // Menu "Hilfe" > "Hilfe" and F1: the help at the topic "main".
    void FormHelp();

    // What the pages and the automatic optimization need of the window.
    const AdapterList& adapterList() const { return m_AdapterList; }
    bool isInitialised() const { return m_initialised; }
    SystemPage* systemPage() const { return m_systemPage; }
    AutoPage* autoPage() const { return m_autoPage; }
    IEPage* iePage() const { return m_iePage; }
    FirefoxPage* firefoxPage() const { return m_firefoxPage; }
    TCorvexMouseImage3State* tab(int k) const; // k = 1 to 6

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadSkin();
    void StackTabs();
    void ApplySkinFonts();
    void UpdateTabCaptions();
    void ResetOverviewDescription();
    void OpenAbout();
    // The tools; each opens its window once that window exists in the program.
    void OpenHostsChecker();
    void OpenInternetCleaner();
    void OpenSpeedTest();
    void OpenBackups();
    void RefreshTargetTexts();
    bool overviewRowPresent(OverviewRow row) const;
    QString descriptionOf(OverviewRow row) const;
    QAbstractButton* overviewCheckBox(OverviewRow row) const;
    // The row's place on the page (0 to 2); -1 for a row the target does not show.
    int overviewSlot(OverviewRow row) const;
    QAbstractButton* descriptionLabel(int slot) const;
    QAbstractButton* statusButton(int slot) const;
    QLabel* statusImage(int slot) const;
    void requestTarget(const TargetRequest& request);

    AppContext& m_context;
    std::unique_ptr<Ui::Form_ORV3> ui;
    AdapterList m_AdapterList;
    bool m_initialised = false;
    AutoPage* m_autoPage = nullptr;
    SystemPage* m_systemPage = nullptr;
    IEPage* m_iePage = nullptr;
    FirefoxPage* m_firefoxPage = nullptr;
    QLabel* m_ieAbsent = nullptr;
    std::optional<TargetRequest> m_requestedTarget;
};
