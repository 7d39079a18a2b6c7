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

bool ResolveHostIPv4(const QByteArray& hostName, platform::Ipv4Address& address);

// One echo request of payloadSize bytes with don't-fragment and the TTL's low byte, logged
// as one line; answers the ICMP status.
std::uint32_t SendProbe(platform::IcmpEcho& icmp, const platform::Ipv4Address& target, int ttl,
                        int payloadSize, MtuLog& log, const std::function<void()>& whileWaiting = {});

// Sends one probe of a payload size and answers its status.
using MtuProber = std::function<std::uint32_t(int payloadSize)>;

struct MtuSearchResult
{
    bool stopped = false;
    int best = kMtuMinPayload; // the largest payload that passed
};

// The step search between 40 and 1500 bytes. pause waits the given milliseconds while the
// window handles its events; stopRequested is looked at after every probe and pause.
MtuSearchResult RunMtuStepSearch(const MtuProber& probe, const std::function<void(int ms)>& pause,
                                 const std::function<bool()>& stopRequested);

// What the measurement needs of its page, and the services it probes through.
struct MtuMeasurementHooks
{
    MtuLog* log = nullptr;
    std::function<std::unique_ptr<platform::IcmpEcho>()> openIcmp = platform::openIcmpEcho;
    std::function<bool(const QByteArray&, platform::Ipv4Address&)> resolve = ResolveHostIPv4;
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
