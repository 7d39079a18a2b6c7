// Speed of the internet cleaner on large caches: the search of a Firefox cache of 100,000 and
// 200,000 files in the machine folder and of 100,000 on this computer (with the memory each
// takes at its peak, and how long the window's events may wait meanwhile), the deletion of
// 100,000 cache files by the program and by its window beside the same files moved to the
// trash with plain system calls, and the search and deletion of the old browser's URL cache at
// 1,000 to 100,000 entries. Run by hand (not a CTest test).
#include "AppContext.h"
#include "ComputerTraceSource.h"
#include "Form_QM4_IC.h"
#include "ICnoGUI.h"
#include "MachineTraceSource.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"
#include "TraceListModel.h"
#include "UrlCache.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("Documents and Settings/User/");
const QString kFirefox = QStringLiteral("Application Data/Mozilla/Firefox/");
const QString kIeContent = QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/");

void writeFile(const QString& path, const QByteArray& bytes)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (::write(fd, bytes.constData(), size_t(bytes.size())) < 0)
        ::perror("write");
    ::close(fd);
}

// A machine with one Firefox profile whose cache holds `count` files, spread over 16 x 16
// folders as the browser spreads them, with names of mixed letter case.
class FirefoxMachine
{
public:
    explicit FirefoxMachine(int count) : m(false), m_count(count)
    {
        m.machine().ensureUserProfile();
        QDir().mkpath(profilePath(kFirefox));
        writeFile(profilePath(kFirefox + QStringLiteral("profiles.ini")),
                  "[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/abcd.default\r\n");
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b < 16; ++b)
                QDir().mkpath(folder(a, b));
        context.registry = &m.registry();
        context.machine = &m.machine();
        restore();
    }
    QString profilePath(const QString& relative) const { return m.path(kUser + relative); }
    QString folder(int a, int b) const
    {
        return profilePath(kFirefox + QStringLiteral("Profiles/abcd.default/Cache/%1/%2%3")
                                          .arg(a, 0, 16)
                                          .arg(b, 0, 16)
                                          .arg(a % 2 ? QStringLiteral("a") : QStringLiteral("B")));
    }
    QString file(int i) const
    {
        return folder(i % 16, (i / 16) % 16) +
               QStringLiteral("/%1%2d0%3").arg(i, 8, 16, QLatin1Char('0')).arg(i % 3 ? "A" : "b").arg(i % 7);
    }
    // Every cache file as it was made (those deleted are made again).
    void restore()
    {
        const QByteArray content(64, 'c');
        for (int i = 0; i < m_count; ++i)
            writeFile(file(i), content);
    }
    int count() const { return m_count; }

    TestMachine m;
    AppContext context;

private:
    int m_count;
};

FirefoxMachine& firefoxMachine(int count)
{
    static std::map<int, std::unique_ptr<FirefoxMachine>> machines;
    std::unique_ptr<FirefoxMachine>& machine = machines[count];
    if (!machine)
        machine = std::make_unique<FirefoxMachine>(count);
    return *machine;
}

// The search as the window makes it: the cache files found, their rows added to the list, the
// list sorted by name. `longestMs` receives the longest time the search went without asking
// the window to process its events, up to the sorted list.
qsizetype searchFirefoxCache(FirefoxMachine& machine, platform::UrlCache& urlCache, TraceListModel& cache,
                             qint64* longestMs = nullptr)
{
    QElapsedTimer sincePump;
    sincePump.start();
    qint64 longest = 0;
    ICnoGUI logic(machine.context, urlCache);
    logic.firefoxRunning = [] { return false; };
    logic.processEvents = [&] { longest = std::max(longest, sincePump.restart()); };
    MachineTraceSource source(logic);
    TraceListModel cookies(TraceKind::Cookies);
    TraceListModel history(TraceKind::History);
    source.BeginSearch();
    logic.TargetList = &cache;
    source.ScanTraces(TraceKind::Cache, Firefox);
    source.AddRows(cache, cookies, history);
    cache.sort(0);
    if (longestMs)
        *longestMs = std::max(longest, sincePump.elapsed());
    return cache.size();
}

long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return -1;
}

struct ChildRun
{
    double seconds = 0;
    long peakKb = 0; // growth of the resident memory at its peak over what the run began with
    long result = 0;
    qint64 longestMs = 0; // the longest the work went without processing events
};

