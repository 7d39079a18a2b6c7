// The measurement over the real network stack: a host, a router and a far host in network
// namespaces made here, joined by veth pairs, with a smaller MTU on the far side of the
// router. Only benchmarking addresses (198.18.0.0/15) are used and nothing can leave the
// namespaces. Needs root; skipped otherwise.
#include "Messages.h"
#include "MtuFakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>

namespace {

const platform::Ipv4Address kFarHost = {198, 18, 2, 2};
const QString kFarHostText = QStringLiteral("198.18.2.2");

QString ipTool()
{
    QString path = QStandardPaths::findExecutable(QStringLiteral("ip"));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QStringLiteral("ip"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

QString netnsDir()
{
    return QDir(QStringLiteral("/run/netns")).exists() ? QStringLiteral("/run/netns")
                                                       : QStringLiteral("/var/run/netns");
}

// Why the namespace tests cannot run here, or empty when they can.
QString namespaceSkipReason()
{
    if (::geteuid() != 0)
        return QStringLiteral("MTU network tests need root to create network namespaces; skipped.");
    if (ipTool().isEmpty())
        return QStringLiteral("MTU network tests need iproute2 ('ip'); skipped.");
    return {};
}

bool runIp(const QStringList& args, QString* error = nullptr)
{
    QProcess process;
    process.setProgram(ipTool());
    process.setArguments(args);
    process.start();
    const bool ok = process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    if (!ok && error)
        *error = QStringLiteral("ip %1: %2")
                     .arg(args.join(QLatin1Char(' ')),
                          QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return ok;
}

// Moves the calling thread into a named network namespace until destroyed. Sockets made
// meanwhile belong to that namespace.
class EnterNetns
{
public:
    explicit EnterNetns(const QString& name)
    {
        m_original = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int target =
            ::open(QFile::encodeName(netnsDir() + QLatin1Char('/') + name).constData(), O_RDONLY | O_CLOEXEC);
        m_entered = m_original >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
        if (target >= 0)
            ::close(target);
    }
    ~EnterNetns()
    {
        if (m_entered)
            ::setns(m_original, CLONE_NEWNET);
        if (m_original >= 0)
            ::close(m_original);
    }
    bool entered() const { return m_entered; }

private:
    int m_original = -1;
    bool m_entered = false;
};

// /proc/sys/net shows the namespace of the thread that opens it.
bool writeSysctl(const QString& netns, const QString& name, const QByteArray& value)
{
    EnterNetns in(netns);
    if (!in.entered())
        return false;
    QFile file(QStringLiteral("/proc/sys/net/") + name);
    return file.open(QIODevice::WriteOnly) && file.write(value + '\n') > 0;
}

// Namespaces left behind by test processes that died before cleaning up.
void removeStaleNamespaces()
{
    static const QRegularExpression pattern(QStringLiteral("^lpmtu-(\\d+)-"));
    const QStringList names = QDir(netnsDir()).entryList(QDir::Files | QDir::System);
    for (const QString& name : names) {
        const auto match = pattern.match(name);
        if (match.hasMatch() && !QFile::exists(QStringLiteral("/proc/") + match.captured(1)))
            runIp({QStringLiteral("netns"), QStringLiteral("del"), name});
    }
}

// host 198.18.1.2 -- 198.18.1.1 router 198.18.2.1 -- 198.18.2.2 far host; the second link
// has the path MTU, the first 1500.
class NetnsPath
{
public:
    explicit NetnsPath(int pathMtu)
    {
        static int counter = 0;
        removeStaleNamespaces();
        const QString prefix = QStringLiteral("lpmtu-%1-%2-").arg(::getpid()).arg(++counter);
        host = prefix + QLatin1Char('h');
        router = prefix + QLatin1Char('r');
        far = prefix + QLatin1Char('f');
        const QString mtu = QString::number(pathMtu);
        const QList<QStringList> steps = {
            {"netns", "add", host},
            {"netns", "add", router},
            {"netns", "add", far},
            {"-n", host, "link", "add", "eth0", "type", "veth", "peer", "name", "up0", "netns", router},
            {"-n", router, "link", "add", "down0", "type", "veth", "peer", "name", "eth0", "netns", far},
            {"-n", router, "link", "set", "down0", "mtu", mtu},
            {"-n", far, "link", "set", "eth0", "mtu", mtu},
            {"-n", host, "addr", "add", "198.18.1.2/24", "dev", "eth0"},
            {"-n", router, "addr", "add", "198.18.1.1/24", "dev", "up0"},
            {"-n", router, "addr", "add", "198.18.2.1/24", "dev", "down0"},
            {"-n", far, "addr", "add", "198.18.2.2/24", "dev", "eth0"},
            {"-n", host, "link", "set", "lo", "up"},
            {"-n", router, "link", "set", "lo", "up"},
            {"-n", far, "link", "set", "lo", "up"},
            {"-n", host, "link", "set", "eth0", "up"},
            {"-n", router, "link", "set", "up0", "up"},
            {"-n", router, "link", "set", "down0", "up"},
            {"-n", far, "link", "set", "eth0", "up"},
            {"-n", host, "route", "add", "198.18.2.0/24", "via", "198.18.1.1"},
            {"-n", far, "route", "add", "198.18.1.0/24", "via", "198.18.2.1"},
        };
        for (const QStringList& step : steps) {
            if (!runIp(step, &error))
                return;
        }
        if (!writeSysctl(router, QStringLiteral("ipv4/ip_forward"), "1")) {
            error = QStringLiteral("cannot enable forwarding in the router namespace");
            return;
        }
        ready = true;
    }

    ~NetnsPath()
    {
        for (const QString& name : {far, router, host})
            runIp({QStringLiteral("netns"), QStringLiteral("del"), name});
    }

    bool ready = false;
    QString error;
    QString host;
    QString router;
    QString far;
};

bool canOpenDatagramIcmpSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

struct RealMeasurement
{
    RecordingLog log;
    QString server = kFarHostText;
    int ttl = 48;
    bool stopFlag = false;
    std::function<void()> onPause;

    void run()
    {
        MtuMeasurementHooks hooks;
        hooks.log = &log;
        hooks.server = [this] { return server; };
        hooks.ttl = [this] { return ttl; };
        hooks.setMeasuring = [](bool) {};
        hooks.processEvents = [] {};
        hooks.pause = [this](int ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            if (onPause)
                onPause();
        };
        hooks.stopRequested = [this] { return stopFlag; };
        hooks.clearStopRequest = [this] { stopFlag = false; };
        MeasureMtu(hooks);
    }

    // Payload sizes of the probe lines, in order.
    std::vector<int> probeSizes() const
    {
        static const QRegularExpression probe(QStringLiteral("^Ping senden mit (\\d+) Bytes\\.\\.\\. "));
        std::vector<int> sizes;
        for (const QString& line : log.lines) {
            const auto match = probe.match(line);
            if (match.hasMatch())
                sizes.push_back(match.captured(1).toInt());
        }
        return sizes;
    }
};

class MtuNetwork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString reason = namespaceSkipReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }
};

const QString kFail40 = QStringLiteral("FEHLER: Ping mit 40 Bytes (Minimum) fehlgeschlagen. TTL-Wert ist "
                                       "vielleicht zu niedrig oder Online-Verbindung nicht vorhanden.");

} // namespace

TEST_F(MtuNetwork, MeasuresThePathMtuBehindARouter)
{
    static const QRegularExpression probeLine(QStringLiteral("^Ping senden mit (\\d+) Bytes\\.\\.\\. (.*)$"));
    static const QRegularExpression replyText(QStringLiteral("^Latenz: \\d+ ms ; Antwort: (\\d+) Bytes$"));
    for (const int pathMtu : {1500, 1400, 1280, 576}) {
        // The kernel's unprivileged datagram socket where the ping group range admits us,
        // the raw socket otherwise.
        for (const bool datagram : {false, true}) {
            SCOPED_TRACE(testing::Message() << "path MTU " << pathMtu << (datagram ? ", datagram" : ", raw"));
            NetnsPath path(pathMtu);
            ASSERT_TRUE(path.ready) << path.error.toStdString();
            if (datagram) {
                ASSERT_TRUE(writeSysctl(path.host, QStringLiteral("ipv4/ping_group_range"), "0 2147483647"));
            }
            EnterNetns in(path.host);
            ASSERT_TRUE(in.entered());
            ASSERT_EQ(canOpenDatagramIcmpSocket(), datagram);

            RealMeasurement m;
            m.run();
            const QStringList& lines = m.log.lines;
            ASSERT_GE(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(lines[0], QStringLiteral("IP ermitteln 198.18.2.2"));
            EXPECT_EQ(lines[1], QStringLiteral("IP = 198.18.2.2"));
            const int largest = pathMtu - 28;
            for (int i = 2; i < lines.size() - 3; ++i) {
                const auto match = probeLine.match(lines[i]);
                ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
                const int size = match.captured(1).toInt();
                EXPECT_GE(size, 40);
                EXPECT_LE(size, 1500);
                if (size <= largest) {
                    const auto reply = replyText.match(match.captured(2));
                    ASSERT_TRUE(reply.hasMatch()) << lines[i].toStdString();
                    EXPECT_EQ(reply.captured(1).toInt(), size);
                } else {
                    EXPECT_EQ(match.captured(2), QStringLiteral("Fehlschlag -> Paket fragmentiert"));
                }
            }
            EXPECT_EQ(
                lines.mid(lines.size() - 3),
                (QStringList{QStringLiteral("Test abgeschlossen."),
                             QStringLiteral("Grösste nicht fragmentierte Paketgrösse = %1").arg(largest),
                             QStringLiteral("Optimaler MTU-Wert = %1").arg(pathMtu)}))
                << lines.join(QLatin1Char('\n')).toStdString();
            if (pathMtu == 1500) {
                EXPECT_EQ(m.probeSizes(), (std::vector<int>{40, 750, 1125, 1312, 1406, 1453, 1476, 1440, 1458,
                                                            1467, 1471, 1473, 1469, 1471, 1472}));
            }
        }
    }
}

TEST_F(MtuNetwork, TtlTooLowFailsTheMinimumProbe)
{
    NetnsPath path(1500);
    ASSERT_TRUE(path.ready) << path.error.toStdString();
    EnterNetns in(path.host);
    ASSERT_TRUE(in.entered());
    // 257 has the low byte 1: the router lets the request expire.
    for (const int ttl : {1, 257}) {
        SCOPED_TRACE(ttl);
        RealMeasurement m;
        m.ttl = ttl;
        m.run();
        EXPECT_EQ(m.log.lines,
                  (QStringList{QStringLiteral("IP ermitteln 198.18.2.2"), QStringLiteral("IP = 198.18.2.2"),
                               QStringLiteral("Ping senden mit 40 Bytes... Fehlschlag -> Fehlercode: 11013"),
                               kFail40}));
    }
    // Two hops are enough to reach the far host.
    auto icmp = platform::openIcmpEcho();
    ASSERT_TRUE(icmp);
    EXPECT_EQ(icmp->sendEcho(kFarHost, 2, 40, 4000).status, platform::ipstatus::Success);
}

TEST_F(MtuNetwork, UnknownHostNameFailsToResolve)
{
    NetnsPath path(1500);
    ASSERT_TRUE(path.ready) << path.error.toStdString();
    // Inside the host namespace no name server is reachable, so the lookup stays local.
    EnterNetns in(path.host);
    ASSERT_TRUE(in.entered());
    RealMeasurement m;
    m.server = QStringLiteral("no-such-server.invalid");
    m.run();
    EXPECT_EQ(
        m.log.lines,
        (QStringList{QStringLiteral("IP ermitteln no-such-server.invalid"),
                     QStringLiteral("FEHLER: IP-Ermittlung fehlgeschlagen! Server reagiert nicht oder ist "
                                    "nicht verfügbar.")}));
}

TEST_F(MtuNetwork, EchoStatusesFromTheStack)
{
    NetnsPath path(1400);
    ASSERT_TRUE(path.ready) << path.error.toStdString();
    EnterNetns in(path.host);
    ASSERT_TRUE(in.entered());
    auto icmp = platform::openIcmpEcho();
    ASSERT_TRUE(icmp);

    // The router answers "fragmentation needed" first; after that the host knows the path
    // MTU and refuses the size itself.
    EXPECT_EQ(icmp->sendEcho(kFarHost, 64, 1400, 4000).status, platform::ipstatus::PacketTooBig);
    EXPECT_EQ(icmp->sendEcho(kFarHost, 64, 1400, 4000).status, platform::ipstatus::PacketTooBig);
    // Larger than the host's own link: refused before sending.
    EXPECT_EQ(icmp->sendEcho(kFarHost, 64, 1500, 4000).status, platform::ipstatus::PacketTooBig);

    const auto reply = icmp->sendEcho(kFarHost, 64, 1372, 4000);
    EXPECT_EQ(reply.status, platform::ipstatus::Success);
    EXPECT_EQ(reply.dataSize, 1372u);
    EXPECT_LT(reply.roundTripMs, 4000u);

    // Nobody owns this address behind the router: it reports the host unreachable.
    EXPECT_EQ(icmp->sendEcho({198, 18, 2, 99}, 64, 40, 8000).status,
              platform::ipstatus::DestinationHostUnreachable);

    // A far host that ignores echo requests: the wait ends at the time-out and keeps calling
    // back meanwhile.
    ASSERT_TRUE(writeSysctl(path.far, QStringLiteral("ipv4/icmp_echo_ignore_all"), "1"));
    int callbacks = 0;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(icmp->sendEcho(kFarHost, 64, 40, 600, [&] { ++callbacks; }).status,
              platform::ipstatus::RequestTimedOut);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(600));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
    EXPECT_GE(callbacks, 10);
}

TEST_F(MtuNetwork, ServerFallingSilentIsRetriedUntilStopped)
{
    NetnsPath path(1500);
    ASSERT_TRUE(path.ready) << path.error.toStdString();
    EnterNetns in(path.host);
    ASSERT_TRUE(in.entered());
    RealMeasurement m;
    int pauses = 0;
    m.onPause = [&] {
        ++pauses;
        if (pauses == 2) // after the probes of 750 and 1125 bytes
            writeSysctl(path.far, QStringLiteral("ipv4/icmp_echo_ignore_all"), "1");
        if (m.log.lines.filter(QStringLiteral("TimeOut")).size() == 2)
            m.stopFlag = true;
    };
    m.run();
    const QString timeout =
        QStringLiteral("Ping senden mit 1312 Bytes... Fehlschlag -> TimeOut ; wiederhole");
    EXPECT_EQ(m.log.lines.mid(m.log.lines.size() - 3),
              (QStringList{timeout, timeout, QStringLiteral("Test abgebrochen.")}));
    EXPECT_EQ(m.probeSizes(), (std::vector<int>{40, 750, 1125, 1312, 1312}));
}

namespace {

std::uint16_t checksum(const std::uint8_t* data, std::size_t length)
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

// Answers the first echo request that reaches the far host with hand-made replies: first
// ones that belong to other requests, then, when asked, the right one.
class ForgedReplies
{
public:
    ForgedReplies(const QString& farNetns, bool sendMatchingReply)
        : m_thread([this, farNetns, sendMatchingReply] { run(farNetns, sendMatchingReply); })
    {
        // The listening socket must exist before the request goes out.
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [this] { return m_listening; });
    }
    ~ForgedReplies() { m_thread.join(); }
    bool sawRequest() const { return m_sawRequest; }

private:
    void run(const QString& farNetns, bool sendMatchingReply)
    {
        EnterNetns in(farNetns);
        const int fd = in.entered() ? ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP) : -1;
        {
            std::lock_guard lock(m_mutex);
            m_listening = true;
        }
        m_condition.notify_all();
        if (fd < 0)
            return;
        std::uint8_t packet[2048];
        sockaddr_in from{};
        for (int attempt = 0; attempt < 300 && !m_sawRequest; ++attempt) {
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, 10) <= 0)
                continue;
            socklen_t fromLength = sizeof from;
            const ssize_t length =
                ::recvfrom(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            const std::size_t ipHeader = length > 0 ? std::size_t(packet[0] & 0x0f) * 4 : 0;
            if (length < ssize_t(ipHeader + 8) || packet[ipHeader] != 8)
                continue;
            m_sawRequest = true;
            const std::uint8_t* request = packet + ipHeader;
            const std::uint16_t id = std::uint16_t(request[4] << 8 | request[5]);
            const std::uint16_t seq = std::uint16_t(request[6] << 8 | request[7]);
            // Other identifier, other sequence, then the right pair; told apart by their size.
            send(fd, from, std::uint16_t(id ^ 0x5a5a), seq, 10);
            send(fd, from, id, std::uint16_t(seq + 1), 20);
            send(fd, from, id, std::uint16_t(seq - 1), 30);
            if (sendMatchingReply)
                send(fd, from, id, seq, std::size_t(length) - ipHeader - 8);
        }
        ::close(fd);
    }

    static void send(int fd, const sockaddr_in& to, std::uint16_t id, std::uint16_t seq, std::size_t payload)
    {
        std::vector<std::uint8_t> reply(8 + payload, 0);
        reply[4] = std::uint8_t(id >> 8);
        reply[5] = std::uint8_t(id);
        reply[6] = std::uint8_t(seq >> 8);
        reply[7] = std::uint8_t(seq);
        const std::uint16_t sum = checksum(reply.data(), reply.size());
        reply[2] = std::uint8_t(sum >> 8);
        reply[3] = std::uint8_t(sum);
        ::sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_listening = false;
    std::atomic<bool> m_sawRequest{false};
    std::thread m_thread;
};

} // namespace

