// The measurement's search and log against a fake network: the worked run, paths too small
// for the first probe, time-outs, errors and the stop flag, paths that swallow large packets
// without a report (black holes), paths wider than 1500 bytes, a lost first probe and a slow
// name lookup.
#include "Messages.h"
#include "MtuFakes.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

struct MeasurementHarness
{
    RecordingLog log;
    std::shared_ptr<FakeProbeRecord> record = std::make_shared<FakeProbeRecord>();
    FakeIcmpEcho::Answer answer = pathWithMtu(1500);
    bool handleAvailable = true;
    bool resolves = true;
    // Replaces the instant answer of the name lookup.
    std::function<MtuLookup(const std::function<void()>&, const std::function<bool()>&)> lookup;
    std::function<void()> onProcessEvents;
    QByteArray resolvedName;
    QString server = QStringLiteral("mtu.example");
    int ttl = 48;
    bool stopFlag = false;
    std::vector<bool> measuringStates;
    int pauses = 0;
    std::function<void()> onPause; // runs after each pause, where a user's click would land

    MtuMeasurementHooks hooks()
    {
        MtuMeasurementHooks h;
        h.log = &log;
        h.openIcmp = [this]() -> std::unique_ptr<platform::IcmpEcho> {
            if (!handleAvailable)
                return nullptr;
            return std::make_unique<FakeIcmpEcho>(record, answer);
        };
        h.resolve = [this](const QByteArray& name, platform::Ipv4Address& address,
                           const std::function<void()>& whileWaiting,
                           const std::function<bool()>& stopRequested) {
            resolvedName = name;
            if (lookup)
                return lookup(whileWaiting, stopRequested);
            address = {198, 18, 2, 2};
            return resolves ? MtuLookup::Found : MtuLookup::NotFound;
        };
        h.server = [this] { return server; };
        h.ttl = [this] { return ttl; };
        h.setMeasuring = [this](bool on) { measuringStates.push_back(on); };
        h.processEvents = [this] {
            if (onProcessEvents)
                onProcessEvents();
        };
        h.pause = [this](int ms) {
            EXPECT_EQ(ms, 100);
            ++pauses;
            if (onPause)
                onPause();
        };
        h.stopRequested = [this] { return stopFlag; };
        h.clearStopRequest = [this] { stopFlag = false; };
        return h;
    }

    void run() { MeasureMtu(hooks()); }

    // The payload sizes of the search, without the 40-byte reachability probe.
    std::vector<int> searchSizes() const { return {record->sizes.begin() + 1, record->sizes.end()}; }
};

QString pinging(int size)
{
    return QStringLiteral("Ping senden mit %1 Bytes...").arg(size);
}

} // namespace

TEST(MtuSearch, WorkedRunOnA1500BytePathLogsFourteenProbesAndTheResult)
{
    MeasurementHarness h;
    h.log.lines = {QStringLiteral("old text")};
    h.run();

    const std::vector<int> expected = {750,  1125, 1312, 1406, 1453, 1476, 1440,
                                       1458, 1467, 1471, 1473, 1469, 1471, 1472};
    EXPECT_EQ(h.searchSizes(), expected);

    QStringList want = {QStringLiteral("IP ermitteln mtu.example"), QStringLiteral("IP = 198.18.2.2"),
                        pinging(40) + QStringLiteral(" Latenz: 23 ms ; Antwort: 40 Bytes")};
    for (int size : expected) {
        want << pinging(size) + (size <= 1472 ? QStringLiteral(" Latenz: 23 ms ; Antwort: %1 Bytes").arg(size)
                                              : QStringLiteral(" Fehlschlag -> Paket fragmentiert"));
    }
    want << QStringLiteral("Test abgeschlossen.")
         << QStringLiteral("Grösste nicht fragmentierte Paketgrösse = 1472")
         << QStringLiteral("Optimaler MTU-Wert = 1500");
    EXPECT_EQ(h.log.lines, want);

    EXPECT_EQ(h.measuringStates, (std::vector<bool>{true, false}));
    EXPECT_EQ(h.record->handlesOpened, 1);
    EXPECT_EQ(h.record->handlesClosed, 1);
    EXPECT_EQ(h.resolvedName, QByteArray("mtu.example"));
    // One pause after every search step, the converging one included.
    EXPECT_EQ(h.pauses, int(expected.size()) + 1);
}

