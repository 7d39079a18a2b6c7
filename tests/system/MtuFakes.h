// Stand-ins for the network in MTU measurement tests: an ICMP handle that answers like a
// path of a chosen MTU (or by a script), and a log that keeps its lines.
#pragma once

#include "MtuMeasurement.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct FakeProbeRecord
{
    std::vector<int> sizes;
    std::vector<int> ttls;
    int handlesOpened = 0;
    int handlesClosed = 0;
};

class FakeIcmpEcho final : public platform::IcmpEcho
{
public:
    using Answer = std::function<platform::EchoReply(int size, int ttl, int probeIndex)>;

    FakeIcmpEcho(std::shared_ptr<FakeProbeRecord> record, Answer answer)
        : m_record(std::move(record)), m_answer(std::move(answer))
    {
        ++m_record->handlesOpened;
    }
    ~FakeIcmpEcho() override { ++m_record->handlesClosed; }

    platform::EchoReply sendEcho(const platform::Ipv4Address&, std::uint8_t ttl, int payloadSize, int,
                                 const std::function<void()>& whileWaiting) override
    {
        const int index = int(m_record->sizes.size());
        m_record->sizes.push_back(payloadSize);
        m_record->ttls.push_back(ttl);
        if (whileWaiting)
            whileWaiting();
        return m_answer(payloadSize, ttl, index);
    }

private:
    std::shared_ptr<FakeProbeRecord> m_record;
    Answer m_answer;
};

inline platform::EchoReply fakeReply(std::uint32_t status, int size = 0)
{
    platform::EchoReply reply;
    reply.status = status;
    reply.roundTripMs = status == platform::ipstatus::Success ? 23 : 0;
    reply.dataSize = status == platform::ipstatus::Success ? std::uint32_t(size) : 0;
    return reply;
}

// A path on which every payload up to pathMtu - 28 passes and larger ones need fragmenting.
inline FakeIcmpEcho::Answer pathWithMtu(int pathMtu)
{
    return [pathMtu](int size, int, int) {
        return size + 28 <= pathMtu ? fakeReply(platform::ipstatus::Success, size)
                                    : fakeReply(platform::ipstatus::PacketTooBig);
    };
}

class RecordingLog final : public MtuLog
{
public:
    void Clear() override { lines.clear(); }
    void AddLine(const QString& line) override { lines.append(line); }
    void AppendToLastLine(const QString& text) override { lines.last() += QLatin1Char(' ') + text; }

    QStringList lines;
};
