/*
 * Reads and writes kernel parameters as files under /proc/sys, and queries or sets interface flags
 * and MTUs through ioctl calls on a short-lived socket. Interface names are text inside the
 * program and bytes for the kernel. interfaceNameText and interfaceNameBytes convert between the
 * two, and every interface request turns the text back into bytes, so names that are not UTF-8
 * still reach the right interface. Parameter names are checked before any path is built from them.
 */
#include "Kernel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

QString parameterPath(const QString& name)
{
    // Dots become slashes, so "net.ipv4.tcp_sack" gives "/proc/sys/net/ipv4/tcp_sack". The name
    // must have passed isKernelParameterName first.
    return QStringLiteral("/proc/sys/") + QString(name).replace(QLatin1Char('.'), QLatin1Char('/'));
}

bool isInterfaceName(const QByteArray& name)
{
    // IFNAMSIZ counts the closing NUL, so at most IFNAMSIZ - 1 bytes are accepted. That also keeps
    // the copy into ifr_name, and the NUL written after it, in bounds.
    if (name.isEmpty() || name.size() >= IFNAMSIZ || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '\0' || c == '/' || c == ':' || c == ' ' || (c >= '\t' && c <= '\r'))
            return false;
    return true;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// An interface request on a throw-away datagram socket: the socket only names the namespace.
bool interfaceRequest(unsigned long request, const QString& name, ifreq& req, QString* error)
{
    const QByteArray raw = interfaceNameBytes(name);
    if (!isInterfaceName(raw))
        return fail(error, QStringLiteral("invalid interface name"));
    std::memcpy(req.ifr_name, raw.constData(), size_t(raw.size()));
    req.ifr_name[raw.size()] = '\0';
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(error, QString::fromLocal8Bit(std::strerror(errno)));
    const int result = ::ioctl(fd, request, &req);
    // errno is saved before close, which may overwrite it.
    const int saved = errno;
    ::close(fd);
    if (result != 0)
        return fail(error, QString::fromLocal8Bit(std::strerror(saved)));
    return true;
}

// The length of a well-formed UTF-8 sequence at `p` (shortest form, no surrogate, at most
// U+10FFFF), or 0.
int utf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& code)
{
    const unsigned char c = *p;
    int length = 0;
    char32_t least = 0;
    if (c < 0x80) {
        code = c;
        return 1;
    }
    // Example: 0xC3 0xA9 gives length 2 and code 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at
    // least 0x80, so 2 is returned.
    if ((c & 0xe0) == 0xc0)
        length = 2, code = c & 0x1f, least = 0x80;
    else if ((c & 0xf0) == 0xe0)
        length = 3, code = c & 0x0f, least = 0x800;
    else if ((c & 0xf8) == 0xf0)
        length = 4, code = c & 0x07, least = 0x10000;
    else
        return 0;
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3f);
    }
    // Overlong forms fail here: 0xC0 0x80 decodes to 0, below the 0x80 that a two-byte sequence
    // needs.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

} // namespace

QString interfaceNameText(const QByteArray& bytes)
{
    QString text;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        char32_t code = 0;
        if (const int length = utf8Sequence(p, end, code)) {
            text += QString::fromUcs4(&code, 1);
            p += length;
        } else {
            // Bytes below 0x80 always decode, so every escaped character falls in U+DC80 to
            // U+DCFF, the range that interfaceNameBytes turns back into single bytes.
            text += QChar(char16_t(0xdc00 + *p));
            ++p;
        }
    }
    return text;
}

QByteArray interfaceNameBytes(const QString& text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character above U+FFFF and is encoded to UTF-8 as a whole.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            bytes += text.mid(i, 2).toUtf8();
            ++i;
        } else if (c.unicode() >= 0xdc80 && c.unicode() <= 0xdcff) {
            bytes += char(c.unicode() - 0xdc00);
        } else {
            bytes += QString(c).toUtf8();
        }
    }
    return bytes;
}

bool isKernelParameterName(const QString& name)
{
    // At least two components are required, so "net" alone is refused, as is any name with "..",
    // "/" or an empty component.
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
    // ExistingOnly makes a missing parameter fail instead of creating a file under /proc/sys.
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The value goes out as Latin-1 followed by one newline.
    const QByteArray bytes = value.toLatin1() + '\n';
    // flush is checked as well, because QFile may hold the bytes until then, and a value the
    // kernel refuses only fails once the bytes are actually written.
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
    // The array returned by if_nameindex ends with an entry whose index is 0.
    for (struct if_nameindex* i = names; i->if_index != 0 && i->if_name; ++i) {
        KernelInterface iface;
        iface.rawName = QByteArray(i->if_name);
        iface.name = interfaceNameText(iface.rawName);
        ifreq req{};
        // An interface whose flags cannot be read is kept; only a confirmed loopback is skipped.
        if (interfaceRequest(SIOCGIFFLAGS, iface.name, req, nullptr) && (req.ifr_flags & IFF_LOOPBACK))
            continue;
        // The name is the kernel's bytes, so the folder's path is made of bytes too.
        const QByteArray sys = "/sys/class/net/" + iface.rawName;
        iface.wireless = ::access(QByteArray(sys + "/wireless").constData(), F_OK) == 0 ||
                         ::access(QByteArray(sys + "/phy80211").constData(), F_OK) == 0;
        // ethernet is only examined for interfaces that are not wireless, so the two flags are
        // never both set.
        if (!iface.wireless) {
            const int fd = ::open(QByteArray(sys + "/type").constData(), O_RDONLY | O_CLOEXEC);
            char buffer[16] = {};
            // One byte less than the buffer is read, so the buffer stays NUL-terminated. The type
            // file holds the ARP hardware type, where 1 is Ethernet.
            const ssize_t n = fd >= 0 ? ::read(fd, buffer, sizeof buffer - 1) : -1;
            if (fd >= 0)
                ::close(fd);
            iface.ethernet = n > 0 && QByteArray(buffer, int(n)).trimmed() == "1";
        }
        // 0 stands for an MTU that the kernel would not report.
        iface.mtu = interfaceMtu(iface.name).value_or(0);
        list.append(iface);
    }
    ::if_freenameindex(names);
    return list;
}

std::optional<int> interfaceMtu(const QString& name)
{
    ifreq req{};
    if (!interfaceRequest(SIOCGIFMTU, name, req, nullptr))
        return std::nullopt;
    return req.ifr_mtu;
}

bool setInterfaceMtu(const QString& name, int mtu, QString* error)
{
    ifreq req{};
    // The new value is placed in the request before the call; a failure comes back as the system's
    // error text in error.
    req.ifr_mtu = mtu;
    return interfaceRequest(SIOCSIFMTU, name, req, error);
}

QString kernelDropInPath()
{
    return QStringLiteral("/etc/sysctl.d/90-linkpace.conf");
}

} // namespace platform
