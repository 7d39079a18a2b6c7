/*
 * Moves Internet Explorer's settings between the registry and the IESettings record, and also
 * computes the user-agent defaults and handles the Alexa extension key. Every per-user location
 * goes through userKey; machine-wide keys use LocalMachine directly. ReadIESettings and
 * ApplyIESettings are built to round-trip. A value equal to its default is deleted on apply, and a
 * missing value reads back as that default, so s.defaults must be the same on both sides. All
 * registry access passes the context's registry to the matching tarn_REG call.
 */
#include "IESettings.h"

#include "AppContext.h"
#include "tarn_REG.h"

namespace ie {

using namespace tarn_REG;
using platform::RegRoot;

namespace {

// A per-user location, moved to the launching user's key when the program runs elevated.
struct UserKey
{
    RegRoot root;
    QString key;
};

// Starts from HKEY_CURRENT_USER with the given path. RedirectUserKey may then replace both root
// and path from the launching user's SID, so callers must use the returned pair rather than the
// constant key.
UserKey userKey(const AppContext& context, const QString& key)
{
    UserKey location{RegRoot::CurrentUser, key};
    RedirectUserKey(context.LaunchingUserSid, location.root, location.key);
    return location;
}

// Dereferences context.registry without a check, so it must be set before any helper here runs.
Registry& registryOf(const AppContext& context)
{
    return *context.registry;
}

bool valueExists(const AppContext& context, const UserKey& k, const QString& name)
{
    return RegValueExists(registryOf(context), k.root, k.key, name);
}

QString readString(const AppContext& context, const UserKey& k, const QString& name)
{
    return ReadRegString(registryOf(context), k.root, k.key, name);
}

qint32 readInteger(const AppContext& context, const UserKey& k, const QString& name)
{
    return ReadRegInteger(registryOf(context), k.root, k.key, name);
}

void writeString(const AppContext& context, const UserKey& k, const QString& name, const QString& text)
{
    WriteRegString(registryOf(context), k.root, k.key, name, text);
}

void writeInteger(const AppContext& context, const UserKey& k, const QString& name, qint32 number)
{
    WriteRegInteger(registryOf(context), k.root, k.key, name, number);
}

void deleteValue(const AppContext& context, const UserKey& k, const QString& name)
{
    DeleteRegValue(registryOf(context), k.root, k.key, name);
}

// "yes"/"no" switches: anything but a stored "no" (any case, blanks around) means on.
bool readYesSwitch(const AppContext& context, const UserKey& k, const QString& name)
{
    // Upper-cases and then trims before comparing, so " no " and "No" both read as off, while
    // "yes", "0" or any other text reads as on.
    return readString(context, k, name).toUpper().trimmed() != QLatin1String("NO");
}

// Major version 6 is Windows Vista. From there on, the read disables the Alexa box, the background
// bitmap and the Go button, so the apply skips them.
bool fromVistaOn(const AppContext& context)
{
    return context.osFacts.MajorVersion >= 6;
}

const QString kMaxConnections11 = QStringLiteral("MaxConnectionsPerServer");
const QString kMaxConnections10 = QStringLiteral("MaxConnectionsPer1_0Server");

} // namespace

// Keeps only the low byte of each UTF-16 character. The QChar(0) appended to the text becomes the
// terminating zero byte.
QByteArray AlexaScriptBytes()
{
    const QString text = QStringLiteral("%SystemRoot%\\web\\related.htm") + QChar(0);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xff));
    return bytes;
}

// Only the version comes from the registry, cut to its first three characters: a stored "6.0.2900"
// gives "MSIE 6.0", and a blank value gives "MSIE 7.0". The platform comes from the OS facts, e.g.
// major 5 and minor 1 give "Windows NT 5.1".
UserAgentDefaults ComputeUserAgentDefaults(const AppContext& context)
{
    UserAgentDefaults defaults;
    defaults.ID = QStringLiteral("Mozilla/4.0");
    QString version =
        ReadRegString(registryOf(context), RegRoot::LocalMachine, kVersionKey, QStringLiteral("Version"));
    version = version.trimmed().isEmpty() ? QStringLiteral("7.0") : version.left(3);
    defaults.Version = QStringLiteral("MSIE ") + version;
    defaults.Platform = QStringLiteral("Windows NT %1.%2")
                            .arg(context.osFacts.MajorVersion)
                            .arg(context.osFacts.MinorVersion);
    return defaults;
}