// Runs the work in a child process, so that its peak memory is its own.
ChildRun runInChild(const std::function<long(qint64*)>& work)
{
    int fds[2];
    ChildRun run;
    if (::pipe(fds) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // the peak starts again from what is resident now
        clear.close();
        const long before = statusKb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        ChildRun mine;
        mine.result = work(&mine.longestMs);
        mine.seconds = double(timer.nsecsElapsed()) / 1e9;
        mine.peakKb = statusKb("VmHWM:") - before;
        if (::write(fds[1], &mine, sizeof mine) != ssize_t(sizeof mine))
            ::_exit(1);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (::read(fds[0], &run, sizeof run) != ssize_t(sizeof run))
        run.result = -1;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return run;
}

void BM_FirefoxCacheSearch(benchmark::State& state)
{
    FirefoxMachine& machine = firefoxMachine(int(state.range(0)));
    platform::IndexedUrlCache urlCache(machine.m.machine());
    long peak = 0;
    qint64 longest = 0;
    for (auto _ : state) {
        const ChildRun run = runInChild([&](qint64* longestMs) {
            TraceListModel cache(TraceKind::Cache);
            return long(searchFirefoxCache(machine, urlCache, cache, longestMs));
        });
        if (run.result != state.range(0))
            state.SkipWithError("not every cache file was found");
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKb);
        longest = std::max(longest, run.longestMs);
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["unanswered_ms"] = double(longest);
}

// A home folder with one Firefox profile whose cache holds `count` entry files in one folder,
// as the browser keeps them on this computer.
class FirefoxHome
{
public:
    explicit FirefoxHome(int count)
    {
        const QString profiles = m_home.path() + QStringLiteral("/.mozilla/firefox");
        QDir().mkpath(profiles + QStringLiteral("/abcd.default-release"));
        writeFile(profiles + QStringLiteral("/profiles.ini"),
                  "[Profile0]\nName=default-release\nIsRelative=1\nPath=abcd.default-release\nDefault=1\n");
        const QString cache =
            m_home.path() + QStringLiteral("/.cache/mozilla/firefox/abcd.default-release/cache2/entries");
        QDir().mkpath(cache);
        const QByteArray content(64, 'c');
        for (int i = 0; i < count; ++i)
            writeFile(
                cache +
                    QStringLiteral("/%1").arg(quint64(i) * 2654435761u, 40, 16, QLatin1Char('0')).toUpper(),
                content);
        context.target = TargetKind::ThisComputer;
        context.launchingUserHome = m_home.path();
    }
    AppContext context;

private:
    QTemporaryDir m_home;
};

void BM_ComputerCacheSearch(benchmark::State& state)
{
    static std::map<int, std::unique_ptr<FirefoxHome>> homes;
    std::unique_ptr<FirefoxHome>& home = homes[int(state.range(0))];
    if (!home)
        home = std::make_unique<FirefoxHome>(int(state.range(0)));
    FirefoxMachine& machine = firefoxMachine(1);
    platform::IndexedUrlCache urlCache(machine.m.machine());
    long peak = 0;
    for (auto _ : state) {
        const ChildRun run = runInChild([&](qint64*) {
            ICnoGUI logic(home->context, urlCache);
            logic.processEvents = [] {};
            ComputerTraceSource source(home->context, logic);
            TraceListModel cache(TraceKind::Cache), cookies(TraceKind::Cookies), history(TraceKind::History);
            source.BeginSearch();
            source.ScanTraces(TraceKind::Cache, Firefox);
            source.AddRows(cache, cookies, history);
            cache.sort(0);
            return long(cache.size());
        });
        if (run.result != state.range(0))
            state.SkipWithError("not every cache file was found");
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKb);
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
}

// The trash the deletions fill: emptied before each run, so no run meets the names of another.
void emptyTrash()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    QDir(data + QStringLiteral("/Trash")).removeRecursively();
}

void BM_FirefoxCacheDelete(benchmark::State& state)
{
    FirefoxMachine& machine = firefoxMachine(int(state.range(0)));
    platform::IndexedUrlCache urlCache(machine.m.machine());
    for (auto _ : state) {
        state.PauseTiming();
        machine.restore();
        emptyTrash();
        TraceListModel cache(TraceKind::Cache);
        searchFirefoxCache(machine, urlCache, cache);
        ::sync();
        state.ResumeTiming();
        ICnoGUI logic(machine.context, urlCache);
        logic.processEvents = [] {};
        MachineTraceSource source(logic);
        TraceListModel cookies(TraceKind::Cookies);
        TraceListModel history(TraceKind::History);
        TraceListModel* const lists[3] = {&cache, &cookies, &history};
        DeletionChoice choice;
        choice.cache = true;
        source.DeleteChecked(lists, choice, [](const std::function<void()>& step) { step(); });
        if (logic.DeletedCount != state.range(0) || !cache.isEmpty())
            state.SkipWithError("not every cache file was deleted");
    }
}

// The same files moved to the trash with nothing but the system's calls: the trash's folders
// opened once, then per file its info file written and the file renamed in.
void BM_TrashBaseline(benchmark::State& state)
{
    FirefoxMachine& machine = firefoxMachine(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        machine.restore();
        emptyTrash();
        const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
        QDir().mkpath(trash + QStringLiteral("/files"));
        QDir().mkpath(trash + QStringLiteral("/info"));
        ::sync();
        state.ResumeTiming();
        const int files =
            ::open(QFile::encodeName(trash + QStringLiteral("/files")).constData(), O_RDONLY | O_DIRECTORY);
        const int info =
            ::open(QFile::encodeName(trash + QStringLiteral("/info")).constData(), O_RDONLY | O_DIRECTORY);
        int moved = 0;
        for (int i = 0; i < machine.count(); ++i) {
            const QByteArray path = QFile::encodeName(machine.file(i));
            const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
            const QByteArray text = "[Trash Info]\nPath=" + path.toPercentEncoding("/") + "\nDeletionDate=" +
                                    QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + "\n";
            const int fd = ::openat(info, QByteArray(name + ".trashinfo").constData(),
                                    O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0)
                continue;
            const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
            ::close(fd);
            if (written && ::renameat(AT_FDCWD, path.constData(), files, name.constData()) == 0)
                ++moved;
        }
        ::close(files);
        ::close(info);
        if (moved != state.range(0))
            state.SkipWithError("not every file was moved");
    }
}

