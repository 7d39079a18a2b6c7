// ICMP echo requests that must not be fragmented, and IPv4 name resolution: what the MTU
// measurement needs of the network stack. Status numbers follow the ICMP helper's IP_STATUS.
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Four address bytes in network order, as the sockets library hands them out.
using Ipv4Address = std::array<std::uint8_t, 4>;

namespace ipstatus {
constexpr std::uint32_t Success = 0;
constexpr std::uint32_t BufferTooSmall = 11001;
constexpr std::uint32_t DestinationNetUnreachable = 11002;
constexpr std::uint32_t DestinationHostUnreachable = 11003;
constexpr std::uint32_t DestinationProtocolUnreachable = 11004;
constexpr std::uint32_t DestinationPortUnreachable = 11005;
constexpr std::uint32_t NoResources = 11006;
constexpr std::uint32_t BadOption = 11007;
constexpr std::uint32_t HardwareError = 11008;
constexpr std::uint32_t PacketTooBig = 11009;
constexpr std::uint32_t RequestTimedOut = 11010;
constexpr std::uint32_t BadRequest = 11011;
constexpr std::uint32_t BadRoute = 11012;
constexpr std::uint32_t TtlExpiredInTransit = 11013;
constexpr std::uint32_t TtlExpiredInReassembly = 11014;
constexpr std::uint32_t ParameterProblem = 11015;
constexpr std::uint32_t SourceQuench = 11016;
constexpr std::uint32_t OptionTooBig = 11017;
constexpr std::uint32_t BadDestination = 11018;
constexpr std::uint32_t GeneralFailure = 11050;
} // namespace ipstatus

struct EchoReply
{
    std::uint32_t status = ipstatus::GeneralFailure;
    std::uint32_t roundTripMs = 0; // only meaningful with status Success
    std::uint32_t dataSize = 0;    // payload bytes of the reply
};

// One open ICMP handle. Requests carry the don't-fragment flag, so a packet larger than the
// path allows comes back as PacketTooBig instead of being split on the way. Every request goes
// out at its full size whatever path MTU the system remembers for the target: only the local
// link and the routers' reports on this very request decide, so a path that has become wider
// since an earlier measurement is measured as it is now.
class IcmpEcho
{
public:
    virtual ~IcmpEcho() = default;

    // Sends one echo request with payloadSize zero bytes and the given TTL and waits at most
    // timeoutMs for its answer. whileWaiting, when given, runs every few milliseconds during the
    // wait so that a window can keep handling its events.
    virtual EchoReply sendEcho(const Ipv4Address& target, std::uint8_t ttl, int payloadSize, int timeoutMs,
                               const std::function<void()>& whileWaiting = {}) = 0;
};

// Opens an ICMP handle, or answers null when the system grants this process no ICMP socket.
std::unique_ptr<IcmpEcho> openIcmpEcho();

// The first IPv4 address of a host name or dotted address; false when it cannot be resolved.
bool resolveHostIPv4(const QByteArray& hostName, Ipv4Address& address);

enum class LookupOutcome
{
    Found,
    NotFound,
    Cancelled
};

// resolveHostIPv4 on a thread of its own, so that the caller stays responsive while a silent
// name server is waited for: whileWaiting runs every few milliseconds until the answer is there,
// and the wait ends as soon as cancelled answers true. The C library's lookup cannot be
// interrupted; one given up goes on in the background and its answer is dropped.
LookupOutcome lookUpHostIPv4(const QByteArray& hostName, Ipv4Address& address,
                             const std::function<void()>& whileWaiting,
                             const std::function<bool()>& cancelled);

} // namespace platform
