#include "MtuMeasurement.h"

#include "AnsiText.h"
#include "Messages.h"
#include "TextHelpers.h"

#include <algorithm>

bool ResolveHostIPv4(const QByteArray& hostName, platform::Ipv4Address& address)
{
    return platform::resolveHostIPv4(hostName, address);
}

std::uint32_t SendProbe(platform::IcmpEcho& icmp, const platform::Ipv4Address& target, int ttl,
                        int payloadSize, MtuLog& log, const std::function<void()>& whileWaiting)
{
    log.AddLine(
        ReplaceAllText(msg::MESSAGE_MESSUNG_PINGING, QStringLiteral("%1"), QString::number(payloadSize)));

    const auto reply = icmp.sendEcho(target, std::uint8_t(unsigned(ttl) & 0xff), payloadSize,
                                     kMtuProbeTimeoutMs, whileWaiting);

    QString result;
    switch (reply.status) {
    case platform::ipstatus::Success:
        result = ReplaceAllText(msg::MESSAGE_MESSUNG_PINGREPLY, QStringLiteral("%1"),
                                QString::number(reply.roundTripMs));
        result = ReplaceAllText(result, QStringLiteral("%2"), QString::number(reply.dataSize));
        break;
    case platform::ipstatus::PacketTooBig:
        result = msg::MESSAGE_MESSUNG_PINGFAILED;
        break;
    case platform::ipstatus::RequestTimedOut:
        result = msg::MESSAGE_MESSUNG_PINGTIMEOUT;
        break;
    default:
        result = ReplaceAllText(msg::MESSAGE_MESSUNG_PINGERRORCODE, QStringLiteral("%1"),
                                QString::number(reply.status));
        break;
    }
    log.AppendToLastLine(result);
    return reply.status;
}

MtuSearchResult RunMtuStepSearch(const MtuProber& probe, const std::function<void(int ms)>& pause,
                                 const std::function<bool()>& stopRequested)
{
    int low = kMtuMinPayload;
    int high = kMtuMaxPayload;
    int best = kMtuMinPayload;
    int step = 750;
    int last = 0;

    for (;;) {
        int candidate = high - step;
        if (candidate < kMtuMinPayload) {
            // The step grows after every too-big answer and would reach below the smallest
            // payload on paths under 778 bytes. Halve the distance to 40 instead: everything
            // from 40 up has its chance, and no size outside 40..1500 is ever sent.
            step = std::max(1, (high - kMtuMinPayload) / 2);
            candidate = high - step;
        }

        if (candidate == last) {
            low = high = best = candidate;
        } else {
            last = candidate;
            bool stoppedWhileRetrying = false;
            for (;;) {
                const std::uint32_t status = probe(candidate);
                if (status == platform::ipstatus::Success) {
                    best = candidate;
                    low = candidate;
                    step -= step / 2;
                    break;
                }
                if (status == platform::ipstatus::PacketTooBig) {
                    high = candidate;
                    step += step / 2;
                    break;
                }
                pause(kMtuPauseMs);
                if (stopRequested()) {
                    stoppedWhileRetrying = true;
                    break;
                }
            }
            if (stoppedWhileRetrying)
                return {true, best};
        }

        pause(kMtuPauseMs);
        if (stopRequested())
            return {true, best};
        if (low == high)
            return {false, best};
    }
}

namespace {

QString dottedAddress(const platform::Ipv4Address& address)
{
    return QStringLiteral("%1.%2.%3.%4").arg(address[0]).arg(address[1]).arg(address[2]).arg(address[3]);
}

} // namespace

void MeasureMtu(const MtuMeasurementHooks& hooks)
{
    MtuLog& log = *hooks.log;
    hooks.clearStopRequest();
    log.Clear();

    std::unique_ptr<platform::IcmpEcho> icmp = hooks.openIcmp();
    if (!icmp) {
        log.AddLine(QStringLiteral("*** ERROR: Handle failed!!!"));
        return;
    }

    hooks.setMeasuring(true);
    hooks.processEvents();

    const QString server = hooks.server();
    log.AddLine(msg::MESSAGE_MESSUNG_PINGRESOLVING + QLatin1Char(' ') + server);
    platform::Ipv4Address address{};
    if (!hooks.resolve(platform::encodeAnsi(server), address)) {
        log.AddLine(msg::MESSAGE_MESSUNG_PINGRESOLVEFAILED);
    } else {
        log.AddLine(QStringLiteral("IP = ") + dottedAddress(address));

        const auto probe = [&](int payloadSize) {
            return SendProbe(*icmp, address, hooks.ttl(), payloadSize, log, hooks.processEvents);
        };

        if (probe(kMtuMinPayload) != platform::ipstatus::Success) {
            log.AddLine(msg::MESSAGE_MESSUNG_PING40FAILED);
        } else {
            const MtuSearchResult result = RunMtuStepSearch(probe, hooks.pause, hooks.stopRequested);
            if (result.stopped || hooks.stopRequested()) {
                log.AddLine(msg::MESSAGE_MESSUNG_PINGABORTED);
            } else {
                log.AddLine(msg::MESSAGE_MESSUNG_PINGALLDONE);
                if (result.best > kMtuMinPayload) {
                    log.AddLine(ReplaceAllText(msg::MESSAGE_MESSUNG_PINGDONE1, QStringLiteral("%1"),
                                               QString::number(result.best)));
                    log.AddLine(ReplaceAllText(msg::MESSAGE_MESSUNG_PINGDONE2, QStringLiteral("%1"),
                                               QString::number(result.best + kMtuHeaderBytes)));
                }
            }
        }
    }

    icmp.reset();
    hooks.setMeasuring(false);
    hooks.processEvents();
}