void ReadIESettings(const AppContext& context, IESettings& s)
{
    const UserKey k1 = userKey(context, kInternetSettingsKey);
    const UserKey k2 = userKey(context, kCacheKey);
    const UserKey k3 = userKey(context, kMainKey);
    const UserKey k4 = userKey(context, kExplorerKey);
    const UserKey k5 = userKey(context, kToolbarKey);
    const UserKey k6 = userKey(context, kUserAgentKey);

    // Starts from 4 and 2 and replaces each only when its value exists. A stored 0 also falls back
    // to the default.
    s.SpinEdit_HTTP10 = 4;
    s.SpinEdit_HTTP11 = 2;
    if (valueExists(context, k1, kMaxConnections11)) {
        const qint32 count = readInteger(context, k1, kMaxConnections11);
        s.SpinEdit_HTTP11 = count == 0 ? 2 : count;
    }
    if (valueExists(context, k1, kMaxConnections10)) {
        const qint32 count = readInteger(context, k1, kMaxConnections10);
        s.SpinEdit_HTTP10 = count == 0 ? 4 : count;
    }

    // The stored value is the inverse of the box: Persistent = 0 checks it, and a missing value or
    // any nonzero number leaves it unchecked.
    s.CheckBox_Persistent.checked = valueExists(context, k2, QStringLiteral("Persistent")) &&
                                    readInteger(context, k2, QStringLiteral("Persistent")) == 0;

    // Checked unless the value exists and is 0, so a missing EnableNegotiate counts as on.
    s.CheckBox_EnableNegotiate.checked = !(valueExists(context, k1, QStringLiteral("EnableNegotiate")) &&
                                           readInteger(context, k1, QStringLiteral("EnableNegotiate")) == 0);

    if (fromVistaOn(context))
        s.CheckBox_Alexa.enabled = false;
    s.CheckBox_Alexa.checked = RegKeyExists(registryOf(context), RegRoot::LocalMachine, kAlexaKey);

    s.CheckBox_NotifyDownloadComplete.checked =
        readYesSwitch(context, k3, QStringLiteral("NotifyDownloadComplete"));

    // Cleared first, so a record reused from an earlier read shows nothing when no folder is
    // stored. Only the Internet Explorer key is read here, though apply also writes Save Directory
    // under Main.
    s.CheckBox_DownloadDIR.checked = false;
    s.AdvDirectoryEdit_DownloadDir.clear();
    const QString downloadDir = readString(context, k4, QStringLiteral("Download Directory"));
    if (!downloadDir.isEmpty()) {
        s.CheckBox_DownloadDIR.checked = true;
        s.AdvDirectoryEdit_DownloadDir = downloadDir;
    }

    s.Edit_WindowTitle_IE = readString(context, k3, QStringLiteral("Window Title"));
    s.CheckBox_WindowTitle_IE.checked = !s.Edit_WindowTitle_IE.isEmpty();

    s.CheckBox_BackBitmap_IE.checked = false;
    // From Vista on, both the box and the path field are disabled, and the path keeps whatever
    // text it had.
    if (!fromVistaOn(context)) {
        s.AdvFileNameEdit_IEBackBitmap.clear();
        const QString bitmap = readString(context, k5, QStringLiteral("BackBitmapIE5"));
        if (!bitmap.isEmpty()) {
            s.CheckBox_BackBitmap_IE.checked = true;
            s.AdvFileNameEdit_IEBackBitmap = bitmap;
        }
    } else {
        s.CheckBox_BackBitmap_IE.enabled = false;
        s.AdvFileNameEdit_IEBackBitmap_enabled = false;
    }

    s.CheckBox_FavIntelliMenus.checked = readYesSwitch(context, k3, QStringLiteral("FavIntelliMenus"));

    if (!fromVistaOn(context))
        s.CheckBox_ShowGoButton.checked = readYesSwitch(context, k3, QStringLiteral("ShowGoButton"));
    else
        s.CheckBox_ShowGoButton.enabled = false;

    // Returns the stored text whenever the value exists, even if it is empty, and otherwise the
    // computed default. The ID lives in the key's unnamed value, hence QString().
    const auto readAgentPart = [&](const QString& name, const QString& fallback) {
        return valueExists(context, k6, name) ? readString(context, k6, name) : fallback;
    };
    s.Edit_IE_UserAgent_ID = readAgentPart(QString(), s.defaults.ID);
    s.Edit_IE_UserAgent_Version = readAgentPart(QStringLiteral("Version"), s.defaults.Version);
    s.Edit_IE_UserAgent_Platform = readAgentPart(QStringLiteral("Platform"), s.defaults.Platform);

    // Checked when Compatible is missing. When it is present, only the text "compatible" (any
    // case, blanks around) keeps it checked, so the empty string that apply writes for an
    // unchecked box reads back unchecked.
    s.Checkbox_IE_UserAgent_Compatible.checked = true;
    if (valueExists(context, k6, QStringLiteral("Compatible")))
        s.Checkbox_IE_UserAgent_Compatible.checked =
            readString(context, k6, QStringLiteral("Compatible"))
                .trimmed()
                .compare(QLatin1String("COMPATIBLE"), Qt::CaseInsensitive) == 0;
}

