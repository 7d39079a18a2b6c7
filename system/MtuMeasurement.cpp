#include "MtuMeasurement.h"

#include "AnsiText.h"
#include "Messages.h"
#include "TextHelpers.h"

#include <algorithm>

bool ResolveHostIPv4(const QByteArray& hostName, platform::Ipv4Address& address)
{
    return platform::resolveHostIPv4(hostName, address);
}

MtuLookup LookUpServer(const QByteArray& hostName, platform::Ipv4Address& address,
                       const std::function<void()>& whileWaiting, const std::function<bool()>& stopRequested)
{
    switch (platform::lookUpHostIPv4(hostName, address, whileWaiting, stopRequested)) {
    case platform::LookupOutcome::Found:
        return MtuLookup::Found;
    case platform::LookupOutcome::Cancelled:
        return MtuLookup::Stopped;
    case platform::LookupOutcome::NotFound:
        break;
    }
    return MtuLookup::NotFound;
}

std::uint32_t SendProbe(platform::IcmpEcho& icmp, const platform::Ipv4Address& target, int ttl,
                        int payloadSize, MtuLog& log, const std::function<void()>& whileWaiting,
                        bool retryOnTimeout)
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
        result = retryOnTimeout ? msg::MESSAGE_MESSUNG_PINGTIMEOUT : msg::MESSAGE_MESSUNG_PINGTIMEOUTFINAL;
        break;
    default:
        result = ReplaceAllText(msg::MESSAGE_MESSUNG_PINGERRORCODE, QStringLiteral("%1"),
                                QString::number(reply.status));
        break;
    }
    log.AppendToLastLine(result);
    return reply.status;
}

namespace {

enum class Verdict
{
    Passes,
    TooBig,
    Stopped,
    Silent // unanswered while a size known to pass still answers: too big for the path
};

struct Search
{
    const MtuProber& probe;
    const std::function<void(int ms)>& pause;
    const std::function<bool()>& stopRequested;
    int smallestSilent = 0; // 0 until a size vanished on the way

    // Probes one size until the path decides it; anything else is tried again every 100 ms.
    // Silence alone cannot tell a server that fell silent from a path that drops packets too
    // big for it without a report (a router that filters ICMP "fragmentation needed"): after
    // a few time-outs a size known to pass is tried once more, and when that one answers, the
    // larger size is taken to vanish on the way. Once the path is known to do that, a single
    // time-out is enough to ask; should the size known to pass go unanswered as well, the
    // server may have fallen silent altogether and the patient rhythm returns.
    Verdict decide(int size, int knownToPass)
    {
        int triesBeforeCheck = smallestSilent ? 1 : kMtuSilentTries;
        int timeouts = 0;
        for (;;) {
            const bool checkFollows = timeouts + 1 == triesBeforeCheck;
            const std::uint32_t status = probe(size, !checkFollows);
            if (status == platform::ipstatus::Success)
                return Verdict::Passes;
            if (status == platform::ipstatus::PacketTooBig)
                return Verdict::TooBig;
            if (!waitForNext())
                return Verdict::Stopped;
            if (status != platform::ipstatus::RequestTimedOut || ++timeouts < triesBeforeCheck)
                continue;
            if (probe(knownToPass, true) == platform::ipstatus::Success) {
                if (!smallestSilent || size < smallestSilent)
                    smallestSilent = size;
                return Verdict::Silent;
            }
            if (!waitForNext())
                return Verdict::Stopped;
            timeouts = 0;
            triesBeforeCheck = kMtuSilentTries;
        }
    }

    // Above 1500 bytes: the largest payload that passes, by halving the range between the
    // largest known to pass and the first size no IPv4 packet can carry. Sizes beyond the
    // local link are refused at once, so the first, very large halves cost nothing.
    MtuSearchResult above(int passed)
    {
        int low = passed;
        int high = kMtuLargestPayload + 1;
        while (high - low > 1) {
            const int candidate = low + (high - low) / 2;
            const Verdict verdict = decide(candidate, low);
            if (verdict == Verdict::Stopped)
                return result(true, low);
            if (verdict == Verdict::Passes)
                low = candidate;
            else
                high = candidate;
            if (!waitForNext())
                return result(true, low);
        }
        return result(false, low);
    }

    MtuSearchResult result(bool stopped, int best) const
    {
        return {stopped, smallestSilent != 0, best, smallestSilent};
    }