// Every path MTU from the smallest that lets 40 bytes through up to 1500: the search finds
// the exact limit and never sends a size outside 40..1500, also where the growing step would
// reach below 40 (paths under 778 bytes).
TEST(MtuSearch, FindsEveryPathMtuWithProbesBetween40And1500)
{
    for (int pathMtu = 68; pathMtu <= 1500; ++pathMtu) {
        SCOPED_TRACE(pathMtu);
        MeasurementHarness h;
        h.answer = pathWithMtu(pathMtu);
        h.run();
        ASSERT_FALSE(h.record->sizes.empty());
        for (int size : h.record->sizes) {
            ASSERT_GE(size, 40);
            ASSERT_LE(size, 1500);
        }
        ASSERT_LE(h.record->sizes.size(), 24u);
        const int largest = pathMtu - 28;
        ASSERT_GE(h.log.lines.size(), 3);
        if (largest > 40) {
            ASSERT_EQ(
                h.log.lines.mid(h.log.lines.size() - 3),
                (QStringList{QStringLiteral("Test abgeschlossen."),
                             QStringLiteral("Grösste nicht fragmentierte Paketgrösse = %1").arg(largest),
                             QStringLiteral("Optimaler MTU-Wert = %1").arg(pathMtu)}));
        } else {
            // Only the minimum passes: the search ends without result lines.
            ASSERT_EQ(h.log.lines.last(), QStringLiteral("Test abgeschlossen."));
        }
    }
}

