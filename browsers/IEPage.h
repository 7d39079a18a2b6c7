// The "IE" page of the main window: Internet Explorer's settings in the registry, on five
// sub-pages, with "Neu einlesen", "Übernehmen" and "Zurücksetzen".
#pragma once

#include "IESettings.h"

#include <QWidget>

#include <memory>

struct AppContext;
class QTabBar;

class QAction;

namespace Ui {
class IEPage;
}

class IEPage : public QWidget
{
    Q_OBJECT

public:
    explicit IEPage(AppContext& context, QWidget* parent = nullptr);
    ~IEPage() override;

    QTabBar* subPageTabs() const { return m_tabs; }
    void showSubPage(int index);
    // Accessible names from the translated captions; called after every translation.
    void RefreshTexts();

    // Computed once per run, before the first read (the main window's creation does it).
    void ComputeUserAgentDefaults();

    // The page's controls as plain values, and back (the fields clamp to their bounds).
    ie::IESettings settings() const;
    void setSettings(const ie::IESettings& settings);

    // Registry into controls; computes the user-agent defaults first if nobody has.
    void ReadIESettings();
    // Controls into the registry; announces settingsApplied at its end. Raises
    // tarn_REG::RegistryWriteError at a refused write: run it inside runUserAction.
    void ApplyIESettings();
    // Controls to their defaults; removes the two connection counts from the registry (which
    // may raise as above) and announces settingsApplied.
    void ResetIESettings();

    // The overview's Alexa switch: shows the new state in CheckBox_Alexa and writes the
    // extension at once when the box is enabled (not from Windows Vista on). A refused write is
    // shown; false then. Announces settingsApplied.
    bool alexaChecked() const;
    bool alexaEnabled() const;
    bool SwitchAlexa(bool on);

    // The button handlers, public so that tests and the window can drive them.
    void AdvGlowButton_Refresh_IEClick();
    void AdvGlowButton_Set_IEClick();
    void AdvGlowButton_Reset_IEClick();

Q_SIGNALS:
    // After every apply or reset, so the main window refreshes its overview.
    void settingsApplied();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateDependentFields();
    void updateUserAgentPreview();
    void chooseDownloadFolder();
    void chooseBackBitmap();

    AppContext& m_context;
    std::unique_ptr<Ui::IEPage> ui;
    QTabBar* m_tabs = nullptr;
    QAction* m_chooseFolder = nullptr;
    QAction* m_chooseFile = nullptr;
    bool m_defaultsComputed = false;
};
