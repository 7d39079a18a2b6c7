/*
 * Builds the program's outward web addresses, opens the compiled help, and drives the kes_inet
 * library for the information channels and the update manager. Addresses are assembled from the
 * checked web host, the product and version constants, registry values and ICU language codes,
 * then handed to the dialogs object to open. The help path tries the language's .chm before the
 * generic one and reuses the single help viewer. The library routines first lend the program's
 * emulated registry to the library through plain C callbacks, then call Init, create a handle, set
 * its properties and run it, always through the replaceable kesInet() table.
 */
#include "LinksAndHelp.h"

#include "AnsiText.h"
#include "AppContext.h"
#include "Dialogs.h"
#include "HelpViewer.h"
#include "LanguageList.h"
#include "LanguageMenu.h"
#include "Registry.h"
#include "Translation.h"
#include "kes_inet.h"
#include "tarn_REG.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <unicode/uloc.h>

#include <cstdlib>
#include <cstring>
#include <optional>

using platform::RegRoot;

// std::_Exit(0) ends the process with status 0 without running destructors or atexit handlers and
// without flushing stdio buffers, so none of the program's own shutdown happens.
std::function<void()> EndProgramNow = [] { std::_Exit(0); };
// The quit is posted as a queued call, so it takes effect only when the application's event loop
// processes it; the caller returns normally first.
std::function<void()> RequestProgramEnd = [] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
};

