// Speed of the hosts checker on a hosts file of one line of 5 MB: reading and sorting it, and
// showing the selected row in the detail panel. Selecting the row must stay far below what a
// user would notice (50 ms); the whole file is read once per load. And a file of 250,000 lines
// read and sorted, beside "wc -l" on the same file: the load should stay within 20 times it;
// the checker window on that file opened, a hide box clicked and a line removed, each well
// below a third of a second without keeping the window's thread from its events.
#include "AppContext.h"
#include "HostsAnalysis.h"
#include "ScriptedDialogs.h"
#include "TForm_BRT2_HV.h"
#include "TestMachine.h"
#include "TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

constexpr qsizetype kLineSize = 5 * 1024 * 1024;

QByteArray hugeFile()
{
    return "# Kopf\r\n127.0.0.1 werbung." + QByteArray(kLineSize, 'x') +
           ".example\r\n127.0.0.1 localhost\r\n";
}

void BM_LoadFileWithAHugeLine(benchmark::State& state)
{
    const QByteArray bytes = hugeFile();
    for (auto _ : state) {
        QList<HostsLine> rows;
        HostsCounts counts;
        ClassifyHostsLines(HostsFileTexts(SplitHostsFile(bytes)), rows, counts);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_LoadFileWithAHugeLine)->Unit(benchmark::kMillisecond);

// What the window does when the row is selected: the explanation into the panel's rich-text
// label, laid out at the panel's width.
void BM_DetailPanelOfAHugeLine(benchmark::State& state)
{
    QList<HostsLine> rows;
    HostsCounts counts;
    ClassifyHostsLines(HostsFileTexts(SplitHostsFile(hugeFile())), rows, counts);
    const HostsLine& row = rows.at(1);
    QLabel label;
    label.setTextFormat(Qt::RichText);
    label.setWordWrap(true);
    label.resize(497, 66);
    for (auto _ : state) {
        label.clear();
        label.setText(DescribeHostsLine(row));
        benchmark::DoNotOptimize(label.heightForWidth(497));
    }
}
BENCHMARK(BM_DetailPanelOfAHugeLine)->Unit(benchmark::kMillisecond);

// A hosts file of 250,000 lines (about 8.5 MB) as block lists come: a header of comments, then
// filters, some with comments behind them, a few redirects and blank lines.
QString largeHostsFile(QTemporaryDir& dir)
{
    QByteArray bytes = "# Blockliste\r\n# mit Kommentaren\r\n\r\n127.0.0.1 localhost\r\n::1 localhost\r\n";
    bytes.reserve(9 * 1024 * 1024);
    for (int i = 5; i < 250000; ++i) {
        if (i % 97 == 0)
            bytes += "# Abschnitt " + QByteArray::number(i) + "\r\n";
        else if (i % 211 == 0)
            bytes += "10.1." + QByteArray::number(i % 250) + ".7\tserver" + QByteArray::number(i) +
                     ".intranet\r\n";
        else if (i % 13 == 0)
            bytes += "127.0.0.1 ads" + QByteArray::number(i) + ".tracker.example # Werbung\r\n";
        else
            bytes += "127.0.0.1 ad" + QByteArray::number(i) + ".banner.example\r\n";
    }
    const QString path = dir.filePath(QStringLiteral("hosts"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Reading the file from disk and sorting its lines, as the checker's load does.
bool loadRows(const QString& path, QList<HostsLine>& rows, HostsCounts& counts)
{
    return ReadHostsRows(path, rows, counts);
}

double secondsOf(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e9;
}

// "wc -l" on the file, started as a program, as the user compares.
void runWc(benchmark::State& state, const QString& path)
{
    QProcess wc;
    wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), path});
    wc.waitForFinished(-1);
    if (!wc.readAllStandardOutput().startsWith("250000"))
        state.SkipWithError("wc counted otherwise");
}

// What "wc -l" does, inside the process: read the file and count its line feeds.
void countLines(benchmark::State& state, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return state.SkipWithError("file unreadable");
    const QByteArray bytes = file.readAll();
    if (std::count(bytes.cbegin(), bytes.cend(), '\n') != 250000)
        state.SkipWithError("counted otherwise");
}

// The load beside both yardsticks in the same run: "ratio_wc" is the load's time over that of
// "wc -l" started as a program, "ratio_count" over the line count inside the process.
void BM_LoadAndClassify250kLines(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = largeHostsFile(dir);
    double load = 0;
    double wc = 0;
    double count = 0;
    for (auto _ : state) {
        load += secondsOf([&] {
            QList<HostsLine> rows;
            HostsCounts counts;
            loadRows(path, rows, counts);
            if (rows.size() != 250000)
                state.SkipWithError("not every line became a row");
        });
        state.PauseTiming();
        wc += secondsOf([&] { runWc(state, path); });
        count += secondsOf([&] { countLines(state, path); });
        state.ResumeTiming();
    }
    state.counters["ratio_wc"] = wc > 0 ? load / wc : 0;
    state.counters["ratio_count"] = count > 0 ? load / count : 0;
    state.counters["wc_ms"] = benchmark::Counter(wc * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadAndClassify250kLines)->Unit(benchmark::kMillisecond);

// The yardstick alone: "wc -l" on the same file, started as a program.
void BM_WcLines250k(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = largeHostsFile(dir);
    for (auto _ : state)
        runWc(state, path);
}
BENCHMARK(BM_WcLines250k)->Unit(benchmark::kMillisecond);

// The checker window on the 250,000-line file of a machine folder. "gui_stall_ms" is the
// longest time the window's thread was kept from its events: while it is busy nothing of the
// program's windows moves or paints.
class CheckerWindow
{
public:
    CheckerWindow()
    {
        context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
        context.SkinDir = context.AppDir + QStringLiteral("/skin");
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        context.SystemDir = machine.machine().nativePath(machine.machine().systemDirectory());
        QTemporaryDir dir;
        QFile::remove(hostsPath());
        QFile::copy(largeHostsFile(dir), hostsPath());
    }
    QString hostsPath() { return machine.path(QStringLiteral("WINDOWS/system32/drivers/etc/hosts")); }

    // Runs a step of the window's thread and keeps the longest of them.
    void step(const std::function<void()>& work) { stall = std::max(stall, secondsOf(work)); }
    // While the thread waits for events, a heartbeat measures how long it was kept from them.
    void beat()
    {
        if (sinceBeat.isValid())
            stall = std::max(stall, double(sinceBeat.nsecsElapsed()) / 1e9 - kBeat / 1000.0);
        sinceBeat.start();
    }
    // Lets the window's thread take its events until its load is shown and the list holds that
    // many rows.
    void waitForRows(qsizetype rows)
    {
        QTimer heartbeat;
        heartbeat.setInterval(kBeat);
        QObject::connect(&heartbeat, &QTimer::timeout, [this] { beat(); });
        heartbeat.start();
        sinceBeat.invalidate();
        while (window->loading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        step([] { QCoreApplication::processEvents(); });
        if (window->rows().size() != rows)
            throw std::runtime_error("the list lacks rows");
    }
    void open()
    {
        step([&] {
            window = std::make_unique<TForm_BRT2_HV>(context);
            window->show();
        });
        waitForRows(250000);
        step([&] { benchmark::DoNotOptimize(window->grab()); });
    }
    template <typename T = QWidget> T* find(const char* name)
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    std::unique_ptr<TForm_BRT2_HV> window;
    static constexpr int kBeat = 5; // ms
    QElapsedTimer sinceBeat;
    double stall = 0;
};

// From the click that opens the checker to its window painted with the file's counts.
void BM_OpenCheckerWindow250k(benchmark::State& state)
{
    CheckerWindow checker;
    for (auto _ : state) {
        checker.open();
        state.PauseTiming();
        checker.window.reset();
        state.ResumeTiming();
    }
    state.counters["gui_stall_ms"] = checker.stall * 1000;
}
BENCHMARK(BM_OpenCheckerWindow250k)->Unit(benchmark::kMillisecond);

// One click on a hide box on the list page, until the list is painted again.
void BM_ToggleHideBox250k(benchmark::State& state)
{
    CheckerWindow checker;
    checker.open();
    checker.window->ShowHostsAction(3);
    auto* box = checker.find<QCheckBox>(state.range(0) == 0 ? "CheckBox_HideMS" : "CheckBox_HideFilter");
    checker.stall = 0;
    for (auto _ : state) {
        checker.step([&] { box->click(); });
        checker.waitForRows(250000);
        checker.step([&] { benchmark::DoNotOptimize(checker.window->grab()); });
    }
    state.counters["gui_stall_ms"] = checker.stall * 1000;
}
BENCHMARK(BM_ToggleHideBox250k)->Arg(0)->Arg(1)->ArgName("filters")->Unit(benchmark::kMillisecond);

// Removing a selected line on the list page, until the list is painted again: a filter line with
// all rows shown (0) and with the comments hidden (1), a redirect line with the filters hidden
// as well (2: most rows hidden).
void BM_RemoveLine250k(benchmark::State& state)
{
    CheckerWindow checker;
    checker.open();
    checker.window->ShowHostsAction(3);
    if (state.range(0) >= 1)
        checker.find<QCheckBox>("CheckBox_HideMS")->click();
    if (state.range(0) >= 2)
        checker.find<QCheckBox>("CheckBox_HideFilter")->click();
    checker.waitForRows(250000);
    auto* tree = checker.find<QTreeView>("VirtualDrawTree_HV");
    auto* remove = checker.find<QPushButton>("TarnSTButton_DeleteLine");
    checker.stall = 0;
    qsizetype rows = 250000;
    for (auto _ : state) {
        const QModelIndex index = tree->model()->index(int(state.range(0) >= 2 ? rows - 1 : rows / 2), 0);
        if (tree->isRowHidden(index.row(), QModelIndex()))
            return state.SkipWithError("the row to remove is hidden");
        tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        checker.dialogs.setNextAnswer(platform::MsgAnswer::Yes);
        checker.step([&] { remove->click(); });
        checker.waitForRows(--rows);
        checker.step([&] { benchmark::DoNotOptimize(checker.window->grab()); });
    }
    state.counters["gui_stall_ms"] = checker.stall * 1000;
}
BENCHMARK(BM_RemoveLine250k)->DenseRange(0, 2)->ArgName("hidden")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