TEST(MtuSearch, SmallPathsKeepTheirFirstStepsAndHalveTowardsTheMinimum)
{
    struct Case
    {
        int pathMtu;
        std::vector<int> firstSizes;
    };
    const Case cases[] = {
        {576, {750, 395, 572, 305, 438, 505, 538, 555}},
        {777, {750, 395, 572, 661, 705, 727, 738, 744}},
        {778, {750, 1125, 563, 844, 423, 633, 738, 791}},
        {128, {750, 395, 218, 129, 85, 107, 74, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathMtu);
        MeasurementHarness h;
        h.answer = pathWithMtu(c.pathMtu);
        h.run();
        const auto sizes = h.searchSizes();
        ASSERT_GE(sizes.size(), c.firstSizes.size());
        EXPECT_EQ(std::vector<int>(sizes.begin(), sizes.begin() + long(c.firstSizes.size())), c.firstSizes);
        EXPECT_EQ(h.log.lines.at(h.log.lines.size() - 2),
                  QStringLiteral("Grösste nicht fragmentierte Paketgrösse = %1").arg(c.pathMtu - 28));
    }
}

TEST(MtuSearch, TimedOutSizeIsRetriedUntilItAnswers)
{
    MeasurementHarness h;
    const auto path = pathWithMtu(1500);
    // The server stays silent for three probes of 1125 bytes, then answers again.
    int silent = 3;
    h.answer = [&](int size, int ttl, int index) {
        if (size == 1125 && silent > 0) {
            --silent;
            return fakeReply(platform::ipstatus::RequestTimedOut);
        }
        if (size == 1312 && index == 6)
            return fakeReply(platform::ipstatus::DestinationHostUnreachable);
        return path(size, ttl, index);
    };
    h.run();
    EXPECT_EQ(h.searchSizes(), (std::vector<int>{750, 1125, 1125, 1125, 1125, 1312, 1312, 1406, 1453, 1476,
                                                 1440, 1458, 1467, 1471, 1473, 1469, 1471, 1472}));
    const QString timeout = pinging(1125) + QStringLiteral(" Fehlschlag -> TimeOut ; wiederhole");
    EXPECT_EQ(h.log.lines.count(timeout), 3);
    EXPECT_TRUE(h.log.lines.contains(pinging(1312) + QStringLiteral(" Fehlschlag -> Fehlercode: 11003")));
    EXPECT_EQ(h.log.lines.last(), QStringLiteral("Optimaler MTU-Wert = 1500"));
}

TEST(MtuSearch, ServerSilentInTheMiddleKeepsRetryingUntilStopped)
{
    MeasurementHarness h;
    const auto path = pathWithMtu(1500);
    h.answer = [&](int size, int ttl, int index) {
        return index >= 3 ? fakeReply(platform::ipstatus::RequestTimedOut) : path(size, ttl, index);
    };
    h.onPause = [&] {
        if (h.record->sizes.size() == 10)
            h.stopFlag = true;
    };
    h.run();
    // After four time-outs the size that passed last is tried once more; it stays silent too,
    // so the server is silent, not the path, and 1312 is tried on.
    EXPECT_EQ(h.searchSizes(), (std::vector<int>{750, 1125, 1312, 1312, 1312, 1312, 1125, 1312, 1312}));
    EXPECT_EQ(h.log.lines.filter(QStringLiteral("Fehlschlag -> TimeOut ; wiederhole")).size(), 6);
    EXPECT_TRUE(h.log.lines.contains(pinging(1312) + QStringLiteral(" Fehlschlag -> TimeOut")));
    EXPECT_EQ(h.log.lines.last(), QStringLiteral("Test abgebrochen."));
    EXPECT_EQ(h.log.lines.filter(QStringLiteral("Paketgrösse")).size(), 0);
    EXPECT_EQ(h.measuringStates, (std::vector<bool>{true, false}));
}

TEST(MtuSearch, StopAfterConvergingReportsAbortInsteadOfResult)
{
    MeasurementHarness h;
    // The converging step sends nothing; its pause comes after all fifteen probes.
    h.onPause = [&] {
        if (h.pauses == 15)
            h.stopFlag = true;
    };
    h.run();
    EXPECT_EQ(h.record->sizes.size(), 15u);
    EXPECT_EQ(h.log.lines.last(), QStringLiteral("Test abgebrochen."));
    EXPECT_FALSE(h.log.lines.contains(QStringLiteral("Test abgeschlossen.")));
}

TEST(MtuSearch, StopFlagFromAnEarlierRunIsCleared)
{
    MeasurementHarness h;
    h.stopFlag = true;
    h.run();
    EXPECT_EQ(h.log.lines.last(), QStringLiteral("Optimaler MTU-Wert = 1500"));
}

TEST(MtuSearch, TtlFieldGivesTheLowByteReadForEveryProbe)
{
    MeasurementHarness h;
    h.ttl = 300;
    h.onPause = [&] {
        if (h.pauses == 3)
            h.ttl = 64;
    };
    h.run();
    ASSERT_GT(h.record->ttls.size(), 5u);
    EXPECT_EQ(h.record->ttls[0], 44);
    EXPECT_EQ(h.record->ttls[3], 44);
    EXPECT_EQ(h.record->ttls[4], 64);
    EXPECT_EQ(h.record->ttls.back(), 64);
}

TEST(MtuSearch, FailuresBeforeTheSearch)
{
    struct Case
    {
        const char* name;
        bool handle;
        bool resolves;
        std::uint32_t firstStatus;
        QStringList lines;
        std::vector<bool> measuring;
    };
    const QString resolving = QStringLiteral("IP ermitteln mtu.example");
    const QString ip = QStringLiteral("IP = 198.18.2.2");
    const QString fail40 = QStringLiteral("FEHLER: Ping mit 40 Bytes (Minimum) fehlgeschlagen. TTL-Wert ist "
                                          "vielleicht zu niedrig oder Online-Verbindung nicht vorhanden.");
    const Case cases[] = {
        {"no handle", false, true, 0, {QStringLiteral("*** ERROR: Handle failed!!!")}, {}},
        {"unresolved",
         true,
         false,
         0,
         {resolving,
          QStringLiteral("FEHLER: IP-Ermittlung fehlgeschlagen! Server reagiert nicht oder ist nicht "
                         "verfügbar.")},
         {true, false}},
        {"ttl expired",
         true,
         true,
         platform::ipstatus::TtlExpiredInTransit,
         {resolving, ip, pinging(40) + QStringLiteral(" Fehlschlag -> Fehlercode: 11013"), fail40},
         {true, false}},
        {"time-out",
         true,
         true,
         platform::ipstatus::RequestTimedOut,
         // Tried three times; the last line says that no retry follows.
         {resolving, ip, pinging(40) + QStringLiteral(" Fehlschlag -> TimeOut ; wiederhole"),
          pinging(40) + QStringLiteral(" Fehlschlag -> TimeOut ; wiederhole"),
          pinging(40) + QStringLiteral(" Fehlschlag -> TimeOut"), fail40},
         {true, false}},
        {"too big",
         true,
         true,
         platform::ipstatus::PacketTooBig,
         {resolving, ip, pinging(40) + QStringLiteral(" Fehlschlag -> Paket fragmentiert"), fail40},
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasurementHarness h;
        h.handleAvailable = c.handle;
        h.resolves = c.resolves;
        const std::uint32_t status = c.firstStatus;
        h.answer = [status](int, int, int) { return fakeReply(status, 40); };
        h.log.lines = {QStringLiteral("Klicken Sie ...")};
        h.run();
        EXPECT_EQ(h.log.lines, c.lines);
        EXPECT_EQ(h.measuringStates, c.measuring);
        // Only a lost 40-byte probe is repeated; a definite answer ends the measurement.
        EXPECT_EQ(h.record->sizes.size(),
                  std::size_t(!c.handle || !c.resolves                               ? 0
                              : c.firstStatus == platform::ipstatus::RequestTimedOut ? kMtuFirstProbeTries
                                                                                     : 1));
        EXPECT_EQ(h.record->handlesOpened, h.record->handlesClosed);
    }
}

TEST(MtuSearch, ServerTextIsLoggedAndResolvedAsGiven)
{
    MeasurementHarness h;
    h.server = QStringLiteral("198.18.7.9");
    MtuMeasurementHooks hooks = h.hooks();
    hooks.resolve = LookUpServer; // dotted addresses need no lookup
    MeasureMtu(hooks);
    ASSERT_GE(h.log.lines.size(), 2);
    EXPECT_EQ(h.log.lines[0], QStringLiteral("IP ermitteln 198.18.7.9"));
    EXPECT_EQ(h.log.lines[1], QStringLiteral("IP = 198.18.7.9"));
}

TEST(MtuSearch, TranslatedMessagesFillEveryPlaceholder)
{
    const QString savedReply = msg::MESSAGE_MESSUNG_PINGREPLY;
    const QString savedDone = msg::MESSAGE_MESSUNG_PINGDONE2;
    msg::MESSAGE_MESSUNG_PINGREPLY = QStringLiteral("Latency: %1 ms (%1); reply: %2 bytes");
    msg::MESSAGE_MESSUNG_PINGDONE2 = QStringLiteral("Best MTU = %1");
    MeasurementHarness h;
    h.run();
    msg::MESSAGE_MESSUNG_PINGREPLY = savedReply;
    msg::MESSAGE_MESSUNG_PINGDONE2 = savedDone;
    EXPECT_EQ(h.log.lines[2], pinging(40) + QStringLiteral(" Latency: 23 ms (23); reply: 40 bytes"));
    EXPECT_EQ(h.log.lines.last(), QStringLiteral("Best MTU = 1500"));
}

namespace {

// Answers like a path whose router reports sizes above reportedAbove too big and lets sizes
// above silentAbove vanish, as one that filters ICMP "fragmentation needed" does.
FakeIcmpEcho::Answer blackHole(int silentAbove, int reportedAbove = kMtuLargestPayload)
{
    return [silentAbove, reportedAbove](int size, int, int) {
        if (size > reportedAbove)
            return fakeReply(platform::ipstatus::PacketTooBig);
        if (size > silentAbove)
            return fakeReply(platform::ipstatus::RequestTimedOut);
        return fakeReply(platform::ipstatus::Success, size);
    };
}

// The probes a black hole should cost: the search of the same path with every too-big size
// reported, where each size that vanishes instead is sent until its silence counts (four
// times for the first, once after that) and then followed by the size that passed last.
struct BlackHoleExpectation
{
    std::vector<int> sizes;
    int smallestSilent = 0;
    int silentSizes = 0;
};

BlackHoleExpectation expectedProbes(const std::vector<int>& reportedSearch, int silentAbove,
                                    int reportedAbove)
{
    BlackHoleExpectation e;
    int lastPassed = kMtuMinPayload;
    for (int size : reportedSearch) {
        if (size <= silentAbove) {
            e.sizes.push_back(size);
            lastPassed = size;
        } else if (size > reportedAbove) {
            e.sizes.push_back(size);
        } else {
            e.sizes.insert(e.sizes.end(), e.silentSizes == 0 ? kMtuSilentTries : 1, size);
            e.sizes.push_back(lastPassed);
            e.smallestSilent = e.smallestSilent ? std::min(e.smallestSilent, size) : size;
            ++e.silentSizes;
        }
    }
    return e;
}

QString silenceNote(int smallestSilent)
{
    return QStringLiteral("Grössere Pakete (ab %1 Bytes) verschwinden ohne Antwort; der Pfad filtert "
                          "vermutlich ICMP 'fragmentation needed'.")
        .arg(smallestSilent);
}

} // namespace

// Paths on which sizes above the path MTU vanish without a report: a router on the way filters
// ICMP "fragmentation needed", or reports only sizes above a second, smaller link that stays
// silent. The server still answers smaller sizes, so each silent size counts as too big and
// the search goes on to the exact limit, at the cost of the time-outs and no more probes.
TEST(MtuSearch, BlackHolePathsAreSearchedToTheirExactLimit)
{
    struct Case
    {
        int silentAbove;   // larger payloads time out
        int reportedAbove; // larger payloads are reported too big
    };
    std::vector<Case> cases;
    // Every path MTU from the smallest that lets 40 bytes through up to 1500.
    for (int pathMtu = 68; pathMtu <= 1500; ++pathMtu)
        cases.push_back({pathMtu - kMtuHeaderBytes, kMtuLargestPayload});
    cases.push_back({1420, 1440});               // a silent link behind one that reports
    cases.push_back({1499, kMtuLargestPayload}); // 1500 itself vanishes
    cases.push_back({3972, kMtuLargestPayload}); // jumbo frames, filtered above 4000
    cases.push_back({3972, 8972});               // jumbo frames, reported above 9000

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "silent above " << c.silentAbove << ", reported above " << c.reportedAbove);
        MeasurementHarness reported;
        reported.answer = pathWithMtu(c.silentAbove + kMtuHeaderBytes);
        reported.run();
        const BlackHoleExpectation want =
            expectedProbes(reported.searchSizes(), c.silentAbove, c.reportedAbove);
        ASSERT_GT(want.silentSizes, 0);

        MeasurementHarness h;
        h.answer = blackHole(c.silentAbove, c.reportedAbove);
        h.run();
        ASSERT_EQ(h.searchSizes(), want.sizes);

        // Only the first silent size is retried before the question; the others time out once.
        ASSERT_EQ(h.log.lines.filter(QStringLiteral("Fehlschlag -> TimeOut ; wiederhole")).size(),
                  kMtuSilentTries - 1);
        ASSERT_EQ(h.log.lines.filter(QRegularExpression(QStringLiteral("Fehlschlag -> TimeOut$"))).size(),
                  want.silentSizes);

        QStringList end = {QStringLiteral("Test abgeschlossen."), silenceNote(want.smallestSilent)};
        if (c.silentAbove > kMtuMinPayload) {
            end << QStringLiteral("Grösste nicht fragmentierte Paketgrösse = %1").arg(c.silentAbove)
                << QStringLiteral("Optimaler MTU-Wert = %1").arg(c.silentAbove + kMtuHeaderBytes);
        }
        if (c.silentAbove + kMtuHeaderBytes > kMtuMaxPayload)
            end << QStringLiteral("Der Pfad überträgt Pakete über 1500 Bytes (Jumbo-Frames).");
        ASSERT_EQ(h.log.lines.mid(h.log.lines.size() - end.size()), end);
        ASSERT_EQ(h.measuringStates, (std::vector<bool>{true, false}));
    }
}

