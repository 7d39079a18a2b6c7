// The language of this run: chosen once at start from the files in the translation folder, the
// user's remembered choice and the system language; offered in the main window's "Sprache" menu.
//
// The main window, after TranslateWindow in its creation steps:
//     BuildLanguageMenu(ui->Sprache1, m_context, {this, [this] { FillConnectionTypes(); },
//                                                 [this] { RefreshOverviewStatus(); SetupInternetMenu(); }});
// Each language entry is a checkable QAction with its flag as icon; clicking one switches the
// window at once (Sprache1Click) and remembers the choice in "ForceLanguage_LCID".
#pragma once

#include <QString>

#include <functional>

class QAction;
class QIcon;
class QMenu;
class QObject;
class QWidget;
struct AppContext;

// The current language: its Windows identifier (0 = none) and file base name (empty = none).
extern int CurrentLanguageId;
extern QString CurrentLanguageFile;

inline constexpr char kForceLanguageValue[] = "ForceLanguage_LCID";

void SelectStartLanguage(const AppContext& context);

struct LanguageMenuHooks
{
    QWidget* window = nullptr;                 // the window translated again on a switch
    std::function<void()> FillConnectionTypes; // texts the window sets at run time from messages
    std::function<void()> AfterSwitch;         // overview status and the "Internet" menu
};

// Adds one radio entry per listed language under the menu; the entry of the current language
// is checked. Entries carry tag 0 and their list position + 1 as property "helpContext".
void BuildLanguageMenu(QMenu* Sprache1, AppContext& context, const LanguageMenuHooks& hooks);
// The click of the menu itself (tag 1: nothing happens) or of a language entry.
void Sprache1Click(QObject* sender, QMenu* Sprache1, AppContext& context, const LanguageMenuHooks& hooks);

// The flag picture of a language entry: the first file of the fixed search order that exists,
// or empty. BMP pictures are stretched to 16 x 16 with white transparent.
QString FindFlagPicture(const QString& appDir, const QString& baseName, const QString& code);
QIcon LoadFlagPicture(const QString& path);
