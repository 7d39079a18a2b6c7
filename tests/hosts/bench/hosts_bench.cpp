// Speed of the hosts checker on a hosts file of one line of 5 MB: reading and sorting it, and
// showing the selected row in the detail panel. Selecting the row must stay far below what a
// user would notice (50 ms); the whole file is read once per load.
#include "HostsAnalysis.h"

#include <QApplication>
#include <QLabel>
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