TEST_F(MtuNetwork, RepliesToOtherRequestsAreIgnored)
{
    for (const bool datagram : {false, true}) {
        SCOPED_TRACE(datagram ? "datagram" : "raw");
        NetnsPath path(1500);
        ASSERT_TRUE(path.ready) << path.error.toStdString();
        if (datagram) {
            ASSERT_TRUE(writeSysctl(path.host, QStringLiteral("ipv4/ping_group_range"), "0 2147483647"));
        }
        // The far host's own stack stays silent; only the forged replies answer.
        ASSERT_TRUE(writeSysctl(path.far, QStringLiteral("ipv4/icmp_echo_ignore_all"), "1"));
        EnterNetns in(path.host);
        ASSERT_TRUE(in.entered());
        auto icmp = platform::openIcmpEcho();
        ASSERT_TRUE(icmp);
        {
            ForgedReplies far(path.far, true);
            const auto reply = icmp->sendEcho(kFarHost, 64, 100, 3000);
            EXPECT_EQ(reply.status, platform::ipstatus::Success);
            EXPECT_EQ(reply.dataSize, 100u);
            EXPECT_TRUE(far.sawRequest());
        }
        {
            ForgedReplies far(path.far, false);
            EXPECT_EQ(icmp->sendEcho(kFarHost, 64, 100, 800).status, platform::ipstatus::RequestTimedOut);
            EXPECT_TRUE(far.sawRequest());
        }
    }
}
