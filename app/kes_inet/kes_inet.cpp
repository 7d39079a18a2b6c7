// The library's two services. Neither reaches the network: the information channels only
// record that the program started (the program's users get news from the maker's pages
// instead), and the update manager tells the user where new versions are found. Both keep
// their state under the registry key the program gives them.
#include "kes_inet.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <mutex>
#include <string>

namespace {

// Collected by the setters and only written out by kinet_InfoCheckStartAllAuto. The parent is held
// in a QPointer, which reads null once that widget is destroyed.
struct InfoCheck
{
    std::string product, version, key;
    int32_t lcid = 0;
    uint32_t root = 0;
    QPointer<QWidget> parent;
};

// Filled by the setters; kinet_UpdateManagerDoModalCheck writes it to the registry and shows it in
// its dialog.
struct UpdateManager
{
    std::string product, version, edition, language, key;
    uint32_t root = 0;
};

// lock guards the registry copy, the handle counter and insertions into and erasures from the
// maps. One counter serves both maps, so the first InfoCheck gets 1 and a following UpdateManager
// gets 2. Without a host registry every read and write is skipped.
struct State
{
    std::mutex lock;
    kinet_HostRegistry registry{};
    bool haveRegistry = false;
    int32_t nextHandle = 1;
    std::map<int32_t, InfoCheck> infoChecks;
    std::map<int32_t, UpdateManager> updateManagers;
};

// A function-local static is built on first use, and C++ makes that first construction
// thread-safe.
State& state()
{
    static State s;
    return s;
}

// A null C string is stored as an empty string.
std::string text(const char* value)
{
    return value ? std::string(value) : std::string();
}

// Does nothing without a host registry, without the host's writeString, or while the key is still
// empty because it was never set.
void writeString(uint32_t root, const std::string& key, const char* name, const std::string& value)
{
    State& s = state();
    if (s.haveRegistry && s.registry.writeString && !key.empty())
        s.registry.writeString(s.registry.context, root, key.c_str(), name, value.c_str());
}

void writeInteger(uint32_t root, const std::string& key, const char* name, int32_t value)
{
    State& s = state();
    if (s.haveRegistry && s.registry.writeInteger && !key.empty())
        s.registry.writeInteger(s.registry.context, root, key.c_str(), name, value);
}

// value starts at fallback, and a host answer of 0 returns fallback too. A missing "Starts"
// therefore reads 0 and is written back as 1.
int32_t readInteger(uint32_t root, const std::string& key, const char* name, int32_t fallback)
{
    State& s = state();
    int32_t value = fallback;
    if (s.haveRegistry && s.registry.readInteger && !key.empty() &&
        s.registry.readInteger(s.registry.context, root, key.c_str(), name, &value))
        return value;
    return fallback;
}

// UTC in ISO 8601 form, for example "YYYY-MM-DDTHH:MM:SSZ".
std::string now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

// The pointer into a std::map stays valid when other entries come and go, but not once its own
// entry is erased.
template <typename T> T* find(std::map<int32_t, T>& objects, int32_t handle)
{
    const auto it = objects.find(handle);
    return it == objects.end() ? nullptr : &it->second;
}

// Texts are ANSI per the header, so they are decoded with the local 8-bit codec.
QString fromAnsi(const std::string& value)
{
    return QString::fromLocal8Bit(value.c_str());
}

} // namespace

extern "C" {

// The struct is copied, so the caller's struct need not outlive the call, but its context and
// functions must. A null pointer switches registry access off.
void kinet_SetHostRegistry(const kinet_HostRegistry* registry)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    s.haveRegistry = registry != nullptr;
    s.registry = registry ? *registry : kinet_HostRegistry{};
}

// Needs no setup and answers 1.
int32_t kinet_Init(void)
{
    return 1;
}

int32_t kinet_InfoCheckCreate(void)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    const int32_t handle = s.nextHandle++;
    s.infoChecks.emplace(handle, InfoCheck{});
    return handle;
}

// Like every setter: an unknown handle gives 0 and changes nothing, a known one gives 1.
int32_t kinet_InfoCheckSetProduct(int32_t handle, const char* product)
{
    InfoCheck* check = find(state().infoChecks, handle);
    if (!check)
        return 0;
    check->product = text(product);
    return 1;
}

int32_t kinet_InfoCheckSetProductVersion(int32_t handle, const char* version)
{
    InfoCheck* check = find(state().infoChecks, handle);
    if (!check)
        return 0;
    check->version = text(version);
    return 1;
}

int32_t kinet_InfoCheckSetProductLangLCID(int32_t handle, int32_t lcid)
{
    InfoCheck* check = find(state().infoChecks, handle);
    if (!check)
        return 0;
    check->lcid = lcid;
    return 1;
}

// The pointer is taken to be a QWidget or null.
int32_t kinet_InfoCheckSetParentWindow(int32_t handle, void* window)
{
    InfoCheck* check = find(state().infoChecks, handle);
    if (!check)
        return 0;
    check->parent = static_cast<QWidget*>(window);
    return 1;
}

