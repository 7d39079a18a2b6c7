// Echo requests through an ICMP socket: the unprivileged datagram kind where the system's
// ping group range admits the user, a raw socket otherwise (root). Errors that routers send
// back (fragmentation needed, TTL expired, unreachable) arrive on the socket's error queue.
#include "IcmpEcho.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/errqueue.h>
#include <linux/icmp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr int kIcmpHeaderSize = 8;
constexpr int kWaitSliceMs = 10;

std::uint16_t internetChecksum(const std::uint8_t* data, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        sum += std::uint32_t(data[i]) << 8 | data[i + 1];
    if (length % 2)
        sum += std::uint32_t(data[length - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return std::uint16_t(~sum);
}

std::uint16_t readBigEndian16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

std::uint32_t statusFromErrno(int error)
{
    switch (error) {
    case EMSGSIZE:
        return ipstatus::PacketTooBig;
    case ENETUNREACH:
        return ipstatus::DestinationNetUnreachable;
    case EHOSTUNREACH:
        return ipstatus::DestinationHostUnreachable;
    case ENOBUFS:
    case ENOMEM:
        return ipstatus::NoResources;
    default:
        return ipstatus::GeneralFailure;
    }
}

// The ICMP helper's status for an ICMP error message about one of our requests.
std::uint32_t statusFromIcmpError(std::uint8_t type, std::uint8_t code)
{
    switch (type) {
    case ICMP_DEST_UNREACH:
        switch (code) {
        case ICMP_NET_UNREACH:
        case ICMP_NET_UNKNOWN:
        case ICMP_NET_ANO:
        case ICMP_NET_UNR_TOS:
            return ipstatus::DestinationNetUnreachable;
        case ICMP_PROT_UNREACH:
            return ipstatus::DestinationProtocolUnreachable;
        case ICMP_PORT_UNREACH:
            return ipstatus::DestinationPortUnreachable;
        case ICMP_FRAG_NEEDED:
            return ipstatus::PacketTooBig;
        case ICMP_SR_FAILED:
            return ipstatus::BadRoute;
        default:
            return ipstatus::DestinationHostUnreachable;
        }
    case ICMP_TIME_EXCEEDED:
        return code == ICMP_EXC_FRAGTIME ? ipstatus::TtlExpiredInReassembly : ipstatus::TtlExpiredInTransit;
    case ICMP_PARAMETERPROB:
        return ipstatus::ParameterProblem;
    case ICMP_SOURCE_QUENCH:
        return ipstatus::SourceQuench;
    default:
        return ipstatus::GeneralFailure;
    }
}

class LinuxIcmpEcho final : public IcmpEcho
{
public:
    LinuxIcmpEcho(int fd, bool raw) : m_fd(fd), m_raw(raw)
    {
        // Raw sockets see every echo reply of the machine; the identifier tells ours apart.
        static std::atomic<unsigned> counter{0};
        m_identifier = std::uint16_t((unsigned(getpid()) * 31u + counter++) & 0xffff);
    }

    ~LinuxIcmpEcho() override { ::close(m_fd); }

    EchoReply sendEcho(const Ipv4Address& target, std::uint8_t ttl, int payloadSize, int timeoutMs,
                       const std::function<void()>& whileWaiting) override
    {
        EchoReply reply;
        if (payloadSize < 0 || payloadSize > 65507) {
            reply.status = ipstatus::BadRequest;
            return reply;
        }
        // A packet with TTL 0 may not leave the machine at all.
        if (ttl == 0) {
            reply.status = ipstatus::TtlExpiredInTransit;
            return reply;
        }
        const int ttlValue = ttl;
        if (::setsockopt(m_fd, IPPROTO_IP, IP_TTL, &ttlValue, sizeof ttlValue) != 0) {
            reply.status = ipstatus::BadOption;
            return reply;
        }

        // Answers and errors that belong to earlier, given-up requests must not count for this one.
        discardPending();

        const std::uint16_t sequence = ++m_sequence;
        std::vector<std::uint8_t> packet(std::size_t(kIcmpHeaderSize + payloadSize), 0);
        packet[0] = ICMP_ECHO;
        packet[4] = std::uint8_t(m_identifier >> 8);
        packet[5] = std::uint8_t(m_identifier);
        packet[6] = std::uint8_t(sequence >> 8);
        packet[7] = std::uint8_t(sequence);
        if (m_raw) {
            const std::uint16_t checksum = internetChecksum(packet.data(), packet.size());
            packet[2] = std::uint8_t(checksum >> 8);
            packet[3] = std::uint8_t(checksum);
        }

        sockaddr_in to{};
        to.sin_family = AF_INET;
        std::memcpy(&to.sin_addr, target.data(), 4);

        const auto started = std::chrono::steady_clock::now();
        const auto deadline = started + std::chrono::milliseconds(std::max(0, timeoutMs));
        if (::sendto(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to) < 0) {
            reply.status = statusFromErrno(errno);
            return reply;
        }
        if (!m_raw) {
            // The kernel puts the socket's own identifier into datagram ICMP requests.
            sockaddr_in self{};
            socklen_t selfLength = sizeof self;
            if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&self), &selfLength) == 0)
                m_identifier = ntohs(self.sin_port);
        }

        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
                break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            pollfd pfd{m_fd, POLLIN, 0};
            const int ready = ::poll(&pfd, 1, int(std::min<long long>(left + 1, kWaitSliceMs)));
            if (ready > 0) {
                if ((pfd.revents & POLLERR) && readError(sequence, reply))
                    return reply;
                if ((pfd.revents & POLLIN) && readReply(target, sequence, started, reply))
                    return reply;
            }
            if (whileWaiting)
                whileWaiting();
        }
        reply.status = ipstatus::RequestTimedOut;
        return reply;
    }