    // The pause between two probes; false when the user stopped meanwhile.
    bool waitForNext() const
    {
        pause(kMtuPauseMs);
        return !stopRequested();
    }
};

} // namespace

MtuSearchResult RunMtuStepSearch(const MtuProber& probe, const std::function<void(int ms)>& pause,
                                 const std::function<bool()>& stopRequested)
{
    Search search{probe, pause, stopRequested};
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
            const Verdict verdict = search.decide(candidate, best);
            if (verdict == Verdict::Stopped)
                return search.result(true, best);
            if (verdict == Verdict::Passes) {
                best = candidate;
                low = candidate;
                step -= step / 2;
            } else {
                high = candidate;
                step += step / 2;
            }
        }

        if (!search.waitForNext())
            return search.result(true, best);
        if (low == high)
            break;
    }

    // The search takes 1500 bytes as too big without sending them. When everything below
    // passed, the path may well carry more (jumbo frames): 1500 itself decides.
    if (best != kMtuMaxPayload - 1)
        return search.result(false, best);
    const Verdict verdict = search.decide(kMtuMaxPayload, best);
    if (verdict == Verdict::Stopped)
        return search.result(true, best);
    if (verdict != Verdict::Passes)
        return search.result(false, best);
    if (!search.waitForNext())
        return search.result(true, kMtuMaxPayload);
    return search.above(kMtuMaxPayload);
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
    const MtuLookup lookup =
        hooks.resolve(platform::encodeAnsi(server), address, hooks.processEvents, hooks.stopRequested);
    if (lookup == MtuLookup::Stopped) {
        log.AddLine(msg::MESSAGE_MESSUNG_PINGABORTED);
    } else if (lookup == MtuLookup::NotFound) {
        log.AddLine(msg::MESSAGE_MESSUNG_PINGRESOLVEFAILED);
    } else {
        log.AddLine(QStringLiteral("IP = ") + dottedAddress(address));

        const auto probe = [&](int payloadSize, bool retryOnTimeout) {
            return SendProbe(*icmp, address, hooks.ttl(), payloadSize, log, hooks.processEvents,
                             retryOnTimeout);
        };

        // A lost request or reply says nothing about the path: the smallest probe is tried a
        // few times before the connection is given up. Definite answers (TTL expired,
        // unreachable) end it at once.
        std::uint32_t first = platform::ipstatus::GeneralFailure;
        bool stopped = false;
        for (int tries = 1;; ++tries) {
            const bool lastTry = tries == kMtuFirstProbeTries;
            first = probe(kMtuMinPayload, !lastTry);
            if (first != platform::ipstatus::RequestTimedOut || lastTry)
                break;
            hooks.pause(kMtuPauseMs);
            if (hooks.stopRequested()) {
                stopped = true;
                break;
            }
        }

        if (stopped) {
            log.AddLine(msg::MESSAGE_MESSUNG_PINGABORTED);
        } else if (first != platform::ipstatus::Success) {
            log.AddLine(msg::MESSAGE_MESSUNG_PING40FAILED);
        } else {
            const MtuSearchResult result = RunMtuStepSearch(probe, hooks.pause, hooks.stopRequested);
            if (result.stopped || hooks.stopRequested()) {
                log.AddLine(msg::MESSAGE_MESSUNG_PINGABORTED);
            } else {
                log.AddLine(msg::MESSAGE_MESSUNG_PINGALLDONE);
                // The note comes first: the result lines below it are exact all the same.
                if (result.silentAbove) {
                    log.AddLine(ReplaceAllText(msg::MESSAGE_MESSUNG_PINGSILENTABOVE, QStringLiteral("%1"),
                                               QString::number(result.smallestSilent)));
                }
                if (result.best > kMtuMinPayload) {
                    log.AddLine(ReplaceAllText(msg::MESSAGE_MESSUNG_PINGDONE1, QStringLiteral("%1"),
                                               QString::number(result.best)));
                    log.AddLine(ReplaceAllText(msg::MESSAGE_MESSUNG_PINGDONE2, QStringLiteral("%1"),
                                               QString::number(result.best + kMtuHeaderBytes)));
                }
                if (result.best + kMtuHeaderBytes > kMtuMaxPayload)
                    log.AddLine(msg::MESSAGE_MESSUNG_PINGJUMBO);
            }
        }
    }

    icmp.reset();
    hooks.setMeasuring(false);
    hooks.processEvents();
}
