// The character-table window's hot paths, with the table shown:
// - a keystroke in the sample-text box (Memo2Change runs ApplySelectedFont)
//   plus the repaint of the whole window, for a family the cells already
//   show, for a switch between two families used before, and for a family
//   drawn for the first time in the process;
// - ArrangeCells at the cell sizes 0, 50 and 295.
//
//   ninja -C <build> bench_table && <build>/bench/bench_table
//
// The first run generates the first-use faces into
// $TMPDIR/glyphvane-bench-table; later runs reuse them.
#include "app/windows.h"
#include "table/table_controls.h"
#include "table/table_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFirstUseFaces = 300;

QString benchRoot() { return QDir::tempPath() + QStringLiteral("/glyphvane-bench-table"); }
QString facesDir() { return benchRoot() + QStringLiteral("/faces-%1").arg(kFirstUseFaces); }

// Faces named "Bench Face 0000" ... loaded for this process only.
QStringList loadFirstUseFaces()
{
    const QString last =
        facesDir() + QStringLiteral("/bench_face_%1.ttf").arg(kFirstUseFaces - 1, 4, 10, QLatin1Char('0'));
    if (!QFile::exists(last)) {
        std::fprintf(stderr, "Generating %d faces in %s ...\n", kFirstUseFaces, qPrintable(facesDir()));
        QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(GLYPHVANE_SOURCE_DIR "/tools/make_test_fonts.py"), QStringLiteral("--faces"),
                           QString::number(kFirstUseFaces), facesDir()});
    }
    QStringList families;
    for (int i = 0; i < kFirstUseFaces; ++i) {
        const int id = QFontDatabase::addApplicationFont(
            facesDir() + QStringLiteral("/bench_face_%1.ttf").arg(i, 4, 10, QLatin1Char('0')));
        families << QFontDatabase::applicationFontFamilies(id).value(0);
    }
    families.removeAll(QString());
    return families;
}

gv::table::TableWindow *shownTable()
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    form->show();
    QApplication::processEvents();
    return form;
}

// One keystroke: a character typed or taken back, then the window repainted.
void keystroke(gv::table::TableWindow *form, bool &typed)
{
    QTextCursor cursor = form->sampleEdit->textCursor();
    cursor.movePosition(QTextCursor::End);
    if (typed)
        cursor.deletePreviousChar();
    else
        cursor.insertText(QStringLiteral("x"));
    typed = !typed;
    form->repaint();
}

// Median and worst single keystroke, beside the mean the library reports.
class KeystrokeTimes {
public:
    void add(std::chrono::steady_clock::duration d)
    {
        m_ms.push_back(std::chrono::duration<double, std::milli>(d).count());
    }
    void report(benchmark::State &state)
    {
        if (m_ms.empty())
            return;
        std::sort(m_ms.begin(), m_ms.end());
        state.counters["median_ms"] = m_ms[m_ms.size() / 2];
        state.counters["max_ms"] = m_ms.back();
    }

private:
    std::vector<double> m_ms;
};

void selectFamily(gv::table::TableWindow *form, const QString &family)
{
    form->fontNameBar->setPlainText(family); // the bar has no change handler
}

void KeystrokeSameFamily(benchmark::State &state)
{
    gv::table::TableWindow *form = shownTable();
    selectFamily(form, QStringLiteral("DejaVu Sans"));
    form->applySelectedFont();
    form->repaint();
    bool typed = false;
    for (auto _ : state)
        keystroke(form, typed);
}
BENCHMARK(KeystrokeSameFamily)->Unit(benchmark::kMillisecond);

void KeystrokeAfterSwitchingFamiliesUsedBefore(benchmark::State &state)
{
    gv::table::TableWindow *form = shownTable();
    const QString families[] = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")};
    for (const QString &f : families) {
        selectFamily(form, f);
        form->applySelectedFont();
        form->repaint();
    }
    bool typed = false;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        selectFamily(form, families[i++ % 2]);
        state.ResumeTiming();
        keystroke(form, typed);
    }
}
BENCHMARK(KeystrokeAfterSwitchingFamiliesUsedBefore)->Unit(benchmark::kMillisecond);

void KeystrokeFamilyFirstUse(benchmark::State &state)
{
    static const QStringList faces = loadFirstUseFaces();
    if (faces.size() < kFirstUseFaces) {
        state.SkipWithError("the first-use faces could not be generated (needs /usr/bin/python3 with fontTools)");
        return;
    }
    gv::table::TableWindow *form = shownTable();
    bool typed = false;
    static int next = 0; // a face once drawn is used before for every later run
    if (next + int(state.max_iterations) > faces.size()) {
        state.SkipWithError("no faces left that were never drawn; run this benchmark once per process");
        return;
    }
    KeystrokeTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        selectFamily(form, faces.at(next++));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        keystroke(form, typed);
        times.add(std::chrono::steady_clock::now() - start);
    }
    times.report(state);
}
// Each iteration needs a face the process has never drawn.
BENCHMARK(KeystrokeFamilyFirstUse)->Unit(benchmark::kMillisecond)->Iterations(kFirstUseFaces)->Repetitions(1);

void ArrangeCells(benchmark::State &state)
{
    gv::table::TableWindow *form = shownTable();
    const QSignalBlocker quiet(form->cellSizeBar);
    form->cellSizeBar->setValue(int(state.range(0)));
    form->arrangeCells();
    form->cellTable->setVerticalPosition(400);
    for (auto _ : state)
        form->arrangeCells();
    state.counters["Item224_top"] = form->characterCells[223]->y();
}
BENCHMARK(ArrangeCells)->Arg(0)->Arg(50)->Arg(295)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // A working folder of its own: the window reads and writes its files there.
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gv::app::destroyWindows();
    return 0;
}