// Steps run in order, and a refused write throws, leaving the earlier steps written. Fields whose
// Toggle is disabled are skipped, so on Vista and later the Alexa key, the bitmap and the Go
// button stay as they are after a read.
void ApplyIESettings(const AppContext& context, const IESettings& s)
{
    const UserKey k1 = userKey(context, kInternetSettingsKey);
    const UserKey k2 = userKey(context, kCacheKey);
    const UserKey k3 = userKey(context, kMainKey);
    const UserKey k4 = userKey(context, kExplorerKey);
    const UserKey k5 = userKey(context, kToolbarKey);
    const UserKey k6 = userKey(context, kUserAgentKey);

    // The defaults 2 and 4 are never stored, so Internet Explorer keeps deciding them.
    deleteValue(context, k1, kMaxConnections11);
    deleteValue(context, k1, kMaxConnections10);
    // Both values were removed just above, and only a count that differs from its default is
    // written back. E.g. HTTP11 = 2 and HTTP10 = 6 leave MaxConnectionsPerServer absent and store
    // 6 in MaxConnectionsPer1_0Server.
    if (s.SpinEdit_HTTP11 != 2)
        writeInteger(context, k1, kMaxConnections11, s.SpinEdit_HTTP11);
    if (s.SpinEdit_HTTP10 != 4)
        writeInteger(context, k1, kMaxConnections10, s.SpinEdit_HTTP10);

    if (s.CheckBox_Persistent.enabled)
        writeInteger(context, k2, QStringLiteral("Persistent"), s.CheckBox_Persistent.checked ? 0 : 1);

    if (s.CheckBox_EnableNegotiate.enabled)
        writeInteger(context, k1, QStringLiteral("EnableNegotiate"),
                     s.CheckBox_EnableNegotiate.checked ? 1 : 0);

    if (s.CheckBox_Alexa.enabled)
        ApplyAlexaExtension(context, s.CheckBox_Alexa.checked);

    if (s.CheckBox_NotifyDownloadComplete.enabled) {
        deleteValue(context, k3, QStringLiteral("NotifyDownloadComplete"));
        writeString(context, k3, QStringLiteral("NotifyDownloadComplete"),
                    s.CheckBox_NotifyDownloadComplete.checked ? QStringLiteral("yes") : QStringLiteral("no"));
    }

    // The same folder goes to Download Directory under Internet Explorer and to Save Directory
    // under Main. Unchecking removes both values and ignores the text field.
    if (s.CheckBox_DownloadDIR.enabled) {
        const QString folder = s.AdvDirectoryEdit_DownloadDir;
        deleteValue(context, k4, QStringLiteral("Download Directory"));
        if (s.CheckBox_DownloadDIR.checked)
            writeString(context, k4, QStringLiteral("Download Directory"), folder);
        deleteValue(context, k3, QStringLiteral("Save Directory"));
        if (s.CheckBox_DownloadDIR.checked)
            writeString(context, k3, QStringLiteral("Save Directory"), folder);
    }

    if (s.CheckBox_WindowTitle_IE.enabled) {
        deleteValue(context, k3, QStringLiteral("Window Title"));
        if (s.CheckBox_WindowTitle_IE.checked)
            writeString(context, k3, QStringLiteral("Window Title"), s.Edit_WindowTitle_IE);
    }

    if (s.CheckBox_BackBitmap_IE.enabled) {
        deleteValue(context, k5, QStringLiteral("BackBitmapIE5"));
        if (s.CheckBox_BackBitmap_IE.checked)
            writeString(context, k5, QStringLiteral("BackBitmapIE5"), s.AdvFileNameEdit_IEBackBitmap);
    }

    // Internet Explorer itself writes "No" with a capital letter for these two.
    if (s.CheckBox_FavIntelliMenus.enabled)
        writeString(context, k3, QStringLiteral("FavIntelliMenus"),
                    s.CheckBox_FavIntelliMenus.checked ? QStringLiteral("yes") : QStringLiteral("No"));
    if (s.CheckBox_ShowGoButton.enabled)
        writeString(context, k3, QStringLiteral("ShowGoButton"),
                    s.CheckBox_ShowGoButton.checked ? QStringLiteral("yes") : QStringLiteral("No"));

    // Text equal to its computed default deletes the value, so the read falls back to that same
    // default; any other text, empty included, is written.
    const auto applyAgentPart = [&](const QString& name, const QString& text, const QString& fallback) {
        if (text != fallback)
            writeString(context, k6, name, text);
        else
            deleteValue(context, k6, name);
    };
    applyAgentPart(QString(), s.Edit_IE_UserAgent_ID, s.defaults.ID);
    applyAgentPart(QStringLiteral("Version"), s.Edit_IE_UserAgent_Version, s.defaults.Version);
    applyAgentPart(QStringLiteral("Platform"), s.Edit_IE_UserAgent_Platform, s.defaults.Platform);

    // A checked box removes Compatible, which the read treats as checked. An unchecked box stores
    // an empty string, which the read treats as unchecked.
    if (s.Checkbox_IE_UserAgent_Compatible.checked)
        deleteValue(context, k6, QStringLiteral("Compatible"));
    else
        writeString(context, k6, QStringLiteral("Compatible"), QString());
}

