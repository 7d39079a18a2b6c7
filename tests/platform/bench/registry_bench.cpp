// Speed of the emulated registry on large hives: one value written into a hive of 1, 10 and
// 100 MB, a read after another program wrote, and the first load. A write rewrites the whole
// hive file (the file format has no journal), so its cost grows with the hive; what it must not
// do is parse the hive again when no one else changed it.
#include "FileRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using platform::FileRegistry;
using platform::RegRoot;
using platform::RegStatus;
using platform::RegValue;

namespace {

const QString kSid = QStringLiteral("S-1-22-1-0");

// A registry folder whose HKEY_LOCAL_MACHINE hive is about megabytes MB of UTF-16 text, in
// keys of a few values each, as regedit writes them.
class LargeHive
{
public:
    explicit LargeHive(int megabytes)
    {
        QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
        const qsizetype chars = qsizetype(megabytes) * 1024 * 1024 / 2;
        text.reserve(chars + 4096);
        for (int i = 0; text.size() < chars; ++i) {
            text += QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bench\\Group%1\\Key%2]\r\n"
                                   "\"DisplayName\"=\"Component number %2 of the bench hive\"\r\n"
                                   "\"Count\"=dword:%3\r\n"
                                   "\"Data\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c\r\n\r\n")
                        .arg(i / 1000)
                        .arg(i)
                        .arg(i, 8, 16, QLatin1Char('0'));
        }
        QStringEncoder encoder(QStringEncoder::Utf16LE);
        QFile out(m_dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg")));
        if (out.open(QIODevice::WriteOnly)) {
            out.write("\xff\xfe", 2);
            out.write(encoder(text));
        }
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// One hive per size for the whole run: making a 100 MB hive takes longer than a write.
LargeHive& hive(int megabytes)
{
    static std::map<int, std::unique_ptr<LargeHive>> hives;
    auto& slot = hives[megabytes];
    if (!slot)
        slot = std::make_unique<LargeHive>(megabytes);
    return *slot;
}

void BM_LoadHive(benchmark::State& state)
{
    LargeHive& files = hive(int(state.range(0)));
    for (auto _ : state) {
        FileRegistry reg(files.path(), kSid);
        benchmark::DoNotOptimize(reg.load());
    }
}

// The program's own writes, one after another, as an apply does them.
void BM_SetValue(benchmark::State& state)
{
    LargeHive& files = hive(int(state.range(0)));
    FileRegistry reg(files.path(), kSid);
    if (!reg.load()) {
        state.SkipWithError("the hive does not load");
        return;
    }
    const QString key = QStringLiteral("SOFTWARE\\Bench\\Group0\\Key1");
    quint32 n = 0;
    for (auto _ : state) {
        if (reg.setValue(RegRoot::LocalMachine, key, QStringLiteral("Count"), RegValue::fromDword(++n)) !=
            RegStatus::Ok) {
            state.SkipWithError("the write was refused");
            return;
        }
    }
}

// A read right after another program wrote: the hive is parsed afresh.
void BM_ReadAfterAnotherWrite(benchmark::State& state)
{
    LargeHive& files = hive(int(state.range(0)));
    FileRegistry reader(files.path(), kSid);
    FileRegistry writer(files.path(), kSid);
    if (!reader.load() || !writer.load()) {
        state.SkipWithError("the hive does not load");
        return;
    }
    const QString key = QStringLiteral("SOFTWARE\\Bench\\Group0\\Key2");
    quint32 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writer.setValue(RegRoot::LocalMachine, key, QStringLiteral("Count"), RegValue::fromDword(++n));
        state.ResumeTiming();
        benchmark::DoNotOptimize(reader.queryValue(RegRoot::LocalMachine, key, QStringLiteral("Count")));
    }
}

BENCHMARK(BM_LoadHive)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SetValue)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadAfterAnotherWrite)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
