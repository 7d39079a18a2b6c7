// Where the program reaches outside itself: the compiled help, the maker's web pages behind the
// "Internet" menu and the speed test, and the services of the kes_inet library (information
// channels at start, the update manager from the menu).
//
// Other windows open their help with OpenHelpTopic(context, "ic") or (context, "hv").
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;
struct AppContext;

inline const QString kProductNumber = QStringLiteral("0381");
inline const QString kProgramVersion = QStringLiteral("3.20");
// The maker's web host, used by the link targets and the speed-test redirect; HKLM
// RegBaseKey "WebHost" replaces it (a bare host name, optionally with a port).
inline const QString kDefaultWebHost = QStringLiteral("www.kestrune.com");
inline const QString kWebHostValue = QStringLiteral("WebHost");

QString WebHost(AppContext& context);
// "de-de" from a Windows language identifier or the user's default locale; lower-case.
QString LanguageCountryCode(int lcid);
QString SystemLanguageCountryCode();

QString LinkTargetAddress(AppContext& context, const QString& target);
void OpenLinkTarget(AppContext& context, const QString& target);
QString SpeedTestAddress(AppContext& context);
void OpenSpeedTestPage(AppContext& context);

// The help file for the language file base name: "<language>.chm", else "help.chm", looked for
// in the translation folder and then in the "help" folder beside the program (where the build
// puts the help it compiles). Empty when neither exists.
QString FindHelpFile(const QString& appDir, const QString& languageFile);
// Shows the topic ("main", "ic", "hv") of the current language's help, or says that the help
// is missing. Returns whether the help was shown.
bool OpenHelpTopic(AppContext& context, const QString& topic);

// "UpdateType" under HKLM RegBaseKey: 3 when absent.
int ReadUpdateType(AppContext& context);
// Whether the "Internet" menu offers "Updates herunterladen".
bool UpdateEntryHidden(AppContext& context);
// Button_UpdateNowClick: the update choice by "UpdateType".
void RunUpdateChoice(AppContext& context, QWidget* mainWindow);
void RunUpdateCheck(AppContext& context, QWidget* mainWindow, int channel);
// The version told to the update manager: without "Beta" in any letter case, trimmed.
QString UpdateManagerVersion(const QString& version);
// The update channel for an "UpdateType" other than 0 and 1.
int UpdateChannelFor(int updateType);

// Once, after the main window is created. The info-channel object lives for the whole run.
void StartInfoChannels(AppContext& context, QWidget* parent, const QString& product, const QString& version,
                       std::uint32_t root, const QString& key);

// The calls the program makes into kes_inet, as one table so tests can stand in for the library.
struct KesInetApi
{
    std::int32_t (*Init)();
    std::int32_t (*InfoCheckCreate)();
    std::int32_t (*InfoCheckSetProduct)(std::int32_t, const char*);
    std::int32_t (*InfoCheckSetProductVersion)(std::int32_t, const char*);
    std::int32_t (*InfoCheckSetProductLangLCID)(std::int32_t, std::int32_t);
    std::int32_t (*InfoCheckSetParentWindow)(std::int32_t, void*);
    std::int32_t (*InfoCheckSetRegistryKey)(std::int32_t, std::uint32_t, const char*);
    std::int32_t (*InfoCheckStartAllAuto)(std::int32_t);
    std::int32_t (*UpdateManagerCreate)();
    std::int32_t (*UpdateManagerSetRegistryKey)(std::int32_t, std::uint32_t, const char*);
    std::int32_t (*UpdateManagerSetProduct)(std::int32_t, const char*);
    std::int32_t (*UpdateManagerSetProductVersion)(std::int32_t, const char*);
    std::int32_t (*UpdateManagerSetProductEdition)(std::int32_t, const char*);
    std::int32_t (*UpdateManagerSetProductLang)(std::int32_t, const char*);
    std::int32_t (*UpdateManagerDoModalCheck)(std::int32_t, void*, std::int32_t);
    std::int32_t (*UpdateManagerDestroy)(std::int32_t);
};
const KesInetApi& LibraryKesInet();
KesInetApi& kesInet(); // the table in use; starts as the library's
// How the program ends when the update manager runs an installer: at once, without closing
// steps. Tests replace it.
extern std::function<void()> EndProgramNow;
// How the information channels ask the program to end: it closes once its message loop runs.
extern std::function<void()> RequestProgramEnd;

inline constexpr std::uint32_t kHKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr std::uint32_t kHKEY_CURRENT_USER = 0x80000001u;
