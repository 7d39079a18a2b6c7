// The "Firefox" page of the main window: preferences and style rules of the user's Firefox
// profile, on four sub-pages, with "Neu einlesen", "Übernehmen" and "Zurücksetzen".
#pragma once

#include "FirefoxLocation.h"
#include "FirefoxSettings.h"

#include <QWidget>

#include <memory>

struct AppContext;
class QTabBar;

namespace Ui {
class FirefoxPage;
}

class FirefoxPage : public QWidget
{
    Q_OBJECT

public:
    explicit FirefoxPage(AppContext& context, QWidget* parent = nullptr);
    ~FirefoxPage() override;

    QTabBar* subPageTabs() const { return m_tabs; }
    void showSubPage(int index);
    // Accessible names from the translated captions; called after every translation.
    void RefreshTexts();

    // The page's controls as plain values, and back (the fields clamp to their bounds).
    firefox::FirefoxSettings settings() const;
    void setSettings(const firefox::FirefoxSettings& settings);

    // The profile the last read found; empty when there is none.
    const QString& FirefoxProfileDir() const { return m_profileDir; }

    // Finds the profile and fills the controls from its files; without a profile the setting
    // controls are disabled for the rest of the run.
    void ReadFirefoxSettings();
    // Writes the controls into the profile's files. A file that cannot be written is shown
    // (the files before it stay written) and gives false. Announces settingsApplied.
    bool ApplyFirefoxSettings();
    // Controls to their defaults (no file access); announces settingsApplied.
    void ResetFirefoxSettings();

    // The button handlers, public so that tests and the window can drive them.
    void AdvGlowButton_Refresh_FirefoxClick();
    void AdvGlowButton_Set_FirefoxClick();
    void AdvGlowButton_Reset_FirefoxClick();
    void Button_FireFox_ChangeActiveTabColorClick();

Q_SIGNALS:
    // After every apply or reset, so the main window refreshes its overview.
    void settingsApplied();

private:
    void setSampleColor(const QColor& color);
    QColor sampleColor() const;
    // Says so and gives true while Firefox runs with the profile.
    bool refusedWhileFirefoxRuns();
    // The question, listing what writing these settings would change where the location asks so.
    QString questionFor(const QString& question, const firefox::FirefoxSettings& settings);

    AppContext& m_context;
    std::unique_ptr<firefox::FirefoxLocation> m_location;
    std::unique_ptr<Ui::FirefoxPage> ui;
    QTabBar* m_tabs = nullptr;
    QString m_profileDir;
};
