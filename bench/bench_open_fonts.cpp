// Open Fonts in the preview window on 100 files, from the open dialog's
// answer to the end of the operation: 100 new families, and 100 files whose
// family is installed; with this machine's fonts and with about 2,000
// installed faces (a private fontconfig configuration). The floor is reading
// the same 100 family names straight from the files with FreeType.
//
//   ninja -C <build> bench_open_fonts && <build>/bench/bench_open_fonts
//
// Counters: x_floor is the time over the floor of the same files;
// max_gap_ms is the longest stretch without processing pending messages
// (how long the window could not repaint); bar_steps counts the moves of
// the progress bar.
//
// The first run generates the fonts into $TMPDIR/glyphvane-bench-open (a
// minute or two); later runs reuse them. The program works in a temporary
// folder with its own data folder, so no real settings or registry change.
#include "app/windows.h"
#include "bench/private_fontconfig.h"
#include "platform/font_table.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "preview/progress_gauge.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

constexpr int kFiles = 100;
constexpr int kInstalledFaces = 2000;

QString benchRoot() { return QDir::tempPath() + QStringLiteral("/glyphvane-bench-open"); }
// Faces 0000..1999 are the installed ones of the large configuration; faces
// 2000..2099 are never installed anywhere.
QString facesDir() { return benchRoot() + QStringLiteral("/faces"); }
QString installedDir() { return benchRoot() + QStringLiteral("/installed-%1").arg(kInstalledFaces); }
QString clashDir() { return benchRoot() + QStringLiteral("/clash"); }
QString faceFile(const QString &dir, int i)
{
    return dir + QStringLiteral("/bench_face_%1.ttf").arg(i, 4, 10, QLatin1Char('0'));
}

bool runGenerator(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             QStringList{QStringLiteral(GLYPHVANE_SOURCE_DIR "/tools/make_test_fonts.py")} + args) == 0;
}

bool prepareFonts()
{
    const int all = kInstalledFaces + kFiles;
    if (!QFile::exists(faceFile(facesDir(), all - 1))) {
        std::fprintf(stderr, "Generating %d faces in %s ...\n", all, qPrintable(facesDir()));
        if (!runGenerator({QStringLiteral("--faces"), QString::number(all), facesDir()}))
            return false;
    }
    // The installed faces lie in a folder of their own, as links to the files.
    QDir().mkpath(installedDir());
    for (int i = 0; i < kInstalledFaces; ++i) {
        if (!QFileInfo::exists(faceFile(installedDir(), i)))
            QFile::link(faceFile(facesDir(), i), faceFile(installedDir(), i));
    }
    // 100 copies of a font whose family the machine has installed.
    const QString testFonts = benchRoot() + QStringLiteral("/test-fonts");
    if (!QFile::exists(testFonts + QStringLiteral("/dejavu_sans_clash.ttf")) && !runGenerator({testFonts}))
        return false;
    QDir().mkpath(clashDir());
    for (int i = 0; i < kFiles; ++i) {
        const QString copy = clashDir() + QStringLiteral("/clash_%1.ttf").arg(i, 3, 10, QLatin1Char('0'));
        if (!QFile::exists(copy))
            QFile::copy(testFonts + QStringLiteral("/dejavu_sans_clash.ttf"), copy);
    }
    return writePrivateFontconfig(benchRoot() + QStringLiteral("/fonts.conf"), installedDir(),
                                  benchRoot() + QStringLiteral("/cache"));
}

enum class Files { New, Installed };

QStringList chosenFiles(Fonts fonts, Files files)
{
    QStringList paths;
    for (int i = 0; i < kFiles; ++i) {
        if (files == Files::New)
            paths << faceFile(facesDir(), kInstalledFaces + i);
        else if (fonts == Fonts::Machine)
            paths << clashDir() + QStringLiteral("/clash_%1.ttf").arg(i, 3, 10, QLatin1Char('0'));
        else
            paths << faceFile(facesDir(), i);
    }
    return paths;
}

