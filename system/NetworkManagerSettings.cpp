/*
 * Decides whether systemd-networkd manages an interface by reading its per-index state file, and
 * turns a NetworkManager profile's MTU setting into a journal key and back. networkdManages maps
 * the name to a kernel index and then to the file below runRoot. The two key functions are
 * inverses for the two setting kinds the parser accepts.
 */
#include "NetworkManagerSettings.h"

#include <QByteArray>
#include <QFile>

#include <net/if.h>

bool networkdManages(const QString& interfaceName, const QString& runRoot)
{
    const QByteArray name = interfaceName.toLocal8Bit();
    // if_nametoindex takes a name shorter than IF_NAMESIZE, which counts its terminator, so an
    // empty or over-long name is not looked up.
    if (name.isEmpty() || name.size() >= IF_NAMESIZE)
        return false;
    // 0 means the kernel knows no such interface.
    const unsigned index = ::if_nametoindex(name.constData());
    if (index == 0)
        return false;
    // networkd writes the file for every link it sees; one it leaves to others says so.
    QFile state(runRoot + QStringLiteral("/systemd/netif/links/") + QString::number(index));
    if (!state.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = state.read(64 * 1024).split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith("ADMIN_STATE="))
            continue;
        const QByteArray value = line.mid(int(qstrlen("ADMIN_STATE="))).trimmed();
        // The first ADMIN_STATE line decides; an empty value counts as unmanaged.
        return !value.isEmpty() && value != "unmanaged";
    }
    // A state file without ADMIN_STATE counts as not managed.
    return false;
}

QString profileMtuKey(const ManagedConnection& connection)
{
    // uuid "abc" and setting "802-3-ethernet" give "abc/802-3-ethernet.mtu".
    return connection.uuid + QLatin1Char('/') + connection.setting + QStringLiteral(".mtu");
}

std::optional<ManagedConnection> connectionOfProfileMtuKey(const QString& key)
{
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    // A slash at position 0 means an empty uuid, and -1 means there is no slash.
    if (slash <= 0 || !key.endsWith(QStringLiteral(".mtu")))
        return std::nullopt;
    ManagedConnection connection;
    connection.uuid = key.left(slash);
    // "abc/802-11-wireless.mtu" splits at its first slash into uuid "abc" and setting
    // "802-11-wireless"; the id stays empty.
    connection.setting = key.mid(slash + 1).chopped(4);
    if (connection.setting != QLatin1String("802-3-ethernet") &&
        connection.setting != QLatin1String("802-11-wireless"))
        return std::nullopt;
    return connection;
}
