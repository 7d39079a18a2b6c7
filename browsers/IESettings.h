// Internet Explorer's settings in the registry: read, apply and reset over a plain record
// that mirrors the controls of the "IE" page, so the page, the overview and the automatic
// optimization share one set of rules. Per-user keys belong to the user who launched the
// program (tarn_REG::RedirectUserKey). A refused registry write throws
// tarn_REG::RegistryWriteError and ends the operation there; what was written stays written.
#pragma once

#include <QByteArray>
#include <QString>

struct AppContext;

namespace ie {

// Registry locations below HKEY_CURRENT_USER (K1..K6) and HKEY_LOCAL_MACHINE (KA, KV).
inline const QString kInternetSettingsKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
inline const QString kCacheKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache");
inline const QString kMainKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\Main");
inline const QString kExplorerKey = QStringLiteral("Software\\Microsoft\\Internet Explorer");
inline const QString kToolbarKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\Toolbar");
inline const QString kUserAgentKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\User Agent");
inline const QString kAlexaKey = QStringLiteral(
    "SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{c95fe080-8f5d-11d2-a20b-00aa003c157a}");
inline const QString kVersionKey = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer");

// The 29 bytes of the extension's "Script" value: one byte per character, zero-terminated.
QByteArray AlexaScriptBytes();

// A check box or field as the page shows it.
struct Toggle
{
    bool checked = false;
    bool enabled = true;
    bool operator==(const Toggle&) const = default;
};

// The hidden default fields of the "User Agent String" sub-page.
struct UserAgentDefaults
{
    QString ID;       // Edit_IE_UserAgent_ID_Default
    QString Version;  // Edit_IE_UserAgent_Version_Default
    QString Platform; // Edit_IE_UserAgent_Platform_Default
    bool operator==(const UserAgentDefaults&) const = default;
};

// Computed once per run, before the first read.
UserAgentDefaults ComputeUserAgentDefaults(const AppContext& context);

// The controls of the "IE" page, named after them.
struct IESettings
{
    int SpinEdit_HTTP10 = 4;
    int SpinEdit_HTTP11 = 2;
    Toggle CheckBox_Persistent;
    Toggle CheckBox_EnableNegotiate{true};
    Toggle CheckBox_Alexa;
    Toggle CheckBox_NotifyDownloadComplete{true};
    Toggle CheckBox_DownloadDIR;
    QString AdvDirectoryEdit_DownloadDir;
    Toggle CheckBox_WindowTitle_IE;
    QString Edit_WindowTitle_IE;
    Toggle CheckBox_BackBitmap_IE;
    QString AdvFileNameEdit_IEBackBitmap;
    bool AdvFileNameEdit_IEBackBitmap_enabled = true;
    Toggle CheckBox_FavIntelliMenus{true};
    Toggle CheckBox_ShowGoButton{true};
    QString Edit_IE_UserAgent_ID;
    QString Edit_IE_UserAgent_Version;
    QString Edit_IE_UserAgent_Platform;
    UserAgentDefaults defaults;
    Toggle Checkbox_IE_UserAgent_Compatible{true};

    bool operator==(const IESettings&) const = default;
};

// Fills every field from the registry; the user-agent defaults must already be set.
void ReadIESettings(const AppContext& context, IESettings& settings);
// Writes every enabled field to the registry.
void ApplyIESettings(const AppContext& context, const IESettings& settings);
// Sets the fields to their defaults and removes the two connection counts from the registry.
void ResetIESettings(const AppContext& context, IESettings& settings);
// Creates (on) or removes (off) the "Alexa" extension key with its values.
void ApplyAlexaExtension(const AppContext& context, bool on);

} // namespace ie
