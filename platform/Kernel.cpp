#include "Kernel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

QString parameterPath(const QString& name)
{
    return QStringLiteral("/proc/sys/") + QString(name).replace(QLatin1Char('.'), QLatin1Char('/'));
}

bool isInterfaceName(const QString& name)
{
    if (name.isEmpty() || name.size() >= IFNAMSIZ || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == QLatin1Char('/') || c == QLatin1Char(':'))
            return false;
    return true;
}

// An interface request on a throw-away datagram socket: the socket only names the namespace.
bool interfaceRequest(unsigned long request, const QString& name, ifreq& req, QString* error)
{
    if (!isInterfaceName(name)) {
        if (error)
            *error = QStringLiteral("invalid interface name");
        return false;
    }
    std::memset(&req, 0, sizeof req);
    const QByteArray raw = name.toLocal8Bit();
    std::memcpy(req.ifr_name, raw.constData(), size_t(raw.size()));
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int result = ::ioctl(fd, request, &req);
    const int saved = errno;
    ::close(fd);
    if (result != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(saved));
        return false;
    }
    return true;
}

} // namespace

bool isKernelParameterName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)+$"));
    return pattern.match(name).hasMatch();
}

std::optional<QString> readKernelParameter(const QString& name)
{
    if (!isKernelParameterName(name))
        return std::nullopt;
    QFile file(parameterPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Several numbers come tab-separated; they are kept with single blanks.
    const QString text = QString::fromLatin1(file.readAll()).simplified();
    return text;
}

bool writeKernelParameter(const QString& name, const QString& value, QString* error)
{
    if (!isKernelParameterName(name) || value.contains(QLatin1Char('\n'))) {
        if (error)
            *error = QStringLiteral("invalid parameter");
        return false;
    }
    QFile file(parameterPath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = value.toLatin1() + '\n';
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QList<KernelInterface> listKernelInterfaces()
{
    QList<KernelInterface> list;
    struct if_nameindex* names = ::if_nameindex();
    if (!names)
        return list;
    for (struct if_nameindex* i = names; i->if_index != 0 && i->if_name; ++i) {
        KernelInterface iface;
        iface.name = QString::fromLocal8Bit(i->if_name);
        ifreq req;
        if (interfaceRequest(SIOCGIFFLAGS, iface.name, req, nullptr) && (req.ifr_flags & IFF_LOOPBACK))
            continue;
        const QString sys = QStringLiteral("/sys/class/net/") + iface.name;
        iface.wireless = QFileInfo::exists(sys + QStringLiteral("/wireless")) ||
                         QFileInfo::exists(sys + QStringLiteral("/phy80211"));
        QFile type(sys + QStringLiteral("/type"));
        iface.ethernet = !iface.wireless && type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "1";
        iface.mtu = interfaceMtu(iface.name).value_or(0);
        list.append(iface);
    }
    ::if_freenameindex(names);
    return list;
}

std::optional<int> interfaceMtu(const QString& name)
{
    ifreq req;
    if (!interfaceRequest(SIOCGIFMTU, name, req, nullptr))
        return std::nullopt;
    return req.ifr_mtu;
}

bool setInterfaceMtu(const QString& name, int mtu, QString* error)
{
    ifreq req;
    if (!isInterfaceName(name)) {
        if (error)
            *error = QStringLiteral("invalid interface name");
        return false;
    }
    std::memset(&req, 0, sizeof req);
    const QByteArray raw = name.toLocal8Bit();
    std::memcpy(req.ifr_name, raw.constData(), size_t(raw.size()));
    req.ifr_mtu = mtu;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int result = ::ioctl(fd, SIOCSIFMTU, &req);
    const int saved = errno;
    ::close(fd);
    if (result != 0 && error)
        *error = QString::fromLocal8Bit(std::strerror(saved));
    return result == 0;
}

QString kernelDropInPath()
{
    return QStringLiteral("/etc/sysctl.d/90-linkpace.conf");
}

} // namespace platform