// The path of MTU 1280 whose router swallows "fragmentation needed", probe by probe.
TEST(MtuSearch, BlackHoleAt1280WorkedRun)
{
    MeasurementHarness h;
    h.answer = blackHole(1252);
    h.run();
    EXPECT_EQ(h.searchSizes(), (std::vector<int>{750,  1125, 1312, 1312, 1312, 1312, 1125, 1030, 1171,
                                                 1241, 1276, 1241, 1222, 1249, 1262, 1249, 1241, 1251,
                                                 1256, 1251, 1247, 1251, 1253, 1251, 1249, 1251, 1252}));
    EXPECT_EQ(h.log.lines.mid(h.log.lines.size() - 4),
              (QStringList{QStringLiteral("Test abgeschlossen."), silenceNote(1253),
                           QStringLiteral("Grösste nicht fragmentierte Paketgrösse = 1252"),
                           QStringLiteral("Optimaler MTU-Wert = 1280")}));
}

// After a size was found to vanish, a time-out is asked about at once; when the size known to
// pass goes unanswered too, the server is silent, and the search falls back to the patient
// rhythm: a size that answers again counts as passing, one that stays silent is retried until
// stopped.
TEST(MtuSearch, ServerSilentAfterABlackHoleIsNotTakenForThePath)
{
    const auto path = blackHole(1252);
    {
        SCOPED_TRACE("answers again");
        MeasurementHarness h;
        // 1030 and the check of 1125 after it are lost once; 1030 answers on its next try.
        int lost = 2;
        h.answer = [&](int size, int ttl, int index) {
            if (index >= 8 && lost > 0) {
                --lost;
                return fakeReply(platform::ipstatus::RequestTimedOut);
            }
            return path(size, ttl, index);
        };
        h.run();
        const std::vector<int> sizes = h.searchSizes();
        ASSERT_GE(sizes.size(), 10u);
        EXPECT_EQ(std::vector<int>(sizes.begin(), sizes.begin() + 10),
                  (std::vector<int>{750, 1125, 1312, 1312, 1312, 1312, 1125, 1030, 1125, 1030}));
        EXPECT_EQ(h.log.lines.mid(h.log.lines.size() - 2),
                  (QStringList{QStringLiteral("Grösste nicht fragmentierte Paketgrösse = 1252"),
                               QStringLiteral("Optimaler MTU-Wert = 1280")}));
    }
    {
        SCOPED_TRACE("silent until stopped");
        MeasurementHarness h;
        h.answer = [&](int size, int ttl, int index) {
            return index >= 8 ? fakeReply(platform::ipstatus::RequestTimedOut) : path(size, ttl, index);
        };
        h.onPause = [&] {
            if (h.record->sizes.size() == 21)
                h.stopFlag = true;
        };
        h.run();
        EXPECT_EQ(h.searchSizes(),
                  (std::vector<int>{750,  1125, 1312, 1312, 1312, 1312, 1125, 1030, 1125, 1030,
                                    1030, 1030, 1030, 1125, 1030, 1030, 1030, 1030, 1125, 1030}));
        EXPECT_EQ(h.log.lines.last(), QStringLiteral("Test abgebrochen."));
        EXPECT_TRUE(h.log.lines.filter(QStringLiteral("Paketgrösse")).isEmpty());
        EXPECT_FALSE(h.log.lines.contains(silenceNote(1312)));
    }
}

