// Where the System page's values live: the machine folder's registry, or the kernel of the
// computer the program runs on. The page, the overview and the automatic optimization see one
// interface; what a computer does not have is reported absent and shown disabled.
#pragma once

#include "NetworkManagerSettings.h"
#include "SystemSettings.h"

#include <memory>

struct AppContext;
class ChangeJournal;

enum class SystemFeature
{
    QosReservation,
    NetworkSearch,
    AdminShares
};

class SystemStore
{
public:
    virtual ~SystemStore() = default;

    virtual AdapterList adapters() = 0;
    virtual void readAdapterMtu(const AdapterList& adapters, int selectedEntry, SystemControls& controls) = 0;
    virtual void readSystemSettings(SystemControls& controls) = 0;
    // The applies raise tarn_REG::RegistryWriteError at the first refused write.
    virtual void applyAdapterMtu(const AdapterList& adapters, int selectedEntry,
                                 const SystemControls& controls) = 0;
    virtual void applySystemSettings(const SystemControls& controls) = 0;
    virtual void applyQosSetting(const SystemControls& controls) = 0;
    virtual void applyAdminShares(const SystemControls& controls) = 0;

    virtual bool has(SystemFeature feature) const = 0;
    // The largest TTL the target takes (the field's own limit on the emulated computer).
    virtual int ttlMaximum() const = 0;
    // Whether changes act at once (and a restart is not what makes them take effect).
    virtual bool changesAreLive() const = 0;
};

// The emulated Windows computer: the registry values, exactly as the page has always used them.
class RegistrySystemStore : public SystemStore
{
public:
    explicit RegistrySystemStore(const AppContext& context) : m_context(context) {}

    AdapterList adapters() override;
    void readAdapterMtu(const AdapterList& adapters, int selectedEntry, SystemControls& controls) override;
    void readSystemSettings(SystemControls& controls) override;
    void applyAdapterMtu(const AdapterList& adapters, int selectedEntry,
                         const SystemControls& controls) override;
    void applySystemSettings(const SystemControls& controls) override;
    void applyQosSetting(const SystemControls& controls) override;
    void applyAdminShares(const SystemControls& controls) override;
    bool has(SystemFeature) const override { return true; }
    int ttlMaximum() const override { return kTtlMax; }
    bool changesAreLive() const override { return false; }

private:
    const AppContext& m_context;
};

// Kernel parameters that stand for the page's values on Linux.
namespace kernel_param {
inline const QString DefaultTtl = QStringLiteral("net.ipv4.ip_default_ttl");
inline const QString WindowScaling = QStringLiteral("net.ipv4.tcp_window_scaling");
inline const QString Timestamps = QStringLiteral("net.ipv4.tcp_timestamps");
inline const QString Sack = QStringLiteral("net.ipv4.tcp_sack");
inline const QString NoPmtuDiscovery = QStringLiteral("net.ipv4.ip_no_pmtu_disc");
inline const QString MtuProbing = QStringLiteral("net.ipv4.tcp_mtu_probing");
inline const QString ReceiveMemory = QStringLiteral("net.ipv4.tcp_rmem");
} // namespace kernel_param

// This computer: live kernel parameters (kept for the next start in one drop-in file the
// program owns) and the interfaces' MTUs. Every read and write goes through the journal, so a
// preview sees its own changes and every change is backed up. An apply is made all or none:
// every value is checked first, and when the system refuses one anyway, what the open session
// already made through this store is put back.
class KernelSystemStore : public SystemStore
{
public:
    // `sysctlRoot` stands for "/" where the sysctl configuration is read (a test's own folders).
    KernelSystemStore(ChangeJournal& journal, QString dropInPath, QString sysctlRoot = QStringLiteral("/"));

    AdapterList adapters() override;
    void readAdapterMtu(const AdapterList& adapters, int selectedEntry, SystemControls& controls) override;
    void readSystemSettings(SystemControls& controls) override;
    void applyAdapterMtu(const AdapterList& adapters, int selectedEntry,
                         const SystemControls& controls) override;
    void applySystemSettings(const SystemControls& controls) override;
    void applyQosSetting(const SystemControls&) override {}
    void applyAdminShares(const SystemControls&) override {}
    bool has(SystemFeature) const override { return false; }
    int ttlMaximum() const override { return kKernelTtlMax; }
    bool changesAreLive() const override { return true; }

    static constexpr int kKernelTtlMax = 255;

    // The value a "let the system decide" choice stands for: what the system's own
    // configuration sets at start (any file but the program's drop-in), else what this computer
    // had before the program first changed it, else what it has now (the program never changed
    // it), else the kernel's default.
    QString systemValue(const QString& parameter) const;
    int systemMtu(const QString& interfaceName) const;
    // The drop-in file's new text: a line for each parameter that differs from the system's own
    // value, and every line the program did not write kept as it stands. Empty: no file.
    QByteArray dropInText() const;

    // The services that keep an interface's settings across reconnects; an MTU goes into the
    // NetworkManager profile of the interface too. `runRoot` stands for /run (networkd's state).
    void setNetworkServices(std::unique_ptr<NetworkManagerSettings> networkManager,
                            QString runRoot = QStringLiteral("/run"));

private:
    // What was there before the store changed it, to put back.
    struct Prior
    {
        QList<std::pair<QString, std::optional<QString>>> parameters;
        QList<std::pair<QString, int>> mtus;
        bool hasFile = false;
        std::optional<QByteArray> file;
        bool isEmpty() const { return parameters.isEmpty() && mtus.isEmpty() && !hasFile; }
        void add(const Prior& other);
    };

    void flushSystemChanges();
    [[noreturn]] void abandon(const QString& text);
    bool putBack(const Prior& prior, QString* error);
    void noteLaterFiles();
    QString shownDropIn() const;
    qint64 number(const QString& parameter, qint64 fallback) const;
    void set(const QString& parameter, const QString& value);
    void setMtu(const QString& name, int mtu);
    void writeDropIn(const QByteArray& text);
    void keepMtus(const QStringList& names, const SystemControls& controls);

    ChangeJournal& m_journal;
    QString m_dropInPath;
    QString m_sysctlRoot;
    quint64 m_session = 0; // the session of m_made
    Prior m_made;          // made (flushed) in that session
    Prior m_pending;       // set since the last flush
    std::unique_ptr<NetworkManagerSettings> m_networkManager;
    QString m_runRoot = QStringLiteral("/run");
};
