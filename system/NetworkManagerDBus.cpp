// NetworkManager reached on the system bus. NetworkManager asks polkit itself whether the user
// may change a profile, so this runs in the user's own process.
#include "Messages.h"
#include "NetworkManagerSettings.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QMap>
#include <QVariantMap>

namespace {

using ConnectionSettings = QMap<QString, QVariantMap>;

// Bus name, object paths and interface names of NetworkManager's D-Bus API; the manager's own
// interface name equals the service name, which is why kService also serves as the interface in
// GetDeviceByIpIface.
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kConnectionInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Flag for Update2 that stores the changed profile on disk rather than only in memory.
constexpr quint32 kUpdateToDisk = 0x1;
// A call the user may be asked to allow: polkit's question waits for an answer.
constexpr int kCallTimeoutMs = 120000;

// Implements NetworkManagerSettings with blocking calls on the system bus; a failed or empty reply
// becomes nullopt, false or an empty value instead of an exception.
class DBusNetworkManagerSettings : public NetworkManagerSettings
{
public:
    DBusNetworkManagerSettings() : m_bus(QDBusConnection::systemBus())
    {
        // The a{sv} and a{sa{sv}} types are registered so that GetSettings replies can be cast
        // with qdbus_cast and the edited map can be sent back in Update2 and Update.
        qDBusRegisterMetaType<QVariantMap>();
        qDBusRegisterMetaType<ConnectionSettings>();
    }

    std::optional<ManagedConnection> managedConnection(const QString& interfaceName) override
    {
        if (!m_bus.isConnected())
            return std::nullopt;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kService,
                                                           QStringLiteral("GetDeviceByIpIface"));
        call << interfaceName;
        const QDBusReply<QDBusObjectPath> device = m_bus.call(call);
        // An unknown interface gets an error reply and NetworkManager answers "/" when it has no
        // device; both give nullopt.
        if (!device.isValid() || device.value().path() == QLatin1String("/"))
            return std::nullopt;
        const QString devicePath = device.value().path();
        // An unmanaged device, or a failed Get that yields an invalid variant, reads as false, so
        // only devices that NetworkManager controls are offered.
        if (!property(devicePath, kDeviceInterface, QStringLiteral("Managed")).toBool())
            return std::nullopt;

        // The active connection's profile goes first so that it wins; the available connections
        // follow and may repeat it, which only costs another GetSettings call.
        QStringList candidates;
        const QString active = property(devicePath, kDeviceInterface, QStringLiteral("ActiveConnection"))
                                   .value<QDBusObjectPath>()
                                   .path();
        if (!active.isEmpty() && active != QLatin1String("/")) {
            const QString profile = property(active, kActiveInterface, QStringLiteral("Connection"))
                                        .value<QDBusObjectPath>()
                                        .path();
            if (!profile.isEmpty() && profile != QLatin1String("/"))
                candidates << profile;
        }
        const QVariant available =
            property(devicePath, kDeviceInterface, QStringLiteral("AvailableConnections"));
        for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(available))
            candidates << path.path();

