// The measurement over the real network stack: a host, a router and a far host in network
// namespaces made here, joined by veth pairs, with a smaller MTU on the far side of the
// router. Only benchmarking addresses (198.18.0.0/15) are used and nothing can leave the
// namespaces; the one name server test sees its own resolver configuration in a mount
// namespace of its own. Needs root; skipped otherwise.
#include "Messages.h"
#include "MtuFakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>

namespace {

// The far host's address on the link behind the router. kFarHostText is the same address as the
// text the measurement resolves.
const platform::Ipv4Address kFarHost = {198, 18, 2, 2};
const QString kFarHostText = QStringLiteral("198.18.2.2");

// Searches PATH first, then /usr/sbin and /sbin, which a non-root PATH may leave out. An empty
// result makes namespaceSkipReason skip the tests.
QString ipTool()
{
    QString path = QStandardPaths::findExecutable(QStringLiteral("ip"));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QStringLiteral("ip"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

// Folder where "ip netns add" keeps its named namespace files: /run/netns when it exists,
// /var/run/netns otherwise.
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

// Runs ip with a 20-second limit. Success needs a normal exit with code 0. On failure, and when
// error is given, it stores "ip <arguments>: <standard error>" there.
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
    // Opens the thread's own namespace first, so the destructor can return to it. setns with
    // CLONE_NEWNET moves only the calling thread, so other threads stay where they are. The target
    // descriptor is needed only during the setns call and is closed at once. entered() is false if
    // either open or the setns fails.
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
        // Only a thread that actually left switches back. Otherwise it is still in its original
        // namespace.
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
    // Enters the namespace just for the write. It returns false when the namespace cannot be
    // entered, the file cannot be opened, or nothing was written; the value gets a trailing
    // newline.
    EnterNetns in(netns);
    if (!in.entered())
        return false;
    QFile file(QStringLiteral("/proc/sys/net/") + name);
    return file.open(QIODevice::WriteOnly) && file.write(value + '\n') > 0;
}

// Namespaces left behind by test processes that died before cleaning up.
void removeStaleNamespaces()
{
    // Names look like lpmtu-<pid>-<n>-<role>. A namespace is deleted only when /proc/<pid> is
    // gone, meaning the process that made it has ended.
    static const QRegularExpression pattern(QStringLiteral("^lpmtu-(\\d+)-"));
    const QStringList names = QDir(netnsDir()).entryList(QDir::Files | QDir::System);
    for (const QString& name : names) {
        const auto match = pattern.match(name);
        if (match.hasMatch() && !QFile::exists(QStringLiteral("/proc/") + match.captured(1)))
            runIp({QStringLiteral("netns"), QStringLiteral("del"), name});
    }
}

// host 198.18.1.2 -- 198.18.1.1 router 198.18.2.1 -- 198.18.2.2 far host; the second link
// has the path MTU, the first 1500 unless given.
class NetnsPath
{
public:
    // The pid and a per-process counter go into the names, so paths from several tests or
    // processes do not collide. The steps make three namespaces and create each veth pair directly
    // across two of them: host eth0 to router up0, and router down0 to far eth0. They then set the
    // MTUs, add addresses, bring the links up, and route each side's subnet through the router.
    explicit NetnsPath(int pathMtu, int firstLinkMtu = 1500)
    {
        static int counter = 0;
        removeStaleNamespaces();
        const QString prefix = QStringLiteral("lpmtu-%1-%2-").arg(::getpid()).arg(++counter);
        host = prefix + QLatin1Char('h');
        router = prefix + QLatin1Char('r');
        far = prefix + QLatin1Char('f');
        const QString mtu = QString::number(pathMtu);
        const QString firstMtu = QString::number(firstLinkMtu);
        const QList<QStringList> steps = {
            {"netns", "add", host},
            {"netns", "add", router},
            {"netns", "add", far},
            {"-n", host, "link", "add", "eth0", "type", "veth", "peer", "name", "up0", "netns", router},
            {"-n", router, "link", "add", "down0", "type", "veth", "peer", "name", "eth0", "netns", far},
            {"-n", router, "link", "set", "down0", "mtu", mtu},
            {"-n", far, "link", "set", "eth0", "mtu", mtu},
            {"-n", host, "link", "set", "eth0", "mtu", firstMtu},
            {"-n", router, "link", "set", "up0", "mtu", firstMtu},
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
        // Stops at the first failed step, leaving ready false and the ip error in error.
        for (const QStringList& step : steps) {
            if (!runIp(step, &error))
                return;
        }
        // Without forwarding in the router namespace, packets between its two links are dropped
        // and the far host is unreachable.
        if (!writeSysctl(router, QStringLiteral("ipv4/ip_forward"), "1")) {
            error = QStringLiteral("cannot enable forwarding in the router namespace");
            return;
        }
        ready = true;
    }

    // Runs even when setup stopped early. Deleting a namespace destroys its veth interfaces, and a
    // veth's peer goes with it.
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
    // Opening a datagram ICMP socket depends on the ping_group_range of the current namespace,
    // even for root. The measurement tests assert that this result matches the socket kind they
    // set up.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Runs MeasureMtu with hooks bound to these fields. server and ttl are read when the measurement
// asks for them. pause really sleeps and then calls onPause, which tests use to change the network
// between probes.
struct RealMeasurement
{
    RecordingLog log;
    QString server = kFarHostText;
    int ttl = 48;
    // Atomic because a name server thread sets it in one test while the measurement runs on
    // another thread.
    std::atomic<bool> stopFlag{false}; // also pressed from other threads
    std::function<void()> onPause;

    void run()
    {
        MtuMeasurementHooks hooks;
        hooks.log = &log;
        hooks.server = [this] { return server; };
        hooks.ttl = [this] { return ttl; };
        // Nothing to show or pump without a window, so these hooks do nothing.
        hooks.setMeasuring = [](bool) {};
        hooks.processEvents = [] {};
        hooks.pause = [this](int ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            if (onPause)
                onPause();
        };
        hooks.stopRequested = [this] { return stopFlag.load(); };
        hooks.clearStopRequest = [this] { stopFlag = false; };
        MeasureMtu(hooks);
    }

    // Payload sizes of the probe lines, in order.
    std::vector<int> probeSizes() const
    {
        // Collects the size of every probe line, including failed probes and retries, in log
        // order.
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
        // Every test in this fixture is skipped, with the reason, when not root or when ip is
        // missing.
        const QString reason = namespaceSkipReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }
};

// Last line the measurement logs when even the 40-byte minimum probe fails.
const QString kFail40 = QStringLiteral("FEHLER: Ping mit 40 Bytes (Minimum) fehlgeschlagen. TTL-Wert ist "
                                       "vielleicht zu niedrig oder Online-Verbindung nicht vorhanden.");

} // namespace

TEST_F(MtuNetwork, MeasuresThePathMtuBehindARouter)
{
    static const QRegularExpression probeLine(QStringLiteral("^Ping senden mit (\\d+) Bytes\\.\\.\\. (.*)$"));
    static const QRegularExpression replyText(QStringLiteral("^Latenz: \\d+ ms ; Antwort: (\\d+) Bytes$"));
    // The largest payload that passes is the path MTU minus 28: 20 bytes of IPv4 header and 8 of
    // ICMP header. For example, 1500 gives 1472 and 576 gives 548.
    for (const int pathMtu : {1500, 1400, 1280, 576}) {
        // The kernel's unprivileged datagram socket where the ping group range admits us,
        // the raw socket otherwise.
        for (const bool datagram : {false, true}) {
            SCOPED_TRACE(testing::Message() << "path MTU " << pathMtu << (datagram ? ", datagram" : ", raw"));
            NetnsPath path(pathMtu);
            ASSERT_TRUE(path.ready) << path.error.toStdString();
            if (datagram) {
                // Opening the ping group range to every group makes the datagram socket available
                // in the host namespace.
                ASSERT_TRUE(writeSysctl(path.host, QStringLiteral("ipv4/ping_group_range"), "0 2147483647"));
            }
            EnterNetns in(path.host);
            ASSERT_TRUE(in.entered());
            // Confirms which socket kind this round actually measures with.
            ASSERT_EQ(canOpenDatagramIcmpSocket(), datagram);

            RealMeasurement m;
            m.run();
            const QStringList& lines = m.log.lines;
            // At least the two name lines, one probe and the three result lines.
            ASSERT_GE(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(lines[0], QStringLiteral("IP ermitteln 198.18.2.2"));
            EXPECT_EQ(lines[1], QStringLiteral("IP = 198.18.2.2"));
            const int largest = pathMtu - 28;
            // Every line between the name lines and the three result lines is a probe. A size up
            // to the largest echoes the same size back; a larger one is reported as fragmented.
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
                // The exact sizes the search tries on a 1500 path. Any change to MeasureMtu's
                // choice of sizes changes this list.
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
        // With TTL 1 the request expires at the router. The minimum probe fails, and the
        // measurement ends with kFail40 and no retry.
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
    // TTL 2 survives the router's decrement and reaches the far host, so the failures above come
    // from the TTL alone.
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
    // A name under .invalid cannot resolve. The measurement ends after the failed lookup, before
    // any probe.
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
    // Path MTU 1400 behind the router, with the host's own link at 1500.
    NetnsPath path(1400);
    ASSERT_TRUE(path.ready) << path.error.toStdString();
    EnterNetns in(path.host);
    ASSERT_TRUE(in.entered());
    auto icmp = platform::openIcmpEcho();
    ASSERT_TRUE(icmp);

    // The router answers "fragmentation needed", the second time too: the size goes out again
    // instead of being refused from the path MTU the host now remembers.
    EXPECT_EQ(icmp->sendEcho(kFarHost, 64, 1400, 4000).status, platform::ipstatus::PacketTooBig);
    EXPECT_EQ(icmp->sendEcho(kFarHost, 64, 1400, 4000).status, platform::ipstatus::PacketTooBig);
    // Larger than the host's own link: refused before sending.
    EXPECT_EQ(icmp->sendEcho(kFarHost, 64, 1500, 4000).status, platform::ipstatus::PacketTooBig);

    // 1372 is 1400 - 28, the largest payload that passes. The reply echoes that size, and the
    // round trip stays under the 4000 ms time-out.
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
    // At least 10 callbacks during a 600 ms wait means whileWaiting runs about every 60 ms or more
    // often.
    int callbacks = 0;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(icmp->sendEcho(kFarHost, 64, 40, 600, [&] { ++callbacks; }).status,
              platform::ipstatus::RequestTimedOut);
    const auto waited = std::chrono::steady_clock::now() - started;
    // The wait must last the whole time-out, but not much longer.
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
    // The second pause follows the 1125-byte probe, so 1312 is the first size to go unanswered.
    // The stop is pressed once two TimeOut lines exist. Each retry repeats the same size, which is
    // why 1312 appears twice.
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

// The one's-complement Internet checksum. It sums big-endian 16-bit words, pads an odd last byte
// with a zero low byte, folds carries back in, and inverts the result. For example, an empty reply
// with id 0x0102 and seq 0x0003 sums to 0x0105, which gives 0xfefa.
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
    // The thread starts in the initializer list. m_thread is declared last, so the mutex,
    // condition and flags exist before it runs. The constructor waits until run() has opened its
    // socket or failed. The destructor joins, so the object lives until a request is seen or about
    // 3 s pass.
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
        // A raw ICMP socket in the far namespace gets a copy of each incoming ICMP packet,
        // including echo requests the stack itself ignores.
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
        // Up to 300 polls of 10 ms each, ending after the first echo request.
        for (int attempt = 0; attempt < 300 && !m_sawRequest; ++attempt) {
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, 10) <= 0)
                continue;
            socklen_t fromLength = sizeof from;
            const ssize_t length =
                ::recvfrom(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            // The IP header length is the low nibble of the first byte times 4; for example, 0x45
            // gives 20. Packets too short for an 8-byte ICMP header, or whose ICMP type is not 8
            // (echo request), are skipped.
            const std::size_t ipHeader = length > 0 ? std::size_t(packet[0] & 0x0f) * 4 : 0;
            if (length < ssize_t(ipHeader + 8) || packet[ipHeader] != 8)
                continue;
            m_sawRequest = true;
            const std::uint8_t* request = packet + ipHeader;
            // Identifier and sequence are big-endian at ICMP offsets 4 to 7.
            const std::uint16_t id = std::uint16_t(request[4] << 8 | request[5]);
            const std::uint16_t seq = std::uint16_t(request[6] << 8 | request[7]);
            // Other identifier, other sequence, then the right pair; told apart by their size.
            send(fd, from, std::uint16_t(id ^ 0x5a5a), seq, 10);
            // The decoys carry 10, 20 and 30 payload bytes, so a wrongly accepted decoy would show
            // in dataSize. The matching reply has the request's payload length, filled with zeros.
            send(fd, from, id, std::uint16_t(seq + 1), 20);
            send(fd, from, id, std::uint16_t(seq - 1), 30);
            if (sendMatchingReply)
                send(fd, from, id, seq, std::size_t(length) - ipHeader - 8);
        }
        ::close(fd);
    }

    // Builds an echo reply: type and code stay 0, identifier and sequence are big-endian, and the
    // payload is zeros. The checksum is computed while its own field is still zero, then stored at
    // bytes 2 and 3. The raw socket adds the IP header.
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
            // The inner blocks end each ForgedReplies, joining its thread before the next one
            // listens.
            ForgedReplies far(path.far, true);
            const auto reply = icmp->sendEcho(kFarHost, 64, 100, 3000);
            EXPECT_EQ(reply.status, platform::ipstatus::Success);
            EXPECT_EQ(reply.dataSize, 100u);
            EXPECT_TRUE(far.sawRequest());
        }
        {
            ForgedReplies far(path.far, false);
            // With only decoys sent, the echo must wait out its 800 ms time-out instead of taking
            // one of them.
            EXPECT_EQ(icmp->sendEcho(kFarHost, 64, 100, 800).status, platform::ipstatus::RequestTimedOut);
            EXPECT_TRUE(far.sawRequest());
        }
    }
}

namespace {

// The three lines that end a measurement for a given path MTU.
QStringList resultLines(int pathMtu)
{
    return {QStringLiteral("Test abgeschlossen."),
            QStringLiteral("Grösste nicht fragmentierte Paketgrösse = %1").arg(pathMtu - 28),
            QStringLiteral("Optimaler MTU-Wert = %1").arg(pathMtu)};
}

// The last count lines of the log.
QStringList lastLines(const RealMeasurement& m, int count)
{
    return m.log.lines.mid(m.log.lines.size() - count);
}

// The whole log as one text, for failure messages.
std::string joined(const RealMeasurement& m)
{
    return m.log.lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// The host remembers the 1400 bytes the router reported for about ten minutes; a measurement
// after the link was widened must see the link, not that memory.
TEST_F(MtuNetwork, WidenedLinkIsMeasuredAsItIsNow)
{
    for (const bool datagram : {false, true}) {
        SCOPED_TRACE(datagram ? "datagram" : "raw");
        NetnsPath path(1400);
        ASSERT_TRUE(path.ready) << path.error.toStdString();
        if (datagram) {
            ASSERT_TRUE(writeSysctl(path.host, QStringLiteral("ipv4/ping_group_range"), "0 2147483647"));
        }
        EnterNetns in(path.host);
        ASSERT_TRUE(in.entered());

        // The first measurement makes the host remember 1400 for the far host. The second, after
        // both ends of the narrow link are set to 1500, must find 1500.
        RealMeasurement narrow;
        narrow.run();
        EXPECT_EQ(lastLines(narrow, 3), resultLines(1400)) << joined(narrow);

        QString error;
        ASSERT_TRUE(runIp({"-n", path.router, "link", "set", "down0", "mtu", "1500"}, &error))
            << error.toStdString();
        ASSERT_TRUE(runIp({"-n", path.far, "link", "set", "eth0", "mtu", "1500"}, &error))
            << error.toStdString();

        RealMeasurement wide;
        wide.run();
        EXPECT_EQ(lastLines(wide, 3), resultLines(1500)) << joined(wide);
    }
}

// A router that sends none of its own ICMP messages back (so no "fragmentation needed") while
// it forwards the far host's replies: sizes above its narrow link vanish. The measurement
// takes them as too big once the size that passed before still passes, and finds the limit.
TEST_F(MtuNetwork, RouterFilteringFragmentationNeededIsMeasuredToTheExactLimit)
{
    static const QRegularExpression probeLine(QStringLiteral("^Ping senden mit (\\d+) Bytes\\.\\.\\. (.*)$"));
    static const QRegularExpression replyText(QStringLiteral("^Latenz: \\d+ ms ; Antwort: (\\d+) Bytes$"));
    const QString retry = QStringLiteral("Fehlschlag -> TimeOut ; wiederhole");
    const QString timeout = QStringLiteral("Fehlschlag -> TimeOut");
    for (const int pathMtu : {1400, 1280}) {
        SCOPED_TRACE(pathMtu);
        NetnsPath path(pathMtu);
        ASSERT_TRUE(path.ready) << path.error.toStdString();
        QString error;
        // The policy rule blackholes packets the router makes itself (input interface lo) toward
        // the host's subnet. Its ICMP errors are lost, while the far host's replies it forwards
        // still pass.
        ASSERT_TRUE(runIp({"-n", path.router, "rule", "add", "iif", "lo", "to", "198.18.1.0/24", "blackhole"},
                          &error))
            << error.toStdString();
        EnterNetns in(path.host);
        ASSERT_TRUE(in.entered());

        RealMeasurement m;
        m.run();
        const int largest = pathMtu - 28;
        const QStringList& lines = m.log.lines;
        ASSERT_GE(lines.size(), 7) << joined(m);

        // Sizes up to the limit answer; larger ones time out. The first of them is retried
        // before the size that passed last is asked again, each later one times out once, and
        // the size that passed last answers after every one.
        int silentSizes = 0;
        int smallestSilent = 0;
        int lastPassed = 0;
        // Scans the probe lines, leaving out the last four, which are the result lines with the
        // filtering note.
        for (int i = 2; i < lines.size() - 4; ++i) {
            const auto match = probeLine.match(lines[i]);
            ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
            const int size = match.captured(1).toInt();
            if (size <= largest) {
                const auto reply = replyText.match(match.captured(2));
                ASSERT_TRUE(reply.hasMatch()) << lines[i].toStdString();
                EXPECT_EQ(reply.captured(1).toInt(), size);
                lastPassed = size;
                continue;
            }
            // Only the first silent size gets kMtuSilentTries - 1 retry lines before its final
            // time-out; later silent sizes time out once. After each silent size, the last size
            // that passed is probed again and must answer.
            const int retries = silentSizes == 0 ? kMtuSilentTries - 1 : 0;
            const QString probe = QStringLiteral("Ping senden mit %1 Bytes... ").arg(size);
            // Makes sure the retry lines, the time-out line and the re-probe after it all exist
            // before indexing them.
            ASSERT_LT(i + retries + 1, lines.size()) << joined(m);
            for (int r = 0; r < retries; ++r)
                ASSERT_EQ(lines[i + r], probe + retry) << joined(m);
            ASSERT_EQ(lines[i + retries], probe + timeout) << joined(m);
            ASSERT_TRUE(lines[i + retries + 1].startsWith(
                QStringLiteral("Ping senden mit %1 Bytes... Latenz: ").arg(lastPassed)))
                << joined(m);
            i += retries;
            // The smallest silent size is the one the filtering note must name.
            smallestSilent = smallestSilent ? std::min(smallestSilent, size) : size;
            ++silentSizes;
        }
        EXPECT_GT(silentSizes, 0) << joined(m);
        EXPECT_EQ(
            lastLines(m, 4),
            (QStringList{QStringLiteral("Test abgeschlossen."),
                         QStringLiteral("Grössere Pakete (ab %1 Bytes) verschwinden ohne Antwort; der Pfad "
                                        "filtert vermutlich ICMP 'fragmentation needed'.")
                             .arg(smallestSilent),
                         QStringLiteral("Grösste nicht fragmentierte Paketgrösse = %1").arg(largest),
                         QStringLiteral("Optimaler MTU-Wert = %1").arg(pathMtu)}))
            << joined(m);
    }
}

TEST_F(MtuNetwork, JumboFramePathsAreMeasuredAbove1500)
{
    struct Case
    {
        int firstLink;
        int pathMtu;
    };
    // Refused by the host's own link, and reported by the router.
    for (const Case c : {Case{9000, 9000}, Case{9000, 4000}}) {
        SCOPED_TRACE(testing::Message() << c.firstLink << " then " << c.pathMtu);
        NetnsPath path(c.pathMtu, c.firstLink);
        ASSERT_TRUE(path.ready) << path.error.toStdString();
        EnterNetns in(path.host);
        ASSERT_TRUE(in.entered());

        RealMeasurement m;
        m.run();
        const std::vector<int> sizes = m.probeSizes();
        // The search passes 1500 once and goes on above it instead of stopping there.
        EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 1500), 1);
        EXPECT_EQ(lastLines(m, 4), resultLines(c.pathMtu) << QStringLiteral(
                                       "Der Pfad überträgt Pakete über 1500 Bytes (Jumbo-Frames)."))
            << joined(m);
    }
}

TEST_F(MtuNetwork, LostFirstProbeIsRetried)
{
    NetnsPath path(1500);
    ASSERT_TRUE(path.ready) << path.error.toStdString();
    // The router drops what is meant for the far host until the first probe has timed out.
    QString error;
    // A blackhole route in the router drops every packet for the far host, so the first 40-byte
    // probe times out.
    ASSERT_TRUE(runIp({"-n", path.router, "route", "add", "blackhole", "198.18.2.2/32"}, &error))
        << error.toStdString();
    EnterNetns in(path.host);
    ASSERT_TRUE(in.entered());

    RealMeasurement m;
    bool restored = false;
    m.onPause = [&] {
        // The first pause comes after that time-out and removes the route. restored stays true
        // after a successful delete, so later pauses leave the route alone.
        if (!restored)
            restored = runIp({"-n", path.router, "route", "del", "blackhole", "198.18.2.2/32"});
    };
    m.run();
    EXPECT_TRUE(restored);
    ASSERT_GE(m.log.lines.size(), 4) << joined(m);
    EXPECT_EQ(m.log.lines[2],
              QStringLiteral("Ping senden mit 40 Bytes... Fehlschlag -> TimeOut ; wiederhole"));
    EXPECT_TRUE(m.log.lines[3].startsWith(QStringLiteral("Ping senden mit 40 Bytes... Latenz: ")))
        << m.log.lines[3].toStdString();
    EXPECT_EQ(lastLines(m, 3), resultLines(1500)) << joined(m);
}

namespace {

// A name server on the far host that takes every query and answers none.
class SilentNameServer
{
public:
    // Works like ForgedReplies: the thread opens a UDP socket on port 53 of the far host's
    // address, and the constructor waits until that has been tried. listening() is false when
    // entering the namespace or binding failed. Each query received increments the count and calls
    // onQuery on the server thread. The destructor sets m_stop and joins, which the 10 ms polls
    // notice within about one poll.
    SilentNameServer(const QString& farNetns, std::function<void()> onQuery)
        : m_onQuery(std::move(onQuery)), m_thread([this, farNetns] { run(farNetns); })
    {
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [this] { return m_listening; });
    }
    ~SilentNameServer()
    {
        m_stop = true;
        m_thread.join();
    }
    bool listening() const { return m_fd >= 0; }
    int queries() const { return m_queries; }

private:
    void run(const QString& farNetns)
    {
        EnterNetns in(farNetns);
        if (in.entered()) {
            m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(53);
            // The four address bytes are copied in order, which is the network byte order sin_addr
            // holds.
            std::memcpy(&address.sin_addr, kFarHost.data(), 4);
            if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                ::close(m_fd);
                m_fd = -1;
            }
        }
        {
            std::lock_guard lock(m_mutex);
            m_listening = true;
        }
        m_condition.notify_all();
        if (m_fd < 0)
            return;
        while (!m_stop) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, 10) <= 0)
                continue;
            char query[512];
            if (::recv(m_fd, query, sizeof query, 0) > 0) {
                ++m_queries;
                m_onQuery();
            }
        }
        ::close(m_fd);
    }

    std::function<void()> m_onQuery;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_queries{0};
    // Set by the server thread before m_listening is raised under the mutex. That makes it visible
    // to listening() once the constructor's wait ends.
    int m_fd = -1;
    std::thread m_thread;
};

} // namespace

