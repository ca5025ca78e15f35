// The character-table window's hot paths, with the table shown:
// - a keystroke in the sample-text box (its change handler applies the
//   selected font) plus the repaint of the whole window, for a family the
//   cells already show, for a switch between two families used before, and
//   for a family drawn for the first time in the process;
// - arranging the cells at the cell sizes 0, 50 and 295;
// - refilling the installed-family list after a font change notice, with the
//   longest stretch without a round of pending messages.
//
//   ninja -C <build> bench_table && <build>/bench/bench_table [--real-faces=2000]
//
// At the machine's fonts the first run generates the first-use faces into
// $TMPDIR/glyphvane-bench-table; later runs reuse them. With --real-faces=N
// the process sees only N real faces (real_font_configs.h, cache built before
// timing) and draws installed families for the first time.
#include "app/windows.h"
#include "bench/generated_faces.h"
#include "bench/real_font_configs.h"
#include "platform/font_table.h"
#include "table/table_controls.h"
#include "table/table_window.h"
#include "tests/support/table_window_controls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace gv::test;

namespace {

constexpr int kFirstUseFaces = 300;

// Faces of the real set the process sees instead of the machine's; 0: the machine's.
int g_realFaces = 0;

// Two families that stand for the ones a user looked at before.
QStringList familiesUsedBefore()
{
    if (g_realFaces > 0)
        return {QStringLiteral("Noto Sans"), QStringLiteral("Noto Serif")};
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")};
}

// The installed families but the two used before, none of them drawn yet.
QStringList installedFirstUseFamilies()
{
    QStringList families = gv::fonts::installedFamilies();
    families.removeAll(QStringLiteral("Default"));
    for (const QString &used : familiesUsedBefore())
        families.removeAll(used);
    return families;
}

// As many first-use keystrokes as there are families to draw for the first time.
int firstUseKeystrokes() { return g_realFaces > 0 ? int(installedFirstUseFamilies().size()) : kFirstUseFaces; }

QString benchRoot() { return QDir::tempPath() + QStringLiteral("/glyphvane-bench-table"); }
QString facesDir() { return benchRoot() + QStringLiteral("/western-faces-%1").arg(kFirstUseFaces); }

// Faces named "Bench Face 0000" ... loaded for this process only.
QStringList loadFirstUseFaces()
{
    generateFacesInto(facesDir(), kFirstUseFaces);
    QStringList families;
    for (int i = 0; i < kFirstUseFaces; ++i) {
        const int id = QFontDatabase::addApplicationFont(generatedFaceFile(facesDir(), i));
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

// One keystroke in the sample box: a character typed or taken back, then
// the window repainted.
void keystroke(gv::table::TableWindow *form, QPlainTextEdit *sample, bool &typed)
{
    QTextCursor cursor = sample->textCursor();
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
    fontNameBar(form)->setPlainText(family); // the bar has no change handler
}

void KeystrokeSameFamily(benchmark::State &state)
{
    gv::table::TableWindow *form = shownTable();
    selectFamily(form, familiesUsedBefore().first());
    form->applySelectedFont();
    form->repaint();
    QPlainTextEdit *sample = sampleEdit(form);
    bool typed = false;
    for (auto _ : state)
        keystroke(form, sample, typed);
}
BENCHMARK(KeystrokeSameFamily)->Unit(benchmark::kMillisecond);

void KeystrokeAfterSwitchingFamiliesUsedBefore(benchmark::State &state)
{
    gv::table::TableWindow *form = shownTable();
    const QStringList families = familiesUsedBefore();
    for (const QString &f : families) {
        selectFamily(form, f);
        form->applySelectedFont();
        form->repaint();
    }
    QPlainTextEdit *sample = sampleEdit(form);
    bool typed = false;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        selectFamily(form, families[i++ % 2]);
        state.ResumeTiming();
        keystroke(form, sample, typed);
    }
}
BENCHMARK(KeystrokeAfterSwitchingFamiliesUsedBefore)->Unit(benchmark::kMillisecond);

void KeystrokeFamilyFirstUse(benchmark::State &state)
{
    static const QStringList faces = g_realFaces > 0 ? installedFirstUseFamilies() : loadFirstUseFaces();
    if (faces.size() < state.max_iterations) {
        state.SkipWithError("too few first-use faces (generating them needs /usr/bin/python3 with fontTools)");
        return;
    }
    gv::table::TableWindow *form = shownTable();
    QPlainTextEdit *sample = sampleEdit(form);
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
        keystroke(form, sample, typed);
        times.add(std::chrono::steady_clock::now() - start);
    }
    times.report(state);
}

void ArrangeCells(benchmark::State &state)
{
    gv::table::TableWindow *form = shownTable();
    const QSignalBlocker quiet(cellSizeBar(form));
    cellSizeBar(form)->setValue(int(state.range(0)));
    form->arrangeCells();
    cellTable(form)->setVerticalPosition(400);
    for (auto _ : state)
        form->arrangeCells();
    state.counters["Item224_top"] = characterCell(form, 224)->y();
}
BENCHMARK(ArrangeCells)->Arg(0)->Arg(50)->Arg(295)->Unit(benchmark::kMillisecond);

// The longest stretch between two rounds of pending messages, while steps
// run from the message loop one after another, as their messages come.
class PumpWatch {
public:
    PumpWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestNs = std::max(m_longestNs, m_sincePump.nsecsElapsed());
            m_sincePump.restart();
            ++m_pumps;
        });
        m_timer.start();
        m_sincePump.start();
    }
    // Runs step from the loop and returns its own time in ms once a round of
    // pending messages has followed it.
    double run(const std::function<void()> &step)
    {
        double ms = -1;
        QTimer::singleShot(0, [&] {
            QElapsedTimer timer;
            timer.start();
            step();
            ms = double(timer.nsecsElapsed()) / 1e6;
            m_pumps = 0;
        });
        while (ms < 0 || m_pumps == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return ms;
    }
    double longestMs() const { return double(m_longestNs) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_sincePump;
    qint64 m_longestNs = 0;
    int m_pumps = 0;
};

// Another program installed or removed fonts: the watcher's notice, the list
// refilled (a double-click on its caption), and the window repainted.
void FontListRefillAfterNotice(benchmark::State &state)
{
    gv::table::TableWindow *form = shownTable();
    PumpWatch pumps;
    gv::table::DoubleClickLabel *caption = fontListCaption(form);
    double noticeMs = 0, refillMs = 0, repaintMs = 0;
    for (auto _ : state) {
        noticeMs = std::max(noticeMs, pumps.run([] { gv::fonts::noticeFromElsewhere(); }));
        refillMs = std::max(refillMs, pumps.run([caption] { emit caption->doubleClicked(); }));
        repaintMs = std::max(repaintMs, pumps.run([form] { form->repaint(); }));
    }
    state.counters["max_gap_ms"] = pumps.longestMs();
    state.counters["notice_max_ms"] = noticeMs;
    state.counters["refill_max_ms"] = refillMs;
    state.counters["repaint_max_ms"] = repaintMs;
    state.counters["listed"] = fontList(form)->count();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--real-faces=", 13) == 0)
            g_realFaces = std::atoi(argv[i] + 13);
    }
    if (g_realFaces > 0) {
        std::fprintf(stderr, "Building the fontconfig cache for %d real faces...\n", g_realFaces);
        const RealFontConfig config =
            makeRealFontConfig(QDir::tempPath() + QStringLiteral("/glyphvane-bench-table"), g_realFaces);
        if (config.faces == 0) {
            std::fprintf(stderr, "No %d real faces: run tools/bench-fonts.sh\n", g_realFaces);
            return 1;
        }
        qputenv("FONTCONFIG_FILE", QFile::encodeName(config.configFile));
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // A working folder of its own: the window reads and writes its files there.
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    // Each iteration needs a face the process has never drawn.
    benchmark::RegisterBenchmark("KeystrokeFamilyFirstUse", KeystrokeFamilyFirstUse)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(firstUseKeystrokes())
        ->Repetitions(1);
    // Last: a notice makes Qt match every font anew, which would spoil the figures above.
    benchmark::RegisterBenchmark("FontListRefillAfterNotice", FontListRefillAfterNotice)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gv::app::destroyWindows();
    return 0;
}
