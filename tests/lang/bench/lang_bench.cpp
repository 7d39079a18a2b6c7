// Speed of the translation engine: a window of 1,000 translated components against a
// 10,000-line translation, and the message table read from such a file. Both must stay far
// below what a user would notice at window creation (50 ms).
#include "Messages.h"
#include "TLang.h"
#include "Translation.h"

#include "Dialogs.h"
#include "LanguageFile.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// Answers every box silently, so a stray report cannot stop the run.
class SilentDialogs : public platform::Dialogs
{
public:
    platform::MsgAnswer messageBox(QWidget*, const QString&, const QString&, platform::MsgIcon,
                                   platform::MsgButtons) override
    {
        return platform::MsgAnswer::Ok;
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void openUrl(const QUrl&) override {}
};

constexpr int kComponents = 1000;
constexpr int kLines = 10000;

// A translation of kLines lines: the window's items spread through it, the messages, and
// other windows' items as filler.
struct Files
{
    Files()
    {
        QStringList lines;
        for (int i = 0; lines.size() < kLines; ++i) {
            if (i % 9 == 0 && i / 9 < kComponents)
                lines.append(QStringLiteral("Form_Bench.Label_%1=Translated text number %1").arg(i / 9));
            else
                lines.append(QStringLiteral("Form_Other%1.Component_%2=Filler text %2").arg(i % 7).arg(i));
        }
        for (const msg::MessageEntry& e : msg::MessageTable())
            lines[kLines - 1 - int(&e - msg::MessageTable().data())] =
                QStringLiteral("MESSAGES.") + QLatin1String(e.id) + QStringLiteral("=Message text");
        langfile::WriteFileAtomic(dir.filePath(QStringLiteral("xx.qlang3")),
                                  langfile::EncodeTranslation(lines));
        langfile::WriteFileAtomic(dir.filePath(QStringLiteral("index.txt")), QByteArray("x=TEXT,0,3.20\r\n"));
    }
    QTemporaryDir dir;
};

Files& files()
{
    static Files f;
    return f;
}

void BM_TranslateWindow1000Components(benchmark::State& state)
{
    QWidget window;
    window.setObjectName(QStringLiteral("Form_Bench"));
    for (int i = 0; i < kComponents; ++i) {
        auto* label = new QLabel(QStringLiteral("Text %1").arg(i), &window);
        label->setObjectName(QStringLiteral("Label_%1").arg(i));
        label->setProperty("tag", 1);
    }
    int missing = 0;
    for (auto _ : state) {
        MessagesLoaded = true; // the window alone
        missing = TranslateWindow(files().dir.path(), QStringLiteral("xx"), &window);
    }
    if (missing != 0)
        state.SkipWithError("items were missing");
}
BENCHMARK(BM_TranslateWindow1000Components)->Unit(benchmark::kMillisecond);

void BM_LoadMessageTable(benchmark::State& state)
{
    QWidget window;
    window.setObjectName(QStringLiteral("Form_Empty"));
    int missing = 0;
    for (auto _ : state) {
        MessagesLoaded = false;
        missing = TranslateWindow(files().dir.path(), QStringLiteral("xx"), &window);
    }
    if (missing != 0 || msg::MESSAGE_NEED_REBOOT != QLatin1String("Message text"))
        state.SkipWithError("messages were not loaded");
}
BENCHMARK(BM_LoadMessageTable)->Unit(benchmark::kMillisecond);

// Reading the 10,000-line file into the engine, with its look-up map.
void BM_LoadFiles(benchmark::State& state)
{
    for (auto _ : state) {
        TLang lang;
        lang.LoadFiles(files().dir.filePath(QStringLiteral("xx.qlang3")),
                       files().dir.filePath(QStringLiteral("index.txt")));
        benchmark::DoNotOptimize(lang.TranslationLines().size());
    }
}
BENCHMARK(BM_LoadFiles)->Unit(benchmark::kMillisecond);

// The engine alone: one look-up per component against the loaded file.
void BM_ReadItem1000Times(benchmark::State& state)
{
    TLang lang;
    lang.LoadFiles(files().dir.filePath(QStringLiteral("xx.qlang3")),
                   files().dir.filePath(QStringLiteral("index.txt")));
    QStringList names;
    for (int i = 0; i < kComponents; ++i)
        names.append(QStringLiteral("Label_%1").arg(i));
    const QString owner = QStringLiteral("FORM_BENCH");
    for (auto _ : state) {
        for (const QString& name : names)
            benchmark::DoNotOptimize(lang.ReadItem(owner, name));
    }
}
BENCHMARK(BM_ReadItem1000Times)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SilentDialogs dialogs;
    platform::setDialogs(&dialogs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::setDialogs(nullptr);
    return 0;
}
