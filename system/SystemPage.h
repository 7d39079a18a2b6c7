// The "System" page of the main window: TCP/IP parameters per adapter, QoS and two network
// switches, with their sub-pages, "Neu einlesen" and "Übernehmen".
#pragma once

#include "SystemSettings.h"

#include <QWidget>

#include <memory>

struct AppContext;
class QComboBox;
class QLabel;
class SystemStore;
class QTabBar;
class MtuPage;

namespace Ui {
class SystemPage;
}

class SystemPage : public QWidget
{
    Q_OBJECT

public:
    SystemPage(AppContext& context, QWidget* parent = nullptr);
    ~SystemPage() override;

    // The main window owns the adapter list; the page reads it for every MTU read and write.
    void setAdapterList(const AdapterList* adapters) { m_adapters = adapters; }
    QComboBox* adapterBox() const;
    QTabBar* subPageTabs() const { return m_tabs; }
    MtuPage* autoMtuPage() const; // the content of the "MTU automatisch messen" sub-page
    void showSubPage(int index);

    // The page's controls as plain values, and back (the fields clamp to their bounds).
    SystemControls controls() const;
    void setControls(const SystemControls& controls);

    // Registry into controls.
    void ReadAdapterMtu();
    void ReadSystemSettings();
    // Controls into the registry. They raise tarn_REG::RegistryWriteError at a refused write;
    // run them inside runUserAction. ApplySystemSettings announces settingsApplied at its end.
    void ApplyAdapterMtu();
    void ApplySystemSettings();
    void ApplyQosSetting();
    void ApplyAdminShares();

    // The button handlers, public so that tests and the window can drive them.
    void AdvGlowButton_Set_SystemClick();
    void AdvGlowButton_Refresh_SystemClick();

    // The texts the page sets itself, again after a language switch.
    void RefreshTexts();
    SystemStore& store();

Q_SIGNALS:
    // After every apply, so the main window refreshes its overview.
    void settingsApplied();

private:
    int selectedAdapterEntry() const;
    void updateEnabledFields();

    AppContext& m_context;
    std::unique_ptr<Ui::SystemPage> ui;
    QTabBar* m_tabs = nullptr;
    MtuPage* m_mtuPage = nullptr;
    const AdapterList* m_adapters = nullptr;
    std::unique_ptr<SystemStore> m_ownStore; // the registry's, when the context names none
    QLabel* m_qosAbsent = nullptr;
    QLabel* m_securityAbsent = nullptr;
};
