// Speed of the emulated URL cache of the old browser at 1,000 to 100,000 entries: a search that
// confirms every entry it finds (as the cleaner's search does) and a run that deletes every
// entry with its file. Both must grow linearly with the entries: each confirmation and each
// deletion is answered from memory, and the index is written once per run.
#include "TestMachine.h"
#include "UrlCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <unistd.h>

using platform::IndexedUrlCache;

namespace {

const QString kContent = QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A machine whose cache holds count entries, each with a file of its own in one of 16
// folders, as the browser spreads them.
class CacheMachine
{
public:
    explicit CacheMachine(int count) : m_count(count), m(false)
    {
        m.machine().ensureUserProfile();
        for (int folder = 0; folder < 16; ++folder)
            QDir().mkpath(profilePath(kContent + QStringLiteral("F%1").arg(folder)));
        IndexedUrlCache cache(m.machine());
        m_index = cache.indexPath();
        for (int i = 0; i < count; ++i) {
            const QString relative = kContent + QStringLiteral("F%1/page%2[1].htm").arg(i % 16).arg(i);
            m_text += QStringLiteral("00000001\t%1\t%2\thttp://www.site%3.example/path/page%3.htm\r\n")
                          .arg(100 + i % 1000)
                          .arg(QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')))
                          .arg(i)
                          .toUtf8();
        }
        restore();
    }
    // The index and every cached file as they were made.
    void restore()
    {
        writeFile(m_index, m_text);
        for (int i = 0; i < m_count; ++i)
            writeFile(profilePath(kContent + QStringLiteral("F%1/page%2[1].htm").arg(i % 16).arg(i)), "x");
    }
    QString profilePath(const QString& relative) const
    {
        return m.path(QStringLiteral("Documents and Settings/User/") + relative);
    }
    platform::Machine& machine() { return m.machine(); }

private:
    int m_count;
    TestMachine m;
    QString m_index;
    QByteArray m_text;
};

CacheMachine& machineOf(int count)
{
    static std::map<int, std::unique_ptr<CacheMachine>> machines;
    std::unique_ptr<CacheMachine>& machine = machines[count];
    if (!machine)
        machine = std::make_unique<CacheMachine>(count);
    return *machine;
}

// A search as the cleaner makes it: every entry found is confirmed by its URL.
void BM_SearchAndConfirm(benchmark::State& state)
{
    CacheMachine& machine = machineOf(int(state.range(0)));
    for (auto _ : state) {
        IndexedUrlCache cache(machine.machine());
        const std::unique_ptr<platform::UrlCacheEnumeration> walk =
            cache.find(QString(), platform::NORMAL_CACHE_ENTRY);
        platform::UrlCacheEntry entry;
        int confirmed = 0;
        while (walk && walk->next(entry, nullptr))
            confirmed += cache.entryInfo(entry.sourceUrl, nullptr) ? 1 : 0;
        if (confirmed != state.range(0))
            state.SkipWithError("an entry was not confirmed");
    }
    state.SetComplexityN(state.range(0));
}

// A deletion as the cleaner makes it: every entry confirmed, then deleted with its file.
void BM_DeleteAll(benchmark::State& state)
{
    CacheMachine& machine = machineOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        machine.restore();
        // The cached files were written long before a deletion: none of their writing is
        // left for the deletion's own flush of the index to wait for.
        ::sync();
        state.ResumeTiming();
        int deleted = 0;
        {
            IndexedUrlCache cache(machine.machine());
            const std::unique_ptr<platform::UrlCacheEnumeration> walk =
                cache.find(QString(), platform::NORMAL_CACHE_ENTRY);
            platform::UrlCacheEntry entry;
            while (walk && walk->next(entry, nullptr))
                if (cache.entryInfo(entry.sourceUrl, nullptr) && cache.deleteEntry(entry.sourceUrl))
                    ++deleted;
        }
        if (deleted != state.range(0))
            state.SkipWithError("an entry was not deleted");
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_SearchAndConfirm)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteAll)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteAll)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