// The stop button pressed in any pause of a black-hole measurement ends it there: no probe
// follows, and the log says it was stopped.
TEST(MtuSearch, StopInABlackHoleSearchEndsItAtOnce)
{
    MeasurementHarness full;
    full.answer = blackHole(1252);
    full.run();
    for (int stopAt = 1; stopAt <= full.pauses; ++stopAt) {
        SCOPED_TRACE(stopAt);
        MeasurementHarness h;
        h.answer = blackHole(1252);
        std::size_t sentBeforeStop = 0;
        h.onPause = [&] {
            if (h.pauses == stopAt) {
                h.stopFlag = true;
                sentBeforeStop = h.record->sizes.size();
            }
        };
        h.run();
        ASSERT_EQ(h.record->sizes.size(), sentBeforeStop);
        ASSERT_EQ(h.log.lines.last(), QStringLiteral("Test abgebrochen."));
        ASSERT_FALSE(h.log.lines.contains(QStringLiteral("Test abgeschlossen.")));
    }
}

// A size that stays silent fewer times than it takes to suspect the path is just retried.
TEST(MtuSearch, ASizeSilentLessThanFourTimesIsNoFilteredPath)
{
    MeasurementHarness h;
    const auto path = pathWithMtu(1500);
    int silent = kMtuSilentTries - 1;
    h.answer = [&](int size, int ttl, int index) {
        if (size == 1406 && silent > 0) {
            --silent;
            return fakeReply(platform::ipstatus::RequestTimedOut);
        }
        return path(size, ttl, index);
    };
    h.run();
    EXPECT_EQ(h.log.lines.count(pinging(1406) + QStringLiteral(" Fehlschlag -> TimeOut ; wiederhole")), 3);
    EXPECT_EQ(h.log.lines.mid(h.log.lines.size() - 2),
              (QStringList{QStringLiteral("Grösste nicht fragmentierte Paketgrösse = 1472"),
                           QStringLiteral("Optimaler MTU-Wert = 1500")}));
}

