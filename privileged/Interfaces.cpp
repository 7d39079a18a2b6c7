/*
 * Reads and sets network interface MTUs with ioctl on a short-lived datagram socket. It learns a
 * link's MTU bounds from a single rtnetlink RTM_GETLINK request. Each public entry point checks
 * the name with isValidInterfaceName before the name reaches ifreq or if_nametoindex. Fd here is a
 * local, non-copyable owner that closes its descriptor when it goes out of scope.
 */
#include "Interfaces.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace privileged {

namespace {

class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool interfaceRequest(unsigned long request, const QByteArray& name, ifreq& req, int* errorNumber)
{
    if (!isValidInterfaceName(name)) {
        if (errorNumber)
            *errorNumber = EINVAL;
        return false;
    }
    // The name check ensures it has fewer than IFNAMSIZ bytes, so the name and its terminating NUL
    // fit in ifr_name.
    std::memcpy(req.ifr_name, name.constData(), size_t(name.size()));
    req.ifr_name[name.size()] = '\0';
    const Fd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || ::ioctl(socket.get(), request, &req) != 0) {
        // On failure, errorNumber gets EINVAL for a bad name, or else the errno left by socket or
        // ioctl.
        if (errorNumber)
            *errorNumber = errno;
        return false;
    }
    return true;
}

// IFLA_MIN_MTU and IFLA_MAX_MTU of one link; a driver without an upper bound reports 0.
void askKernelForLimits(unsigned index, MtuLimits& limits)
{
    // Any failure returns with limits as the caller passed them, which by default are 68 and
    // 65535.
    const Fd socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (socket.get() < 0)
        return;
    struct
    {
        nlmsghdr header;
        ifinfomsg info;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = 1;
    request.info.ifi_family = AF_UNSPEC;
    request.info.ifi_index = int(index);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(socket.get(), &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) < 0)
        return;
    alignas(nlmsghdr) char buffer[32768];
    // Only one recv is made, so the reply is read from a single datagram of up to 32768 bytes.
    const ssize_t length = ::recv(socket.get(), buffer, sizeof buffer, 0);
    if (length <= 0)
        return;
    int remaining = int(length);
    // Walks every message and the attributes of each RTM_NEWLINK. Only a 32-bit value from 1 to
    // INT_MAX overwrites a bound, so a reported maximum of 0 (no upper bound) keeps 65535.
    for (auto* msg = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(msg, remaining);
         msg = NLMSG_NEXT(msg, remaining)) {
        if (msg->nlmsg_type != RTM_NEWLINK)
            continue;
        auto* info = static_cast<ifinfomsg*>(NLMSG_DATA(msg));
        int attributesLength = int(IFLA_PAYLOAD(msg));
        for (rtattr* a = IFLA_RTA(info); RTA_OK(a, attributesLength); a = RTA_NEXT(a, attributesLength)) {
            if (RTA_PAYLOAD(a) < sizeof(quint32))
                continue;
            quint32 value = 0;
            std::memcpy(&value, RTA_DATA(a), sizeof value);
            if (a->rta_type == IFLA_MIN_MTU && value > 0 && value <= INT_MAX)
                limits.low = int(value);
            else if (a->rta_type == IFLA_MAX_MTU && value > 0 && value <= INT_MAX)
                limits.high = int(value);
        }
    }
}

} // namespace

bool isValidInterfaceName(const QByteArray& name)
{
    // For example, "eth0" passes, while "a:b", "a b" and any name of 16 bytes or more fail.
    if (name.isEmpty() || name.size() >= IFNAMSIZ || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '\0' || c == '/' || c == ':' || c == ' ' || (c >= '\t' && c <= '\r'))
            return false;
    return true;
}

bool interfaceExists(const QByteArray& name)
{
    return isValidInterfaceName(name) && ::if_nametoindex(name.constData()) != 0;
}

MtuLimits mtuLimits(const QByteArray& name)
{
    MtuLimits limits;
    if (!isValidInterfaceName(name))
        return limits;
    // if_nametoindex gives 0 for an unknown interface. The kernel is then not asked, and the
    // default bounds stand.
    if (const unsigned index = ::if_nametoindex(name.constData()))
        askKernelForLimits(index, limits);
    // A link without a bound of its own (loopback) may already stand above the usual one; its
    // own MTU stays one it may be given back.
    if (const std::optional<int> mtu = interfaceMtu(name); mtu && *mtu > limits.high)
        limits.high = *mtu;
    return limits;
}

std::optional<int> interfaceMtu(const QByteArray& name, int* errorNumber)
{
    ifreq req{};
    if (!interfaceRequest(SIOCGIFMTU, name, req, errorNumber))
        return std::nullopt;
    return req.ifr_mtu;
}

bool setInterfaceMtu(const QByteArray& name, int mtu, int* errorNumber)
{
    ifreq req{};
    req.ifr_mtu = mtu;
    return interfaceRequest(SIOCSIFMTU, name, req, errorNumber);
}

} // namespace privileged