// The lookup of a name goes to a name server that never answers; the C library would wait for
// it about ten seconds. The stop button, pressed once the query has arrived, ends the wait.
TEST_F(MtuNetwork, StopEndsTheWaitForASilentNameServer)
{
    NetnsPath path(1500);
    ASSERT_TRUE(path.ready) << path.error.toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString resolvConf = folder.filePath(QStringLiteral("resolv.conf"));
    {
        QFile file(resolvConf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The silent far host is the only name server. A 5-second time-out with 2 attempts gives
        // the roughly ten-second wait the stop must cut short.
        file.write("nameserver 198.18.2.2\noptions timeout:5 attempts:2\n");
    }

    RealMeasurement m;
    m.server = QStringLiteral("mtu-silent.test");
    // The server thread sets the stop flag as soon as the query arrives.
    SilentNameServer dns(path.far, [&] { m.stopFlag = true; });
    ASSERT_TRUE(dns.listening());

    // The resolver configuration is swapped only for a thread of the test's own, in a mount
    // namespace made for it; the lookup thread it starts inherits both namespaces.
    QString failure;
    // setns and unshare change only the calling thread, so the test's other threads keep their own
    // network and mount namespaces.
    std::thread measurement([&] {
        EnterNetns in(path.host);
        if (!in.entered()) {
            failure = QStringLiteral("cannot enter the host namespace");
            return;
        }
        // Making / recursively private keeps the bind mount over /etc/resolv.conf from spreading
        // to the mount namespace the thread came from.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(QFile::encodeName(resolvConf).constData(), "/etc/resolv.conf", nullptr, MS_BIND,
                    nullptr) != 0) {
            failure = QStringLiteral("cannot put a resolver configuration in place: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m.run();
    });
    measurement.join();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_GE(dns.queries(), 1);
    // Only the lookup line and the stop line appear: the stop ended the wait for the name before
    // any probe was sent.
    EXPECT_EQ(m.log.lines, (QStringList{QStringLiteral("IP ermitteln mtu-silent.test"),
                                        QStringLiteral("Test abgebrochen.")}))
        << joined(m);
}