// Everything below 1500 bytes passing says nothing about 1500 and above: the bound is probed,
// and a path that carries it is searched up to the largest IPv4 packet.
TEST(MtuSearch, PathsWiderThan1500AreMeasuredAndNamed)
{
    for (const int pathMtu : {1501, 1526, 1527, 1528, 4000, 9000, 65535}) {
        SCOPED_TRACE(pathMtu);
        MeasurementHarness h;
        h.answer = pathWithMtu(pathMtu);
        h.run();
        const std::vector<int>& sizes = h.record->sizes;
        // Below 1527 a size under 1500 is too big, which bounds the search as before.
        EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 1500), pathMtu >= 1527 ? 1 : 0);
        for (int size : sizes) {
            EXPECT_GE(size, 40);
            EXPECT_LE(size, kMtuLargestPayload);
        }
        EXPECT_LE(sizes.size(), 40u);
        EXPECT_EQ(
            h.log.lines.mid(h.log.lines.size() - 4),
            (QStringList{QStringLiteral("Test abgeschlossen."),
                         QStringLiteral("Grösste nicht fragmentierte Paketgrösse = %1").arg(pathMtu - 28),
                         QStringLiteral("Optimaler MTU-Wert = %1").arg(pathMtu),
                         QStringLiteral("Der Pfad überträgt Pakete über 1500 Bytes (Jumbo-Frames).")}));
    }
    // Up to 1500 nothing changes: no probe of 1500, no extra line.
    for (const int pathMtu : {1492, 1500}) {
        SCOPED_TRACE(pathMtu);
        MeasurementHarness h;
        h.answer = pathWithMtu(pathMtu);
        h.run();
        EXPECT_EQ(std::count(h.record->sizes.begin(), h.record->sizes.end(), 1500), 0);
        EXPECT_EQ(h.log.lines.last(), QStringLiteral("Optimaler MTU-Wert = %1").arg(pathMtu));
    }
}

