// Speed of the hosts checker on a hosts file of one line of 5 MB: reading and sorting it, and
// showing the selected row in the detail panel. Selecting the row must stay far below what a
// user would notice (50 ms); the whole file is read once per load. And a file of 250,000 lines
// read and sorted, beside "wc -l" on the same file: the load should stay within 20 times it.
#include "HostsAnalysis.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
void BM_LoadAndClassify250kLines(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = largeHostsFile(dir);
    for (auto _ : state) {
        QStringList lines;
        ReadHostsFileLines(path, lines);
        QList<HostsLine> rows;
        HostsCounts counts;
        ClassifyHostsLines(lines, rows, counts);
        if (rows.size() != 250000)
            state.SkipWithError("not every line became a row");
    }
}
BENCHMARK(BM_LoadAndClassify250kLines)->Unit(benchmark::kMillisecond);

// The yardstick: "wc -l" on the same file, started as a program.
void BM_WcLines250k(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = largeHostsFile(dir);
    for (auto _ : state) {
        QProcess wc;
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), path});
        wc.waitForFinished(-1);
        if (!wc.readAllStandardOutput().startsWith("250000"))
            state.SkipWithError("wc counted otherwise");
    }
}
BENCHMARK(BM_WcLines250k)->Unit(benchmark::kMillisecond);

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