private:
    void discardPending()
    {
        std::uint8_t buffer[2048];
        char control[512];
        for (;;) {
            iovec iov{buffer, sizeof buffer};
            msghdr msg{};
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            if (::recvmsg(m_fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
                break;
        }
        // A pending socket error fails one read and is gone; the bound only guards against a flood.
        for (int i = 0; i < 256; ++i) {
            if (::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT) < 0 &&
                (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
        }
        clearSocketError();
    }

    void clearSocketError()
    {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
    }

    // Reads the error queue; true when an entry reports on the request with this sequence.
    bool readError(std::uint16_t sequence, EchoReply& reply)
    {
        bool found = false;
        for (;;) {
            std::uint8_t data[2048];
            char control[512];
            iovec iov{data, sizeof data};
            msghdr msg{};
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t length = ::recvmsg(m_fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT);
            if (length < 0)
                break;
            if (found)
                continue;
            for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR)
                    continue;
                sock_extended_err error;
                std::memcpy(&error, CMSG_DATA(c), sizeof error);
                if (error.ee_origin == SO_EE_ORIGIN_ICMP) {
                    // The queued data is the echo request the error is about.
                    if (length < kIcmpHeaderSize || data[0] != ICMP_ECHO ||
                        readBigEndian16(data + 6) != sequence || readBigEndian16(data + 4) != m_identifier)
                        continue;
                    reply.status = statusFromIcmpError(error.ee_type, error.ee_code);
                    found = true;
                } else if (error.ee_origin == SO_EE_ORIGIN_LOCAL) {
                    // Local errors carry no copy of the request; the queue was emptied before
                    // sending, so this one is about the request in flight.
                    reply.status = statusFromErrno(int(error.ee_errno));
                    found = true;
                }
            }
        }
        clearSocketError();
        return found;
    }

    // Reads waiting packets; true when one is the echo reply to this request.
    bool readReply(const Ipv4Address& target, std::uint16_t sequence,
                   std::chrono::steady_clock::time_point started, EchoReply& reply)
    {
        for (;;) {
            std::uint8_t data[65536];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t length = ::recvfrom(m_fd, data, sizeof data, MSG_DONTWAIT,
                                              reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (length < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return false;
                continue; // a pending socket error; the error queue tells which request it concerns
            }
            const std::uint8_t* icmp = data;
            std::size_t icmpLength = std::size_t(length);
            if (m_raw) {
                if (icmpLength < 20)
                    continue;
                const std::size_t headerLength = std::size_t(data[0] & 0x0f) * 4;
                if (headerLength < 20 || headerLength > icmpLength)
                    continue;
                icmp += headerLength;
                icmpLength -= headerLength;
            }
            if (icmpLength < std::size_t(kIcmpHeaderSize) || icmp[0] != ICMP_ECHOREPLY || icmp[1] != 0)
                continue;
            if (std::memcmp(&from.sin_addr, target.data(), 4) != 0)
                continue;
            if (readBigEndian16(icmp + 4) != m_identifier || readBigEndian16(icmp + 6) != sequence)
                continue;
            const auto elapsed = std::chrono::steady_clock::now() - started;
            reply.status = ipstatus::Success;
            reply.roundTripMs =
                std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
            reply.dataSize = std::uint32_t(icmpLength - kIcmpHeaderSize);
            return true;
        }
    }

    int m_fd;
    bool m_raw;
    std::uint16_t m_identifier = 0;
    std::uint16_t m_sequence = 0;
};

bool configure(int fd, bool raw)
{
    // Don't fragment, and send at the full size even when an earlier report made the system
    // remember a smaller path MTU for the target: a remembered value lasts about ten minutes and
    // would decide the probe instead of the path. Reports from routers still arrive on the
    // error queue.
    const int pmtuDiscovery = IP_PMTUDISC_PROBE;
    const int on = 1;
    if (::setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &pmtuDiscovery, sizeof pmtuDiscovery) != 0)
        return false;
    if (::setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on) != 0)
        return false;
    if (raw) {
        // Errors come through the error queue; of the ICMP traffic itself only replies matter.
        icmp_filter filter{};
        filter.data = ~(1u << ICMP_ECHOREPLY);
        ::setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
    }
    return true;
}

} // namespace

