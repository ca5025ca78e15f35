// The preview window's other long operations, watched for how long the
// window cannot repaint: Remove Fonts after 160 font collections were opened,
// with and without scrolling the preview through first (each collection's
// sample drawn); Install, Uninstall and copying of 100 opened files with
// about 2,000 installed faces (the private configuration of
// bench_open_fonts), into a scratch folder.
//
//   ninja -C <build> bench_preview_operations && <build>/bench/bench_preview_operations
//
// Counters: max_gap_ms is the longest stretch without processing pending
// messages; bar_steps counts the moves of the progress bar. Remove without
// the drawing is the floor the drawn case is held against.
//
// The fonts are generated into $TMPDIR/glyphvane-bench-open (shared with
// bench_open_fonts) and $TMPDIR/glyphvane-bench-operations on the first run.
#include "app/windows.h"
#include "bench/generated_faces.h"
#include "bench/operation_wait.h"
#include "bench/operation_watch.h"
#include "bench/private_fontconfig.h"
#include "bench/scratch_home.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "preview/progress_gauge.h"
#include "tests/support/preview_window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gv::test;

namespace {

constexpr int kCollections = 160;
constexpr int kFiles = kGeneratedNewFaces;
constexpr int kInstalledFaces = kGeneratedInstalledFaces;

QString collectionsDir() { return QDir::tempPath() + QStringLiteral("/glyphvane-bench-operations/collections"); }
QString collectionFile(int i)
{
    return collectionsDir() + QStringLiteral("/bench_collection_%1.ttc").arg(i, 4, 10, QLatin1Char('0'));
}

bool prepareFonts()
{
    if (!prepareGeneratedFaces())
        return false;
    return QFile::exists(collectionFile(kCollections - 1)) ||
           runFontGenerator({QStringLiteral("--collections"), QString::number(kCollections), collectionsDir()});
}

void useFontsOf(Fonts fonts) { useFonts(fonts, generatedConf(), generatedInstalledDir()); }

QStringList newFaces()
{
    QStringList paths;
    for (int i = 0; i < kFiles; ++i)
        paths << generatedFaceFile(generatedFacesDir(), kInstalledFaces + i);
    return paths;
}

QStringList collections()
{
    QStringList paths;
    for (int i = 0; i < kCollections; ++i)
        paths << collectionFile(i);
    return paths;
}

// A preview window with the seams a run without a user needs.
class Bench {
public:
    Bench()
    {
        gv::seams().showError = [](const QString &message) {
            std::fprintf(stderr, "error: %s\n", qPrintable(message));
        };
        waitForEveryOperation();
        window = gv::app::createPreviewWindow();
        window->show();
        settle();
        watch = std::make_unique<OperationWatch>(progressGauge(window));
    }
    ~Bench() { gv::app::destroyWindows(); }
    Bench(const Bench &) = delete;
    Bench &operator=(const Bench &) = delete;

    void settle()
    {
        QApplication::processEvents();
        window->repaint();
    }
    // Runs operation watched; its seconds.
    template <typename Operation> double timed(Operation operation)
    {
        watch->start();
        QElapsedTimer timer;
        timer.start();
        operation();
        const double seconds = timer.nsecsElapsed() / 1e9;
        watch->stop();
        maxGapMs = std::max(maxGapMs, watch->maxGapMs());
        barSteps = watch->barSteps();
        return seconds;
    }
    void report(benchmark::State &state) const
    {
        state.counters["max_gap_ms"] = maxGapMs;
        state.counters["bar_steps"] = barSteps;
    }

