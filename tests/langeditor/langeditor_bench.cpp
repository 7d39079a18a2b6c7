// How the editor copes with large languages: generated index and translation files of 1,000
// and 10,000 items, loaded, sorted, searched, edited key by key, merged and cleaned up through
// the real main window.
#include "Dialogs.h"
#include "EditorTools.h"
#include "Form_qLangEditor.h"
#include "ItemListModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// Answers every message box with Ok and returns no colour, no file name and no URL action, so no
// benchmark ever waits on a dialog.
class SilentDialogs : public platform::Dialogs
{
public:
    platform::MsgAnswer messageBox(QWidget*, const QString&, const QString&, platform::MsgIcon,
                                   platform::MsgButtons) override
    {
        return platform::MsgAnswer::Ok;
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void openUrl(const QUrl&) override {}
};

// Writes each line ending in CRLF. In UTF-16 mode the data starts with the FF FE byte-order mark,
// followed by the QString's 16-bit units as they lie in memory; otherwise the text is written as
// Latin-1. A failed open is not checked.
void writeFile(const QString& path, const QStringList& lines, bool utf16)
{
    QByteArray out = utf16 ? QByteArray("\xff\xfe", 2) : QByteArray();
    for (const QString& line : lines) {
        const QString text = line + QStringLiteral("\r\n");
        if (utf16)
            out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        else
            out.append(text.toLatin1());
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(out);
}

// A language folder of n items: every tenth text is missing in the target, the items stand in
// a different order in the translation than in the index.
struct Generated
{
    // The temporary folder is deleted with the object, so each benchmark starts from freshly
    // generated files.
    QTemporaryDir tmp;
    QString dir = tmp.path();
    explicit Generated(int n)
    {
        QStringList index, target, source;
        for (int i = 0; i < n; ++i) {
            // Fifty items per form: i = 123 gives Form_2.Component_123.
            const QString name = QStringLiteral("Form_%1.Component_%2").arg(i / 50).arg(i);
            // Every seventh item is HTML, the others TEXT. For example, i = 14 gives HTML,14,3.14,
            // and i = 401 gives TEXT,1,3.11.
            index << name + QStringLiteral("=%1,%2,3.%3")
                                .arg(i % 7 ? QStringLiteral("TEXT") : QStringLiteral("HTML"))
                                .arg(i % 400)
                                .arg(i % 30);
            // The German source has a text for every item, each with a %CRLF line break.
            source << name + QStringLiteral("=Deutscher Text Nummer %1 mit etwas Länge%CRLFund Zeile zwei")
                                 .arg(i);
        }
        // Runs from the last item down, so the order differs from the index. Multiples of 10 are
        // left out, so n = 1000 gives 900 lines.
        for (int i = n - 1; i >= 0; --i) {
            if (i % 10)
                target << QStringLiteral("Form_%1.Component_%2=Translated text number %2").arg(i / 50).arg(i);
        }
        writeFile(dir + QStringLiteral("/index.txt"), index, false);
        writeFile(dir + QStringLiteral("/xx.qlang3"), target, true);
        writeFile(dir + QStringLiteral("/de-de.qlang3"), source, true);
    }
};

// One instance at file scope, shared by every editor the benchmarks create.
SilentDialogs dialogs;

// Loads once before timing; the load's return value is not checked.
std::unique_ptr<TForm_qLangEditor> openEditor(const Generated& g)
{
    auto editor = std::make_unique<TForm_qLangEditor>(dialogs, g.dir);
    editor->TargetFile = g.dir + QStringLiteral("/xx.qlang3");
    editor->SourceFile = g.dir + QStringLiteral("/de-de.qlang3");
    editor->Button_LoadIndexClick();
    return editor;
}

void BM_Load(benchmark::State& state)
{
    Generated g(int(state.range(0)));
    auto editor = std::make_unique<TForm_qLangEditor>(dialogs, g.dir);
    editor->TargetFile = g.dir + QStringLiteral("/xx.qlang3");
    editor->SourceFile = g.dir + QStringLiteral("/de-de.qlang3");
    // The window is shown so each timed load includes the work of the visible list.
    editor->show();
    for (auto _ : state)
        editor->Button_LoadIndexClick();
    state.counters["rows"] = editor->model()->size();
}
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every row checked against the German text, as the filter and the search for problems do.
void BM_CheckAllRows(benchmark::State& state)
{
    Generated g(int(state.range(0)));
    auto editor = openEditor(g);
    int problems = 0;
    for (auto _ : state) {
        editor->model()->recheck();
        // Reset on each pass, so the counter reports the count from the last pass only.
        problems = 0;
        for (int r = 0; r < editor->model()->size(); ++r)
            problems += editor->model()->problems(r) != 0;
    }
    state.counters["problems"] = problems;
}
BENCHMARK(BM_CheckAllRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The filter switched on and off over the whole list.
void BM_FilterProblems(benchmark::State& state)
{
    Generated g(int(state.range(0)));
    auto editor = openEditor(g);
    editor->show();
    for (auto _ : state) {
        // Each iteration switches the filter on and then off again, leaving the full list for the
        // next iteration.
        editor->CheckBox_OnlyProblems()->setChecked(true);
        editor->CheckBox_OnlyProblems()->setChecked(false);
    }
}
BENCHMARK(BM_FilterProblems)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SortByCaption(benchmark::State& state)
{
    Generated g(int(state.range(0)));
    auto editor = openEditor(g);
    int column = 0;
    for (auto _ : state) {
        // Alternates between columns 0 and 4, so each click sorts by a different column than the
        // one before.
        editor->ListView_ItemsColumnClick(column);
        column = column == 4 ? 0 : 4;
    }
}
BENCHMARK(BM_SortByCaption)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SearchToTheLastRow(benchmark::State& state)
{
    Generated g(int(state.range(0)));
    auto editor = openEditor(g);
    editor->SearchText = QStringLiteral("TEXT NUMBER 1 "); // only the second row of the list
    for (auto _ : state) {
        // Each search starts from the same row, so every iteration scans the same stretch of the
        // list.
        editor->stepToRow(2);
        editor->ContinueSearch1Click(); // runs to the end without finding it
    }
}
BENCHMARK(BM_SearchToTheLastRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInTheEditMemo(benchmark::State& state)
{
    Generated g(int(state.range(0)));
    auto editor = openEditor(g);
    editor->show();
    // The middle row is picked, so edits land halfway down the list.
    editor->stepToRow(editor->model()->size() / 2);
    QPlainTextEdit* memo = editor->Memo_Edit();
    memo->setFocus();
    for (auto _ : state)
        QTest::keyClick(memo, Qt::Key_A);
}
BENCHMARK(BM_KeystrokeInTheEditMemo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SelectNextRow(benchmark::State& state)
{
    Generated g(int(state.range(0)));
    auto editor = openEditor(g);
    editor->show();
    int row = 0;
    for (auto _ : state) {
        editor->stepToRow(row);
        // Wraps to row 0 after the last row, so the loop never steps past the end.
        row = (row + 1) % editor->model()->size();
    }
}
BENCHMARK(BM_SelectNextRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_MergeAllOverwriting(benchmark::State& state)
{
    Generated g(int(state.range(0)));
    auto editor = openEditor(g);
    QStringList other;
    for (int i = 0; i < state.range(0); ++i)
        other << QStringLiteral("form_%1.component_%2=Merged %2").arg(i / 50).arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor_tools::mergeLines(*editor->model(), other, {}, true, {}));
}
BENCHMARK(BM_MergeAllOverwriting)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CleanUp(benchmark::State& state)
{
    Generated g(int(state.range(0)));
    auto editor = openEditor(g);
    for (auto _ : state)
        editor->Menu_CleanUpClick(); // writes the file and loads again
}
BENCHMARK(BM_CleanUp)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Drawn offscreen unless a platform is already chosen, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Returns 0 whatever the benchmarks measured.
    return 0;
}