namespace {

// Takes the first two letters of a three-letter ISO country code, so "DEU" gives "DE"; a null
// pointer gives an empty string.
QString ThreeLetterFallback(const char* iso3)
{
    return QString::fromLatin1(iso3 ? iso3 : "").left(2);
}

// Asks ICU for the locale's country; when that fails or yields nothing, it falls back to the first
// two letters of the three-letter code, which may be empty too.
QString CountryOfLocale(const char* locale)
{
    char country[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getCountry(locale, country, sizeof country, &status);
    if (U_SUCCESS(status) && country[0])
        return QString::fromLatin1(country);
    return ThreeLetterFallback(uloc_getISO3Country(locale));
}

// Joins the parts and lower-cases them: "de" and "DE" give "de-de", while two empty parts give
// "-", not an empty string.
QString JoinCode(const QString& language, const QString& country)
{
    return (language + QLatin1Char('-') + country).toLower().trimmed();
}

// Maps the library's numeric root handles onto the program's registry roots; any other value gives
// no root, and each host function then answers 0 without touching the registry.
std::optional<RegRoot> RootOf(std::uint32_t root)
{
    switch (root) {
    case kHKEY_LOCAL_MACHINE:
        return RegRoot::LocalMachine;
    case kHKEY_CURRENT_USER:
        return RegRoot::CurrentUser;
    case 0x80000000u:
        return RegRoot::ClassesRoot;
    case 0x80000003u:
        return RegRoot::Users;
    default:
        return std::nullopt;
    }
}

// The emulated registry lent to the library; nothing may leave these functions as an exception.
int32_t HostReadString(void* context, uint32_t root, const char* key, const char* name, char* buffer,
                       int32_t size)
{
    // Converts the value to the ANSI encoding and copies at most size - 1 bytes, then terminates
    // the buffer. With size 4 and the value "abcdef", the buffer holds "abc" and the result is
    // still 1. An unknown root, a null buffer or a size of zero or less gives 0.
    const auto r = RootOf(root);
    if (!r || !buffer || size <= 0)
        return 0;
    try {
        auto& registry = *static_cast<platform::Registry*>(context);
        const QByteArray text = platform::encodeAnsi(
            tarn_REG::ReadRegString(registry, *r, platform::decodeAnsi(key), platform::decodeAnsi(name)));
        const qsizetype n = std::min<qsizetype>(text.size(), size - 1);
        std::memcpy(buffer, text.constData(), static_cast<size_t>(n));
        buffer[n] = 0;
        return 1;
    } catch (...) {
        return 0;
    }
}

int32_t HostWriteString(void* context, uint32_t root, const char* key, const char* name, const char* value)
{
    const auto r = RootOf(root);
    if (!r)
        return 0;
    try {
        auto& registry = *static_cast<platform::Registry*>(context);
        // Returns 1 only when the registry write reports success; key, name and value are decoded
        // from ANSI first.
        return tarn_REG::WriteRegString(registry, *r, platform::decodeAnsi(key), platform::decodeAnsi(name),
                                        platform::decodeAnsi(value))
                   ? 1
                   : 0;
    } catch (...) {
        return 0;
    }
}

int32_t HostReadInteger(void* context, uint32_t root, const char* key, const char* name, int32_t* value)
{
    const auto r = RootOf(root);
    if (!r || !value)
        return 0;
    try {
        auto& registry = *static_cast<platform::Registry*>(context);
        const QString k = platform::decodeAnsi(key), n = platform::decodeAnsi(name);
        // A missing value answers 0 and leaves *value untouched, so the library can tell it apart
        // from a stored zero.
        if (!tarn_REG::RegValueExists(registry, *r, k, n))
            return 0;
        *value = tarn_REG::ReadRegInteger(registry, *r, k, n);
        return 1;
    } catch (...) {
        return 0;
    }
}

int32_t HostWriteInteger(void* context, uint32_t root, const char* key, const char* name, int32_t value)
{
    const auto r = RootOf(root);
    if (!r)
        return 0;
    try {
        auto& registry = *static_cast<platform::Registry*>(context);
        return tarn_REG::WriteRegInteger(registry, *r, platform::decodeAnsi(key), platform::decodeAnsi(name),
                                         value)
                   ? 1
                   : 0;
    } catch (...) {
        return 0;
    }
}

void LendRegistry(AppContext& context)
{
    // The table is static so the pointer handed to the library stays valid after this returns.
    // Each call refills it with the current context's registry, and a null registry withdraws the
    // table from the library.
    static kinet_HostRegistry host{};
    host = {context.registry, HostReadString, HostWriteString, HostReadInteger, HostWriteInteger};
    kinet_SetHostRegistry(context.registry ? &host : nullptr);
}

QString ReadEdition(AppContext& context, const QString& key)
{
    // Reads "Edition" under the given key in HKLM. context.registry is dereferenced, so it must be
    // set.
    return tarn_REG::ReadRegString(*context.registry, RegRoot::LocalMachine, key, QStringLiteral("Edition"));
}

void OpenAddress(AppContext& context, const QString& address)
{
    // The address is handed over as built (fully encoded); the browser's failure to start is
    // not reported.
    context.dialogs->openUrl(QUrl(address, QUrl::StrictMode));
}

} // namespace

QString WebHost(AppContext& context)
{
    // With no registry, or with a setting that fails the pattern, the default host is used. An
    // empty setting also fails, because the pattern needs at least one character. For example,
    // "host.example:8080" is kept, while "host.example/x" falls back.
    const QString host = context.registry ? tarn_REG::ReadRegString(*context.registry, RegRoot::LocalMachine,
                                                                    context.RegBaseKey, kWebHostValue)
                                                .trimmed()
                                          : QString();
    // Only a host name (with an optional port) may come from the setting: anything else would
    // change the path or the query of every address built from it.
    static const QRegularExpression hostName(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?$"));
    return hostName.match(host).hasMatch() ? host : kDefaultWebHost;
}

QString LanguageCountryCode(int lcid)
{
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // ICU turns the Windows language identifier into a locale name. On failure, or when the name
    // is empty, the result is "-". Otherwise the language part comes from LcidToLanguageCode and
    // the country part from the locale.
    uloc_getLocaleForLCID(static_cast<uint32_t>(lcid), locale, sizeof locale, &status);
    if (U_FAILURE(status) || !locale[0])
        return JoinCode(QString(), QString());
    return JoinCode(LcidToLanguageCode(lcid), CountryOfLocale(locale));
}

QString SystemLanguageCountryCode()
{
    return JoinCode(UserLanguageCode(), UserCountryCode());
}

QString LinkTargetAddress(AppContext& context, const QString& target)
{
    // Each value is encoded whole: an edition such as "Free&target=x#y" stays one value and
    // cannot add keys or move the real target into a fragment. The values the program itself
    // passes (digits, letters, "-" and ".") need no encoding and appear as they are.
    const std::pair<QString, QString> items[] = {
        {QStringLiteral("product"), kProductNumber},
        {QStringLiteral("version"), kProgramVersion},
        {QStringLiteral("edition"), ReadEdition(context, context.RegBaseKey)},
        {QStringLiteral("syslang"), SystemLanguageCountryCode()},
        {QStringLiteral("lang"), LanguageCountryCode(CurrentLanguageId)},
        {QStringLiteral("target"), target}};
    QUrlQuery query;
    // Items are appended in the array's order, so "target" is always the last key of the query.
    for (const auto& [key, value] : items) {
        // An empty value keeps its "=" ("edition=&syslang=...").
        QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
        // An empty value can come back as a null QString, which QUrlQuery writes as a bare key.
        // Replacing it with an empty non-null string keeps the "=".
        if (encoded.isNull())
            encoded = QLatin1String("");
        query.addQueryItem(key, encoded);
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // The authority comes from WebHost, whose pattern admits only a host name and an optional
    // port.
    url.setAuthority(WebHost(context));
    url.setPath(QStringLiteral("/linktarget/"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

void OpenLinkTarget(AppContext& context, const QString& target)
{
    OpenAddress(context, LinkTargetAddress(context, target));
}

QString SpeedTestAddress(AppContext& context)
{
    // German when the language file name contains "DE-" in any letter case, such as "de-DE". The
    // address is joined by plain concatenation, so it relies on WebHost having checked the host.
    const bool german = CurrentLanguageFile.toUpper().contains(QLatin1String("DE-"));
    return QStringLiteral("http://") + WebHost(context) +
           (german ? QStringLiteral("/r.php?id=24790&ri=7nfq&u")
                   : QStringLiteral("/r.php?id=24791&ri=7rwg&u"));
}

void OpenSpeedTestPage(AppContext& context)
{
    OpenAddress(context, SpeedTestAddress(context));
}

QString FindHelpFile(const QString& appDir, const QString& languageFile)
{
    // Every folder is tried for one name before the next name. For "de-DE" the order is the
    // translation folder's de-DE.chm, help/de-DE.chm, the translation folder's help.chm, then
    // help/help.chm.
    const QStringList folders = {TranslationDir(appDir), appDir + QStringLiteral("/help")};
    QStringList names;
    if (!languageFile.isEmpty())
        names << languageFile + QStringLiteral(".chm");
    names << QStringLiteral("help.chm");
    for (const QString& name : names)
        for (const QString& folder : folders) {
            const QString path = folder + QLatin1Char('/') + name;
            if (QFileInfo(path).isFile())
                return path;
        }
    return {};
}

bool OpenHelpTopic(AppContext& context, const QString& topic)
{
    const QString file = FindHelpFile(context.AppDir, CurrentLanguageFile);
    if (!file.isEmpty()) {
        HelpViewer* viewer = HelpViewer::instance(true);
        // The viewer is reused on every call, so the flag keeps the link signal connected only
        // once. The lambda captures the first call's context by reference and uses it for all
        // later links.
        static bool connected = false;
        if (!connected) {
            QObject::connect(viewer, &HelpViewer::externalLinkClicked, viewer,
                             [&context](const QUrl& url) { context.dialogs->openUrl(url); });
            connected = true;
        }
        // The help speaks the language of its file; so do its buttons.
        if (QFileInfo(file).completeBaseName().startsWith(QLatin1String("de"), Qt::CaseInsensitive))
            viewer->setButtonTexts(QStringLiteral("Zurück"), QStringLiteral("Vorwärts"),
                                   QStringLiteral("Startseite"));
        else
            viewer->setButtonTexts(QStringLiteral("Back"), QStringLiteral("Forward"),
                                   QStringLiteral("Start page"));
        if (viewer->showTopic(file, topic)) {
            // The title is set only while it is empty, so a title set earlier is kept.
            if (viewer->windowTitle().isEmpty())
                viewer->setWindowTitle(context.AppTitle);
            // Showing, raising and activating also brings an already open help window to the
            // front.
            viewer->show();
            viewer->raise();
            viewer->activateWindow();
            return true;
        }
        // A file that cannot be read, or lacks the page, is reported like a missing one.
    }
    // The message always names help.chm in the translation folder, whichever file was searched
    // for; "\r" separates its lines.
    const QString expected = TranslationDir(context.AppDir) + QStringLiteral("/help.chm");
    context.dialogs->messageBox(nullptr,
                                QStringLiteral("Unable to locate helpfile\r") +
                                    QDir::toNativeSeparators(expected) +
                                    QStringLiteral("\rPlease reinstall application."),
                                context.AppTitle, platform::MsgIcon::Information);
    return false;
}

int ReadUpdateType(AppContext& context)
{
    // The existence check makes a missing value read as 3 rather than as whatever ReadRegInteger
    // returns for an absent value.
    if (!tarn_REG::RegValueExists(*context.registry, RegRoot::LocalMachine, context.RegBaseKey,
                                  QStringLiteral("UpdateType")))
        return 3;
    return tarn_REG::ReadRegInteger(*context.registry, RegRoot::LocalMachine, context.RegBaseKey,
                                    QStringLiteral("UpdateType"));
}

bool UpdateEntryHidden(AppContext& context)
{
    // The entry is hidden only when the value exists and reads 0; an absent value keeps the entry.
    return tarn_REG::RegValueExists(*context.registry, RegRoot::LocalMachine, context.RegBaseKey,
                                    QStringLiteral("UpdateType")) &&
           ReadUpdateType(context) == 0;
}

QString UpdateManagerVersion(const QString& version)
{
    QString stripped = version;
    stripped.remove(QStringLiteral("Beta"), Qt::CaseInsensitive);
    return stripped.trimmed();
}

// Type 3, the value used when "UpdateType" is absent, also gets 793.
int UpdateChannelFor(int updateType)
{
    // Type 2 is the maker's second channel; every other type uses the standard one.
    return updateType == 2 ? 2841 : 793;
}

void RunUpdateChoice(AppContext& context, QWidget* mainWindow)
{
    // Type 1 opens the "update" link target in the browser. Every other type, including 0 and 3,
    // goes to the update manager with the channel from UpdateChannelFor: 2 gives 2841 and 3 gives
    // 793.
    const int type = ReadUpdateType(context);
    if (type == 1)
        OpenLinkTarget(context, QStringLiteral("update"));
    else
        RunUpdateCheck(context, mainWindow, UpdateChannelFor(type));
}

void RunUpdateCheck(AppContext& context, QWidget* mainWindow, int channel)
{
    const KesInetApi& api = kesInet();
    // The registry is lent first, so the host callbacks are in place for Init and for every later
    // library call.
    LendRegistry(context);
    api.Init();
    // The key is relative to HKLM: "<RegBaseKey>\kes_inet", in ANSI. The byte array is kept so
    // that its constData pointer stays valid while the library uses it.
    const QByteArray key = platform::encodeAnsi(context.RegBaseKey + QStringLiteral("\\kes_inet"));
    const std::int32_t handle = api.UpdateManagerCreate();
    // A handle of 0 means creation failed. The failure is reported, and no other library call is
    // made.
    if (handle == 0) {
        context.dialogs->messageBox(mainWindow, QStringLiteral("UpdateManager : pObject is NIL"),
                                    context.AppTitle, platform::MsgIcon::Error);
        return;
    }
    api.UpdateManagerSetRegistryKey(handle, kHKEY_LOCAL_MACHINE, key.constData());
    api.UpdateManagerSetProduct(handle, kProductNumber.toLatin1().constData());
    // "3.20" is passed unchanged; "3.20 Beta" would be passed as "3.20".
    api.UpdateManagerSetProductVersion(
        handle, platform::encodeAnsi(UpdateManagerVersion(kProgramVersion)).constData());
    // The edition is read from the kes_inet subkey first, then from the base key. Whitespace alone
    // counts as blank, and when both are blank no edition is set at all.
    QString edition = ReadEdition(context, context.RegBaseKey + QStringLiteral("\\kes_inet"));
    if (edition.trimmed().isEmpty())
        edition = ReadEdition(context, context.RegBaseKey);
    if (!edition.trimmed().isEmpty())
        api.UpdateManagerSetProductEdition(handle, platform::encodeAnsi(edition).constData());
    api.UpdateManagerSetProductLang(handle,
                                    platform::encodeAnsi(LcidToLanguageCode(CurrentLanguageId)).constData());
    const std::int32_t result = api.UpdateManagerDoModalCheck(handle, mainWindow, channel);
    // Results 2 and 3 end the process at once through EndProgramNow. The return matters only when
    // EndProgramNow has been replaced and comes back, and the handle is then not destroyed. Every
    // other result destroys the handle.
    if (result == 2 || result == 3) {
        EndProgramNow();
        return;
    }
    api.UpdateManagerDestroy(handle);
}

void StartInfoChannels(AppContext& context, QWidget* parent, const QString& product, const QString& version,
                       std::uint32_t root, const QString& key)
{
    const KesInetApi& api = kesInet();
    LendRegistry(context);
    api.Init();
    // This handle is never destroyed here; the info-channel object stays for the whole run.
    const std::int32_t handle = api.InfoCheckCreate();
    if (handle == 0) {
        context.dialogs->messageBox(nullptr, QStringLiteral("NewsChannels : pObject is NIL!!!"),
                                    context.AppTitle, platform::MsgIcon::None);
        return;
    }
    api.InfoCheckSetProduct(handle, platform::encodeAnsi(product).constData());
    api.InfoCheckSetProductVersion(handle, platform::encodeAnsi(version).constData());
    // This call passes the numeric language identifier, while the update manager is given a
    // language code string.
    api.InfoCheckSetProductLangLCID(handle, CurrentLanguageId);
    api.InfoCheckSetParentWindow(handle, parent);
    api.InfoCheckSetRegistryKey(handle, root, platform::encodeAnsi(key).constData());
    // A result of -1 asks for a queued quit instead of the immediate exit used after an update.
    if (api.InfoCheckStartAllAuto(handle) == -1)
        RequestProgramEnd();
}

const KesInetApi& LibraryKesInet()
{
    // The aggregate is initialised by position, so the entries must follow the field order of
    // KesInetApi. It is built once, on the first call.
    static const KesInetApi api = {
        kinet_Init,
        kinet_InfoCheckCreate,
        kinet_InfoCheckSetProduct,
        kinet_InfoCheckSetProductVersion,
        kinet_InfoCheckSetProductLangLCID,
        kinet_InfoCheckSetParentWindow,
        kinet_InfoCheckSetRegistryKey,
        kinet_InfoCheckStartAllAuto,
        kinet_UpdateManagerCreate,
        kinet_UpdateManagerSetRegistryKey,
        kinet_UpdateManagerSetProduct,
        kinet_UpdateManagerSetProductVersion,
        kinet_UpdateManagerSetProductEdition,
        kinet_UpdateManagerSetProductLang,
        kinet_UpdateManagerDoModalCheck,
        kinet_UpdateManagerDestroy,
    };
    return api;
}

KesInetApi& kesInet()
{
    // A mutable copy is made on the first call. Tests can overwrite its entries, and every routine
    // here calls through it.
    static KesInetApi api = LibraryKesInet();
    return api;
}