std::unique_ptr<IcmpEcho> openIcmpEcho()
{
    for (const bool raw : {false, true}) {
        const int fd =
            ::socket(AF_INET, (raw ? SOCK_RAW : SOCK_DGRAM) | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP);
        if (fd < 0)
            continue;
        if (!configure(fd, raw)) {
            ::close(fd);
            continue;
        }
        return std::make_unique<LinuxIcmpEcho>(fd, raw);
    }
    return nullptr;
}

bool resolveHostIPv4(const QByteArray& hostName, Ipv4Address& address)
{
    if (hostName.isEmpty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (::getaddrinfo(hostName.constData(), nullptr, &hints, &result) != 0 || !result)
        return false;
    bool found = false;
    for (const addrinfo* entry = result; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            std::memcpy(address.data(), &in->sin_addr, 4);
            found = true;
            break;
        }
    }
    ::freeaddrinfo(result);
    return found;
}

namespace {

// What a lookup thread hands back. Shared, so that a caller who stopped waiting may go while the
// thread still sits in the C library.
struct PendingLookup
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool found = false;
    Ipv4Address address{};
};

} // namespace

LookupOutcome lookUpHostIPv4(const QByteArray& hostName, Ipv4Address& address,
                             const std::function<void()>& whileWaiting,
                             const std::function<bool()>& cancelled)
{
    auto pending = std::make_shared<PendingLookup>();
    try {
        // The thread keeps its own copy of the name and no reference to the caller.
        std::thread([pending, name = std::string(hostName.constData(), std::size_t(hostName.size()))] {
            Ipv4Address found{};
            const bool ok = resolveHostIPv4(QByteArray::fromStdString(name), found);
            {
                std::lock_guard lock(pending->mutex);
                pending->done = true;
                pending->found = ok;
                pending->address = found;
            }
            pending->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: look the name up here, as a blocking call would.
        return resolveHostIPv4(hostName, address) ? LookupOutcome::Found : LookupOutcome::NotFound;
    }

    for (;;) {
        {
            std::unique_lock lock(pending->mutex);
            if (pending->finished.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs),
                                           [&] { return pending->done; })) {
                if (!pending->found)
                    return LookupOutcome::NotFound;
                address = pending->address;
                return LookupOutcome::Found;
            }
        }
        if (whileWaiting)
            whileWaiting();
        if (cancelled && cancelled())
            return LookupOutcome::Cancelled;
    }
}

} // namespace platform