        // The first readable profile of a wired or wireless Ethernet type is returned; its type
        // string also names the settings section that holds "mtu", for example "802-3-ethernet".
        for (const QString& path : std::as_const(candidates)) {
            const std::optional<ConnectionSettings> settings = settingsOf(path);
            if (!settings)
                continue;
            const QVariantMap connection = settings->value(QStringLiteral("connection"));
            const QString type = connection.value(QStringLiteral("type")).toString();
            if (type != QLatin1String("802-3-ethernet") && type != QLatin1String("802-11-wireless"))
                continue;
            return ManagedConnection{connection.value(QStringLiteral("uuid")).toString(),
                                     connection.value(QStringLiteral("id")).toString(), type};
        }
        return std::nullopt;
    }

    std::optional<quint32> connectionMtu(const ManagedConnection& connection) override
    {
        // The profile is looked up again by uuid on each call, so an empty uuid, a missing bus or
        // an unknown profile all give nullopt.
        const QString path = pathOf(connection.uuid);
        if (path.isEmpty())
            return std::nullopt;
        const std::optional<ConnectionSettings> settings = settingsOf(path);
        if (!settings)
            return std::nullopt;
        // A missing section or a missing "mtu" key converts to 0.
        return settings->value(connection.setting).value(QStringLiteral("mtu")).toUInt();
    }

    bool setConnectionMtu(const ManagedConnection& connection, quint32 mtu, QString* error) override
    {
        // Stores the reason only when the caller passed an error pointer; the result is always
        // false.
        const auto fail = [&](const QString& reason) {
            if (error)
                *error = reason;
            return false;
        };
        const QString path = pathOf(connection.uuid);
        std::optional<ConnectionSettings> settings = path.isEmpty() ? std::nullopt : settingsOf(path);
        if (!settings)
            return fail(msg::MESSAGE_SYSTEM_REASON_NETWORKMANAGER);
        // An update replaces the whole profile, so everything else goes back as it came; values
        // of nested kinds are sent again with the signature they were read with. Secrets are
        // not part of what is read, and NetworkManager keeps the ones it has.
        (*settings)[connection.setting].insert(QStringLiteral("mtu"), QVariant::fromValue(mtu));

        QDBusMessage update =
            QDBusMessage::createMethodCall(kService, path, kConnectionInterface, QStringLiteral("Update2"));
        // Update2 takes the settings, the flags and an empty argument map; the long timeout lets a
        // polkit prompt be answered before the call gives up.
        update << QVariant::fromValue(*settings) << kUpdateToDisk << QVariantMap();
        QDBusMessage reply = m_bus.call(update, QDBus::Block, kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage &&
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
            // NetworkManager before 1.12 saves every update to disk.
            QDBusMessage older = QDBusMessage::createMethodCall(kService, path, kConnectionInterface,
                                                                QStringLiteral("Update"));
            older << QVariant::fromValue(*settings);
            reply = m_bus.call(older, QDBus::Block, kCallTimeoutMs);
        }
        // Any reply that is not an error, from either Update2 or Update, counts as success.
        if (reply.type() != QDBusMessage::ErrorMessage)
            return true;
        const QString name = reply.errorName();
        // Refusals ending in ".PermissionDenied" and the bus's own AccessDenied both map to the
        // denied message; every other error maps to the generic NetworkManager message.
        if (name.endsWith(QLatin1String(".PermissionDenied")) ||
            name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
            return fail(msg::MESSAGE_SYSTEM_REASON_DENIED);
        return fail(msg::MESSAGE_SYSTEM_REASON_NETWORKMANAGER);
    }

private:
    // Reads one property through Properties.Get and unwraps the QDBusVariant; a failed call gives
    // an invalid QVariant, which callers see as false, an empty path or an empty list.
    QVariant property(const QString& path, const QString& interface, const QString& name)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Get"));
        call << interface << name;
        const QDBusReply<QDBusVariant> reply = m_bus.call(call);
        return reply.isValid() ? reply.value().variant() : QVariant();
    }

    QString pathOf(const QString& uuid)
    {
        // An empty uuid or a missing bus gives an empty path without any call; an error reply,
        // such as one for an unknown uuid, gives an empty path as well.
        if (uuid.isEmpty() || !m_bus.isConnected())
            return {};
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kSettingsPath, kSettingsInterface,
                                                           QStringLiteral("GetConnectionByUuid"));
        call << uuid;
        const QDBusReply<QDBusObjectPath> reply = m_bus.call(call);
        return reply.isValid() ? reply.value().path() : QString();
    }

    std::optional<ConnectionSettings> settingsOf(const QString& path)
    {
        const QDBusMessage reply = m_bus.call(QDBusMessage::createMethodCall(
            kService, path, kConnectionInterface, QStringLiteral("GetSettings")));
        // An error reply, or a reply without arguments, gives nullopt instead of a cast of
        // nothing.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        return qdbus_cast<ConnectionSettings>(reply.arguments().first());
    }

    QDBusConnection m_bus;
};

} // namespace

// Each instance opens its own system bus connection in its constructor; if the bus is unavailable,
// lookups answer nullopt and updates fail with the NetworkManager reason.
std::unique_ptr<NetworkManagerSettings> makeNetworkManagerSettings()
{
    return std::make_unique<DBusNetworkManagerSettings>();
}