int32_t kinet_InfoCheckSetRegistryKey(int32_t handle, uint32_t root, const char* key)
{
    InfoCheck* check = find(state().infoChecks, handle);
    if (!check)
        return 0;
    check->root = root;
    check->key = text(key);
    return 1;
}

// Each start raises "Starts" by one over the stored value and stamps "LastStart". The result is 0,
// not the -1 that asks the program to end, so the program carries on.
int32_t kinet_InfoCheckStartAllAuto(int32_t handle)
{
    InfoCheck* check = find(state().infoChecks, handle);
    if (!check)
        return 0;
    // What the channels would be asked for, kept where the program and its support can see it.
    writeString(check->root, check->key, "Product", check->product);
    writeString(check->root, check->key, "ProductVersion", check->version);
    writeInteger(check->root, check->key, "ProductLangLCID", check->lcid);
    writeString(check->root, check->key, "LastStart", now());
    writeInteger(check->root, check->key, "Starts", readInteger(check->root, check->key, "Starts", 0) + 1);
    return 0;
}

int32_t kinet_UpdateManagerCreate(void)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    const int32_t handle = s.nextHandle++;
    s.updateManagers.emplace(handle, UpdateManager{});
    return handle;
}

int32_t kinet_UpdateManagerSetRegistryKey(int32_t handle, uint32_t root, const char* key)
{
    UpdateManager* manager = find(state().updateManagers, handle);
    if (!manager)
        return 0;
    manager->root = root;
    manager->key = text(key);
    return 1;
}

int32_t kinet_UpdateManagerSetProduct(int32_t handle, const char* product)
{
    UpdateManager* manager = find(state().updateManagers, handle);
    if (!manager)
        return 0;
    manager->product = text(product);
    return 1;
}

int32_t kinet_UpdateManagerSetProductVersion(int32_t handle, const char* version)
{
    UpdateManager* manager = find(state().updateManagers, handle);
    if (!manager)
        return 0;
    manager->version = text(version);
    return 1;
}

int32_t kinet_UpdateManagerSetProductEdition(int32_t handle, const char* edition)
{
    UpdateManager* manager = find(state().updateManagers, handle);
    if (!manager)
        return 0;
    manager->edition = text(edition);
    return 1;
}

int32_t kinet_UpdateManagerSetProductLang(int32_t handle, const char* language)
{
    UpdateManager* manager = find(state().updateManagers, handle);
    if (!manager)
        return 0;
    manager->language = text(language);
    return 1;
}

// Records what it was given, then shows a modal dialog that blocks until it is closed. A known
// handle always gives KINET_UPDATE_CLOSED; an unknown one gives 0.
int32_t kinet_UpdateManagerDoModalCheck(int32_t handle, void* parentWindow, int32_t channel)
{
    UpdateManager* manager = find(state().updateManagers, handle);
    if (!manager)
        return 0;
    writeString(manager->root, manager->key, "Product", manager->product);
    writeString(manager->root, manager->key, "ProductVersion", manager->version);
    writeString(manager->root, manager->key, "ProductEdition", manager->edition);
    writeString(manager->root, manager->key, "ProductLang", manager->language);
    writeInteger(manager->root, manager->key, "Channel", channel);
    writeString(manager->root, manager->key, "LastCheck", now());

    // Only exactly "de" selects German; "DE" or "de-DE" gets English.
    const bool german = manager->language == "de";
    const QString version = fromAnsi(manager->version);
    // The leading space joins the two: version "2.1" and edition "Pro" show as "2.1 Pro". An empty
    // edition adds nothing.
    const QString edition =
        manager->edition.empty() ? QString() : QLatin1Char(' ') + fromAnsi(manager->edition);
    // The layout, label and buttons are children of this stack dialog and go with it on return.
    QDialog dialog(static_cast<QWidget*>(parentWindow));
    dialog.setObjectName(QStringLiteral("kinet_UpdateDialog"));
    dialog.setWindowTitle(german ? QStringLiteral("Programm-Update") : QStringLiteral("Program update"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(&dialog);
    label->setObjectName(QStringLiteral("kinet_UpdateText"));
    label->setWordWrap(true);
    // The edition comes from the registry: shown as written, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(
        german ? QStringLiteral("Installierte Version: %1%2\n\nDiese Ausgabe sucht nicht selbst im "
                                "Internet nach Updates. Neue Versionen finden Sie auf der Homepage "
                                "des Herstellers (Menü \"Internet\").")
                     .arg(version, edition)
               : QStringLiteral("Installed version: %1%2\n\nThis edition does not search the internet "
                                "for updates itself. New versions are on the maker's homepage "
                                "(menu \"Internet\").")
                     .arg(version, edition));
    label->setMinimumWidth(360);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    // Only accepted is connected; Escape or the close button reject, and both end exec.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
    return KINET_UPDATE_CLOSED;
}

// Answers 1 when an entry was erased and 0 for an unknown handle.
int32_t kinet_UpdateManagerDestroy(int32_t handle)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.updateManagers.erase(handle) ? 1 : 0;
}

} // extern "C"