    gv::ScopedSeams scope;
    gv::preview::PreviewWindow *window = nullptr;
    std::unique_ptr<OperationWatch> watch;
    double maxGapMs = 0;
    int barSteps = 0;
};

// Scrolls the preview from top to bottom, painting every page as a user
// paging through it would see it.
void scrollThrough(QTextEdit *preview)
{
    QScrollBar *bar = preview->verticalScrollBar();
    for (int value = bar->minimum();; value += bar->pageStep()) {
        bar->setValue(std::min(value, bar->maximum()));
        preview->viewport()->repaint();
        if (value >= bar->maximum())
            break;
    }
}

void RemoveFonts(benchmark::State &state, Fonts fonts, bool drawn)
{
    useFontsOf(fonts);
    Bench bench;
    const QStringList paths = collections();
    for (auto _ : state) {
        bench.window->openFiles(paths);
        bench.settle();
        if (fontList(bench.window)->count() != kCollections) {
            state.SkipWithError("unexpected number of listed fonts");
            break;
        }
        if (drawn)
            scrollThrough(previewEdit(bench.window));
        state.SetIterationTime(bench.timed([&bench] { bench.window->onRemoveFontsClicked(); }));
        bench.settle();
    }
    bench.report(state);
}

void InstallFonts(benchmark::State &state)
{
    useFontsOf(Fonts::Generated);
    Bench bench;
    const QString folder = QDir::currentPath() + QStringLiteral("/install");
    QDir().mkpath(folder);
    const QStringList paths = newFaces();
    double uninstallMaxGap = 0;
    double uninstallSeconds = 0;
    for (auto _ : state) {
        bench.window->openFiles(paths);
        bench.settle();
        installFolderBox(bench.window)->setEditText(folder);
        state.SetIterationTime(bench.timed([&bench] { bench.window->onInstallFontsClicked(); }));
        const bool installed = QDir(folder).entryList(QDir::Files).size() == kFiles;
        const double installGap = bench.maxGapMs;
        bench.maxGapMs = 0;
        uninstallSeconds += bench.timed([&bench] { bench.window->onUninstallFontsClicked(); });
        uninstallMaxGap = std::max(uninstallMaxGap, bench.maxGapMs);
        bench.maxGapMs = installGap;
        bench.settle();
        if (!installed || !QDir(folder).entryList(QDir::Files).isEmpty()) {
            state.SkipWithError("the fonts were not installed and uninstalled");
            break;
        }
    }
    bench.report(state);
    // Uninstall ends with Remove Fonts; both are in its figures.
    state.counters["uninstall_ms"] = uninstallSeconds / std::max<double>(1, double(state.iterations())) * 1e3;
    state.counters["uninstall_max_gap_ms"] = uninstallMaxGap;
}

void CopyFonts(benchmark::State &state)
{
    useFontsOf(Fonts::Generated);
    Bench bench;
    const QString folder = QDir::currentPath() + QStringLiteral("/copies");
    gv::seams().chooseFolder = [&folder](QWidget *, const QString &) { return folder; };
    const QStringList paths = newFaces();
    for (auto _ : state) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        bench.window->openFiles(paths);
        bench.settle();
        state.SetIterationTime(bench.timed([&bench] { bench.window->onSaveFontsRequested(); }));
        const bool copied = QDir(folder).entryList(QDir::Files).size() == kFiles;
        bench.window->onRemoveFontsClicked();
        bench.settle();
        if (!copied) {
            state.SkipWithError("the fonts were not copied");
            break;
        }
    }
    bench.report(state);
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless told otherwise (xcb under xvfb-run draws as a desktop does).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const ScratchHome home;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (!prepareFonts()) {
        std::fprintf(stderr, "Cannot generate the fonts (needs /usr/bin/python3 with fontTools)\n");
        return 1;
    }
    for (const auto &[fontsName, fonts] :
         {std::pair{"machine", Fonts::Machine}, std::pair{"2000faces", Fonts::Generated}}) {
        for (const auto &[drawnName, drawn] : {std::pair{"not_drawn", false}, std::pair{"drawn", true}}) {
            benchmark::RegisterBenchmark(
                (std::string("RemoveFonts/160collections/") + fontsName + "/" + drawnName).c_str(), RemoveFonts, fonts,
                drawn)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
    }
    benchmark::RegisterBenchmark("InstallUninstall/100files/2000faces", InstallFonts)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("CopyFonts/100files/2000faces", CopyFonts)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