TEST(MtuSearch, LostFirstProbesAreRetriedAFewTimes)
{
    struct Case
    {
        const char* name;
        int lost;          // first probes that time out
        int stopAtPause;   // the stop button is pressed in this pause (0: never)
        QStringList start; // the log after "IP = ..."
        QString last;
    };
    const QString retry = pinging(40) + QStringLiteral(" Fehlschlag -> TimeOut ; wiederhole");
    const QString reply = pinging(40) + QStringLiteral(" Latenz: 23 ms ; Antwort: 40 Bytes");
    const Case cases[] = {
        {"one lost", 1, 0, {retry, reply}, QStringLiteral("Optimaler MTU-Wert = 1500")},
        {"two lost", 2, 0, {retry, retry, reply}, QStringLiteral("Optimaler MTU-Wert = 1500")},
        {"stopped while retrying", 2, 1, {retry}, QStringLiteral("Test abgebrochen.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasurementHarness h;
        const auto path = pathWithMtu(1500);
        h.answer = [&](int size, int ttl, int index) {
            return index < c.lost ? fakeReply(platform::ipstatus::RequestTimedOut) : path(size, ttl, index);
        };
        h.onPause = [&] {
            if (h.pauses == c.stopAtPause)
                h.stopFlag = true;
        };
        h.run();
        ASSERT_GT(h.log.lines.size(), 2 + c.start.size());
        EXPECT_EQ(h.log.lines.mid(2, c.start.size()), c.start);
        EXPECT_EQ(h.log.lines.last(), c.last);
    }
}

// The name lookup waits while the window goes on; the stop button ends the wait.
TEST(MtuSearch, StopEndsTheWaitForTheNameServer)
{
    MeasurementHarness h;
    int waits = 0;
    h.onProcessEvents = [&] {
        if (++waits == 3)
            h.stopFlag = true;
    };
    // Answers only when the measurement gives up, as a silent name server does.
    h.lookup = [&](const std::function<void()>& whileWaiting, const std::function<bool()>& stopRequested) {
        while (!stopRequested())
            whileWaiting();
        return MtuLookup::Stopped;
    };
    h.run();
    EXPECT_EQ(h.log.lines,
              (QStringList{QStringLiteral("IP ermitteln mtu.example"), QStringLiteral("Test abgebrochen.")}));
    EXPECT_TRUE(h.record->sizes.empty());
    EXPECT_EQ(h.measuringStates, (std::vector<bool>{true, false}));
    EXPECT_EQ(h.record->handlesOpened, h.record->handlesClosed);
}