double floorSeconds(const QStringList &paths)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, QFile::encodeName(path).constData(), 0, &face) == 0) {
            const char *family = face->family_name;
            benchmark::DoNotOptimize(family);
            FT_Done_Face(face);
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    FT_Done_FreeType(library);
    return seconds;
}

void FamilyNameFloor(benchmark::State &state, Fonts fonts, Files files)
{
    useFonts(fonts, benchRoot() + QStringLiteral("/fonts.conf"), installedDir());
    const QStringList paths = chosenFiles(fonts, files);
    for (auto _ : state)
        state.SetIterationTime(floorSeconds(paths));
}

void OpenFonts(benchmark::State &state, Fonts fonts, Files files)
{
    useFonts(fonts, benchRoot() + QStringLiteral("/fonts.conf"), installedDir());
    const QStringList paths = chosenFiles(fonts, files);
    gv::ScopedSeams scope;
    gv::seams().openFiles = [&paths](QWidget *, const gv::OpenFilesRequest &) { return paths; };
    gv::seams().showError = [](const QString &message) { std::fprintf(stderr, "error: %s\n", qPrintable(message)); };
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    // By the time the user answers the dialog, the window has long been
    // painted; what Remove Fonts left to redraw is not Open's cost.
    const auto settle = [prev] {
        QApplication::processEvents();
        prev->repaint(); // the click on the Open button draws the window
    };
    settle();

    // The longest stretch between two rounds of pending messages.
    QElapsedTimer sincePump;
    qint64 maxGapNs = 0;
    QTimer pumpWatch;
    pumpWatch.setInterval(0);
    QObject::connect(&pumpWatch, &QTimer::timeout, [&] {
        maxGapNs = std::max(maxGapNs, sincePump.nsecsElapsed());
        sincePump.restart();
    });
    int barSteps = 0;
    QObject::connect(prev->progressGauge, &QProgressBar::valueChanged, [&barSteps] { ++barSteps; });

    double total = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        barSteps = 0;
        pumpWatch.start();
        sincePump.start();
        QElapsedTimer timer;
        timer.start();
        prev->onOpenFontsClicked();
        const double seconds = timer.nsecsElapsed() / 1e9;
        pumpWatch.stop();
        state.SetIterationTime(seconds);
        total += seconds;
        floorTotal += floorSeconds(paths);
        const int expected = files == Files::New ? kFiles : 0;
        if (prev->fontList->count() != expected) {
            state.SkipWithError("unexpected number of listed fonts");
            break;
        }
        prev->onRemoveFontsClicked(); // not timed: SetIterationTime holds the figure
        settle();
    }
    state.counters["x_floor"] = floorTotal > 0 ? total / floorTotal : 0;
    state.counters["max_gap_ms"] = maxGapNs / 1e6;
    state.counters["bar_steps"] = barSteps;
    state.counters["families"] = static_cast<double>(gv::fonts::installedFamilies().size());
    gv::app::destroyWindows();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/glyphvane-bench-work-XXXXXX"));
    QDir(work.path()).mkpath(QStringLiteral("data"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(work.path() + QStringLiteral("/data")));
    QDir::setCurrent(work.path());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (!prepareFonts()) {
        std::fprintf(stderr, "Cannot generate the fonts (needs /usr/bin/python3 with fontTools)\n");
        return 1;
    }
    const struct {
        const char *name;
        Fonts fonts;
        Files files;
    } runs[] = {
        {"machine/new", Fonts::Machine, Files::New},
        {"machine/installed", Fonts::Machine, Files::Installed},
        {"2000faces/new", Fonts::Generated, Files::New},
        {"2000faces/installed", Fonts::Generated, Files::Installed},
    };
    for (const auto &r : runs) {
        benchmark::RegisterBenchmark((std::string("FamilyNameFloor/") + r.name).c_str(), FamilyNameFloor, r.fonts,
                                     r.files)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("OpenFonts/") + r.name).c_str(), OpenFonts, r.fonts, r.files)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
