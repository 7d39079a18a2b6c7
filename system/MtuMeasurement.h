// The MTU measurement: echo requests that must not be fragmented, narrowed by a step search
// to the largest payload that reaches the server, every probe logged as one line.
#pragma once

#include "IcmpEcho.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The measurement's log: one line per step, a probe's result appended to its own line.
class MtuLog
{
public:
    virtual ~MtuLog() = default;
    virtual void Clear() = 0;
    virtual void AddLine(const QString& line) = 0;
    virtual void AppendToLastLine(const QString& text) = 0; // joined with one blank
};

constexpr int kMtuMinPayload = 40;
constexpr int kMtuMaxPayload = 1500;
constexpr int kMtuHeaderBytes = 28; // IP and ICMP headers on top of the payload
constexpr int kMtuProbeTimeoutMs = 4000;
constexpr int kMtuPauseMs = 100;
// The payload of the largest IPv4 packet: the bound of the search above 1500 bytes.
constexpr int kMtuLargestPayload = 65535 - kMtuHeaderBytes;
// Tries of the 40-byte probe that may time out before the connection is given up.
constexpr int kMtuFirstProbeTries = 3;
// Time-outs of one search size after which a size known to pass is tried once more, to tell a
// path that swallows the larger size from a server that fell silent. Once the path has been
// seen to swallow a size, a single time-out is enough to ask.
constexpr int kMtuSilentTries = 4;

bool ResolveHostIPv4(const QByteArray& hostName, platform::Ipv4Address& address);

enum class MtuLookup
{
    Found,
    NotFound,
    Stopped
};

// Looks the server up while the window stays usable: whileWaiting runs while the name server is
// waited for, and the wait ends when stopRequested answers true.
MtuLookup LookUpServer(const QByteArray& hostName, platform::Ipv4Address& address,
                       const std::function<void()>& whileWaiting, const std::function<bool()>& stopRequested);

using MtuResolver = std::function<MtuLookup(const QByteArray& hostName, platform::Ipv4Address& address,
                                            const std::function<void()>& whileWaiting,
                                            const std::function<bool()>& stopRequested)>;

// One echo request of payloadSize bytes with don't-fragment and the TTL's low byte, logged
// as one line; answers the ICMP status. retryOnTimeout tells whether a time-out is followed by
// another try, which its log line says.
std::uint32_t SendProbe(platform::IcmpEcho& icmp, const platform::Ipv4Address& target, int ttl,
                        int payloadSize, MtuLog& log, const std::function<void()>& whileWaiting = {},
                        bool retryOnTimeout = true);

// Sends one probe of a payload size and answers its status.
using MtuProber = std::function<std::uint32_t(int payloadSize, bool retryOnTimeout)>;

struct MtuSearchResult
{
    bool stopped = false;
    // A larger size went unanswered while a smaller one still passed: the path drops what is
    // too big without a report (ICMP "fragmentation needed" filtered on the way). The search
    // took such sizes as too big and went on, so best is exact all the same.
    bool silentAbove = false;
    int best = kMtuMinPayload; // the largest payload that passed
    int smallestSilent = 0;    // the smallest payload that vanished, when silentAbove
};

// The step search between 40 and 1500 bytes; when every size below 1500 passes, 1500 itself is
// probed and, when it passes too, the largest payload above it is searched by halving. A size
// the path swallows without a report counts as too big. pause
// waits the given milliseconds while the window handles its events; stopRequested is looked at
// after every probe and pause.
MtuSearchResult RunMtuStepSearch(const MtuProber& probe, const std::function<void(int ms)>& pause,
                                 const std::function<bool()>& stopRequested);

// What the measurement needs of its page, and the services it probes through.
struct MtuMeasurementHooks
{
    MtuLog* log = nullptr;
    std::function<std::unique_ptr<platform::IcmpEcho>()> openIcmp = platform::openIcmpEcho;
    MtuResolver resolve = LookUpServer;
    std::function<QString()> server;        // the server field's text
    std::function<int()> ttl;               // the TTL field's current value
    std::function<void(bool)> setMeasuring; // "MTU messen" off and "Messung anhalten" on, or back
    std::function<void()> processEvents;    // let the window handle what is pending
    std::function<void(int ms)> pause;      // wait while the window stays usable
    std::function<bool()> stopRequested;    // the stop flag
    std::function<void()> clearStopRequest; // clears the stop flag
};

// The whole measurement behind "MTU messen". It writes nothing but the log.
void MeasureMtu(const MtuMeasurementHooks& hooks);