// The longest time the window went without processing its events while it was watched.
class EventGapWatch
{
public:
    EventGapWatch()
    {
        m_timer.setInterval(5); // a timer that is always due would keep every round of events busy
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_since.restart()); });
    }
    void start()
    {
        m_since.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_since.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// The deletion as the user starts it in the window, after a search there found the cache.
void BM_WindowDelete(benchmark::State& state)
{
    FirefoxMachine& machine = firefoxMachine(int(state.range(0)));
    platform::IndexedUrlCache urlCache(machine.m.machine());
    ScriptedDialogs dialogs;
    machine.context.dialogs = &dialogs;
    machine.context.AppDir = machine.m.path(QStringLiteral("app"));
    QDir().mkpath(machine.context.AppDir);
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        machine.restore();
        emptyTrash();
        TForm_QM4_IC window(machine.context, &urlCache);
        window.logic().firefoxRunning = [] { return false; };
        window.show();
        window.RunTraceSearch();
        ::sync();
        EventGapWatch watch;
        watch.start();
        state.ResumeTiming();
        window.RunTraceDeletion();
        state.PauseTiming();
        longest = std::max(longest, watch.stop());
        if (window.logic().DeletedCount != state.range(0))
            state.SkipWithError("not every cache file was deleted");
        state.ResumeTiming();
    }
    state.counters["unanswered_ms"] = double(longest);
}

// A machine whose URL cache holds `count` entries, each with a file of its own.
class IeMachine
{
public:
    explicit IeMachine(int count) : m(false), m_count(count)
    {
        m.machine().ensureUserProfile();
        for (int folder = 0; folder < 16; ++folder)
            QDir().mkpath(m.path(kUser + kIeContent + QStringLiteral("F%1").arg(folder)));
        platform::IndexedUrlCache cache(m.machine());
        m_index = cache.indexPath();
        for (int i = 0; i < count; ++i) {
            const QString relative = kIeContent + QStringLiteral("F%1/page%2[1].htm").arg(i % 16).arg(i);
            m_text += QStringLiteral("00000001\t%1\t%2\thttp://www.site%3.example/path/page%3.htm\r\n")
                          .arg(100 + i % 1000)
                          .arg(QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')))
                          .arg(i)
                          .toUtf8();
        }
        context.registry = &m.registry();
        context.machine = &m.machine();
        restore();
    }
    void restore()
    {
        writeFile(m_index, m_text);
        for (int i = 0; i < m_count; ++i)
            writeFile(m.path(kUser + kIeContent + QStringLiteral("F%1/page%2[1].htm").arg(i % 16).arg(i)),
                      "x");
    }

    TestMachine m;
    AppContext context;

private:
    int m_count;
    QString m_index;
    QByteArray m_text;
};

IeMachine& ieMachine(int count)
{
    static std::map<int, std::unique_ptr<IeMachine>> machines;
    std::unique_ptr<IeMachine>& machine = machines[count];
    if (!machine)
        machine = std::make_unique<IeMachine>(count);
    return *machine;
}

void BM_UrlCacheSearch(benchmark::State& state)
{
    IeMachine& machine = ieMachine(int(state.range(0)));
    for (auto _ : state) {
        platform::IndexedUrlCache urlCache(machine.m.machine());
        ICnoGUI logic(machine.context, urlCache);
        logic.processEvents = [] {};
        TraceListModel list(TraceKind::Cache);
        logic.TargetList = &list;
        if (logic.ScanTraces(TraceKind::Cache, InternetExplorer) != state.range(0))
            state.SkipWithError("not every entry was found");
    }
    state.SetComplexityN(state.range(0));
}

void BM_UrlCacheDelete(benchmark::State& state)
{
    IeMachine& machine = ieMachine(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        machine.restore();
        auto urlCache = std::make_unique<platform::IndexedUrlCache>(machine.m.machine());
        auto logic = std::make_unique<ICnoGUI>(machine.context, *urlCache);
        logic->processEvents = [] {};
        TraceListModel list(TraceKind::Cache);
        logic->TargetList = &list;
        logic->ScanTraces(TraceKind::Cache, InternetExplorer);
        ::sync();
        state.ResumeTiming();
        logic->DeleteIeEntries(QString(), platform::NORMAL_CACHE_ENTRY);
        if (logic->DeletedCount != state.range(0) || !list.isEmpty())
            state.SkipWithError("not every entry was deleted");
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_FirefoxCacheSearch)
    ->Arg(100000)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputerCacheSearch)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirefoxCacheDelete)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowDelete)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrashBaseline)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UrlCacheSearch)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UrlCacheDelete)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The deletions fill a trash of their own, never the user's.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
