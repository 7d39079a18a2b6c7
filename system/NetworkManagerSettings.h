// Which service keeps an interface's settings across reconnects, and NetworkManager's connection
// profiles: an MTU set on a link NetworkManager manages only lasts when its profile says so too.
#pragma once

#include <QString>

#include <memory>
#include <optional>

// The profile NetworkManager uses for an interface.
struct ManagedConnection
{
    QString uuid;    // names the profile for good (its D-Bus path changes when NetworkManager restarts)
    QString id;      // the name the user knows
    QString setting; // where its MTU lives: "802-3-ethernet" or "802-11-wireless"
};

class NetworkManagerSettings
{
public:
    virtual ~NetworkManagerSettings() = default;

    // The active profile of the interface, else the first it could use; none when NetworkManager
    // does not run, does not manage the interface, or its profile kind has no MTU.
    virtual std::optional<ManagedConnection> managedConnection(const QString& interfaceName) = 0;
    // The profile's MTU; 0 means the link's own. None when the profile is not there.
    virtual std::optional<quint32> connectionMtu(const ManagedConnection& connection) = 0;
    // Saves the MTU in the profile (on disk, so it outlasts a restart). A refusal comes back in
    // the program's own words, naming the profile.
    virtual bool setConnectionMtu(const ManagedConnection& connection, quint32 mtu, QString* error) = 0;
};

// NetworkManager on the system bus.
std::unique_ptr<NetworkManagerSettings> makeNetworkManagerSettings();

// Whether systemd-networkd manages the interface: it keeps its state per interface index below
// `runRoot` (normally /run). Such a link takes the MTU of networkd's own files at a reconnect.
bool networkdManages(const QString& interfaceName, const QString& runRoot = QStringLiteral("/run"));

// A journal key for a profile setting and back: "<uuid>/<setting>.mtu".
QString profileMtuKey(const ManagedConnection& connection);
std::optional<ManagedConnection> connectionOfProfileMtuKey(const QString& key);