// Only the two connection counts leave the registry here; every other field changes in the record
// alone and reaches the registry on the next ApplyIESettings. Enabled flags, the folder, title and
// bitmap texts and the Alexa box keep their values.
void ResetIESettings(const AppContext& context, IESettings& s)
{
    const UserKey k1 = userKey(context, kInternetSettingsKey);
    s.SpinEdit_HTTP10 = 4;
    s.SpinEdit_HTTP11 = 2;
    deleteValue(context, k1, kMaxConnections11);
    deleteValue(context, k1, kMaxConnections10);

    s.CheckBox_Persistent.checked = false;
    s.CheckBox_EnableNegotiate.checked = true;
    s.CheckBox_FavIntelliMenus.checked = true;

    s.Edit_IE_UserAgent_ID = s.defaults.ID;
    s.Edit_IE_UserAgent_Version = s.defaults.Version;
    s.Edit_IE_UserAgent_Platform = s.defaults.Platform;
    s.Checkbox_IE_UserAgent_Compatible.checked = true;

    s.CheckBox_WindowTitle_IE.checked = false;
    s.CheckBox_BackBitmap_IE.checked = false;
    s.CheckBox_NotifyDownloadComplete.checked = true;
    s.CheckBox_DownloadDIR.checked = false;
    s.CheckBox_ShowGoButton.checked = true;
}

// Switching off deletes the whole key when it exists. Switching on writes six strings and then the
// binary Script one value at a time, so a refused write partway through leaves the earlier values
// in place.
void ApplyAlexaExtension(const AppContext& context, bool on)
{
    Registry& reg = registryOf(context);
    if (!on) {
        if (RegKeyExists(reg, RegRoot::LocalMachine, kAlexaKey))
            DeleteRegKey(reg, RegRoot::LocalMachine, kAlexaKey);
        return;
    }
    const QList<QPair<QString, QString>> strings = {
        {QStringLiteral("ButtonText"), QStringLiteral("@shdoclc.dll,-866")},
        {QStringLiteral("clsid"), QStringLiteral("{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}")},
        {QStringLiteral("HotIcon"), QStringLiteral(",4")},
        {QStringLiteral("Icon"), QStringLiteral(",4")},
        {QStringLiteral("MenuStatusBar"), QStringLiteral("@shdoclc.dll,-865")},
        {QStringLiteral("MenuText"), QStringLiteral("@shdoclc.dll,-864")},
    };
    for (const auto& [name, text] : strings)
        WriteRegString(reg, RegRoot::LocalMachine, kAlexaKey, name, text);
    WriteRegBinary(reg, RegRoot::LocalMachine, kAlexaKey, QStringLiteral("Script"), AlexaScriptBytes());
}

} // namespace ie
