// Open Fonts in the preview window, from the open dialog's answer to the end
// of the operation.
//
// Generated faces: 100 new families, and 100 files whose family is
// installed; with this machine's fonts and with about 2,000 installed faces
// (a private fontconfig configuration).
//
// Real files (the Noto set of bench/real_fonts.h): 100 and 1,000 files,
// (a) with real installed faces: links to the Noto files of other families
// (the set cannot give 1,000 opened and 2,000 installed files of distinct
// families, so the 1,000 run has what is left: see installed_faces), (b) with
// the 2,000 generated installed faces, (c) with the machine's fonts.
//
//   ninja -C <build> bench_open_fonts && <build>/bench/bench_open_fonts
//
// Floors of the same files, measured in every iteration beside the program:
// floor_ms reads the family names with FreeType; qt_floor_ms hands each file
// to Qt (QFontDatabase::addApplicationFont) and draws one line of the sample
// text in its family without font merging into an image.
// Counters: x_floor and x_qt_floor are the program's time over those floors;
// max_gap_ms is the longest stretch without processing pending messages;
// bar_steps counts the moves of the progress bar; rss_mib is the resident
// memory with the files opened; installed_faces the faces fontconfig lists.
//
// The first run generates the fonts into $TMPDIR/glyphvane-bench-open (a
// minute or two); later runs reuse them. The program works in a temporary
// folder with its own data folder, so no real settings or registry change.
#include "app/windows.h"
#include "bench/generated_faces.h"
#include "bench/operation_wait.h"
#include "bench/operation_watch.h"
#include "bench/private_fontconfig.h"
#include "bench/real_fonts.h"
#include "bench/scratch_home.h"
#include "platform/font_table.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "preview/progress_gauge.h"
#include "tests/support/preview_window_controls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

using namespace gv::test;

namespace {

constexpr int kFiles = kGeneratedNewFaces;
constexpr int kInstalledFaces = kGeneratedInstalledFaces;

QString benchRoot() { return generatedRoot(); }
QString facesDir() { return generatedFacesDir(); }
QString installedDir() { return generatedInstalledDir(); }
QString clashDir() { return benchRoot() + QStringLiteral("/clash"); }
QString faceFile(const QString &dir, int i) { return generatedFaceFile(dir, i); }

bool prepareFonts()
{
    if (!prepareGeneratedFaces())
        return false;
    // 100 copies of a font whose family the machine has installed.
    const QString testFonts = benchRoot() + QStringLiteral("/test-fonts");
    if (!QFile::exists(testFonts + QStringLiteral("/dejavu_sans_clash.ttf")) && !runFontGenerator({testFonts}))
        return false;
    QDir().mkpath(clashDir());
    for (int i = 0; i < kFiles; ++i) {
        const QString copy = clashDir() + QStringLiteral("/clash_%1.ttf").arg(i, 3, 10, QLatin1Char('0'));
        if (!QFile::exists(copy))
            QFile::copy(testFonts + QStringLiteral("/dejavu_sans_clash.ttf"), copy);
    }
    return true;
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

// ------------------------------------------------------------- real files

// Which real files are opened and which count as installed. Families are
// taken in name order, every other one into the pool opened from, so both
// sides get a spread of scripts; an installed family is never an opened one.
struct RealSelection {
    QStringList opened100;
    QStringList opened1000;
    QStringList installedFor100;  // about 2,000 files
    QStringList installedFor1000; // what the set has left
};

// The first family of every real file, as the program reads it; cached,
// since reading 2,376 files takes a few seconds.
QMap<QString, QStringList> realFilesByFamily()
{
    QMap<QString, QStringList> byFamily;
    const QString cachePath = benchRoot() + QStringLiteral("/real-families.tsv");
    QFile cache(cachePath);
    if (cache.open(QIODevice::ReadOnly)) {
        QTextStream in(&cache);
        while (!in.atEnd()) {
            const QStringList fields = in.readLine().split(QLatin1Char('\t'));
            if (fields.size() == 2 && QFile::exists(fields[1]))
                byFamily[fields[0]] << fields[1];
        }
        if (!byFamily.isEmpty())
            return byFamily;
    }
    QDir().mkpath(benchRoot());
    QStringList lines;
    for (const QString &path : realFontFiles()) {
        const QString family = gv::fonts::familiesInFile(path).value(0);
        if (family.isEmpty())
            continue;
        byFamily[family] << path;
        lines << family + QLatin1Char('\t') + path;
    }
    if (cache.open(QIODevice::WriteOnly | QIODevice::Truncate))
        cache.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return byFamily;
}

RealSelection selectRealFiles()
{
    const QMap<QString, QStringList> byFamily = realFilesByFamily();
    RealSelection chosen;
    QStringList families = byFamily.keys();
    QStringList openedFamilies;
    int index = 0;
    for (const QString &family : families) {
        if (chosen.opened1000.size() >= 1000)
            break;
        if (index++ % 2 != 0)
            continue;
        openedFamilies << family;
        for (const QString &path : byFamily[family]) {
            if (chosen.opened1000.size() < 1000)
                chosen.opened1000 << path;
        }
    }
    if (chosen.opened1000.size() < 1000)
        return {};
    chosen.opened100 = chosen.opened1000.mid(0, 100);
    QStringList families100;
    for (const QString &family : std::as_const(openedFamilies)) {
        for (const QString &path : byFamily[family]) {
            if (chosen.opened100.contains(path) && !families100.contains(family))
                families100 << family;
        }
    }
    for (const QString &family : families) {
        if (!openedFamilies.contains(family))
            chosen.installedFor1000 << byFamily[family];
        if (!families100.contains(family)) {
            for (const QString &path : byFamily[family]) {
                if (chosen.installedFor100.size() < kInstalledFaces)
                    chosen.installedFor100 << path;
            }
        }
    }
    return chosen;
}

QString realInstalledDir(int opened) { return benchRoot() + QStringLiteral("/real-installed-for-%1").arg(opened); }
QString realConf(int opened) { return benchRoot() + QStringLiteral("/real-fonts-for-%1.conf").arg(opened); }

// A folder of links to exactly files (stale links from another selection go).
bool writeLinkFolder(const QString &dir, const QStringList &files)
{
    QDir folder(dir);
    if (folder.exists() && !folder.removeRecursively())
        return false;
    QDir().mkpath(dir);
    for (const QString &path : files) {
        if (!QFile::link(path, folder.filePath(QFileInfo(path).fileName())))
            return false;
    }
    return true;
}

bool prepareRealFonts(const RealSelection &real)
{
    for (const auto &[opened, installed] :
         {std::pair{100, &real.installedFor100}, std::pair{1000, &real.installedFor1000}}) {
        const QString dir = realInstalledDir(opened);
        if (QDir(dir).entryList(QDir::Files | QDir::System).size() != installed->size() &&
            !writeLinkFolder(dir, *installed))
            return false;
        if (!writePrivateFontconfig(realConf(opened), dir, benchRoot() + QStringLiteral("/cache")))
            return false;
    }
    return true;
}

// ------------------------------------------------------------------ floors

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

// Qt's own cost of drawing the files: each handed to Qt and one line of the
// sample drawn in its family, without borrowing from other fonts. The fonts
// leave Qt again afterwards, untimed.
double qtFloorSeconds(const QStringList &paths, const QString &sample)
{
    QImage image(600, 40, QImage::Format_ARGB32_Premultiplied);
    QList<int> ids;
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths) {
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            continue;
        ids << id;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            continue;
        QFont font(families.first());
        font.setPointSize(20);
        font.setStyleStrategy(QFont::NoFontMerging);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(QPoint(4, 30), sample);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    for (const int id : std::as_const(ids))
        QFontDatabase::removeApplicationFont(id);
    return seconds;
}

// ------------------------------------------------------------ benchmarks

double installedFaceCount()
{
    const FcFontSet *system = FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem);
    return system ? system->nfont : 0;
}

struct OpenCase {
    Fonts fonts = Fonts::Machine;
    QString conf; // the private configuration, or where the machine's is named
    QString fontsDir;
    QStringList paths;
    int expectedListed = 0;
};

void FamilyNameFloor(benchmark::State &state, const OpenCase &run)
{
    useFonts(run.fonts, run.conf, run.fontsDir);
    for (auto _ : state)
        state.SetIterationTime(floorSeconds(run.paths));
}

void OpenFonts(benchmark::State &state, const OpenCase &run)
{
    useFonts(run.fonts, run.conf, run.fontsDir);
    const QStringList &paths = run.paths;
    gv::ScopedSeams scope;
    gv::seams().openFiles = [&paths](QWidget *, const gv::OpenFilesRequest &) { return paths; };
    gv::seams().showError = [](const QString &message) { std::fprintf(stderr, "error: %s\n", qPrintable(message)); };
    waitForEveryOperation();
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    // By the time the user answers the dialog, the window has long been
    // painted; what Remove Fonts left to redraw is not Open's cost.
    const auto settle = [prev] {
        QApplication::processEvents();
        prev->repaint(); // the click on the Open button draws the window
    };
    settle();
    OperationWatch watch(progressGauge(prev));

    double total = 0;
    double floorTotal = 0;
    double qtFloorTotal = 0;
    double maxGapMs = 0;
    double rssMiB = 0;
    int barSteps = 0;
    for (auto _ : state) {
        watch.start();
        QElapsedTimer timer;
        timer.start();
        prev->onOpenFontsClicked();
        const double seconds = timer.nsecsElapsed() / 1e9;
        watch.stop();
        state.SetIterationTime(seconds);
        total += seconds;
        maxGapMs = std::max(maxGapMs, watch.maxGapMs());
        barSteps = watch.barSteps();
        rssMiB = std::max(rssMiB, residentMiB());
        const int listed = fontList(prev)->count();
        if (listed != run.expectedListed) {
            std::fprintf(stderr, "listed %d of %d files\n", listed, run.expectedListed);
            state.SkipWithError("unexpected number of listed fonts");
            break;
        }
        prev->onRemoveFontsClicked(); // not timed: SetIterationTime holds the figure
        settle();
        floorTotal += floorSeconds(paths);
        qtFloorTotal += qtFloorSeconds(paths, sampleEdit(prev)->text());
        settle();
    }
    const double iterations = std::max<double>(1, double(state.iterations()));
    state.counters["floor_ms"] = floorTotal / iterations * 1e3;
    state.counters["qt_floor_ms"] = qtFloorTotal / iterations * 1e3;
    state.counters["x_floor"] = floorTotal > 0 ? total / floorTotal : 0;
    state.counters["x_qt_floor"] = qtFloorTotal > 0 ? total / qtFloorTotal : 0;
    state.counters["max_gap_ms"] = maxGapMs;
    state.counters["bar_steps"] = barSteps;
    state.counters["rss_mib"] = rssMiB;
    state.counters["families"] = static_cast<double>(gv::fonts::installedFamilies().size());
    state.counters["installed_faces"] = installedFaceCount();
    gv::app::destroyWindows();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const ScratchHome home;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (!prepareFonts()) {
        std::fprintf(stderr, "Cannot generate the fonts (needs /usr/bin/python3 with fontTools)\n");
        return 1;
    }
    const QString generatedConfPath = generatedConf();
    struct Run {
        std::string name;
        OpenCase open;
        int iterations;
    };
    std::vector<Run> runs;
    for (const auto &[fontsName, fonts] :
         {std::pair{"machine", Fonts::Machine}, std::pair{"2000faces", Fonts::Generated}}) {
        for (const auto &[filesName, files] :
             {std::pair{"new", Files::New}, std::pair{"installed", Files::Installed}}) {
            runs.push_back({std::string(fontsName) + "/" + filesName,
                            {fonts, generatedConfPath, installedDir(), chosenFiles(fonts, files),
                             files == Files::New ? kFiles : 0},
                            5});
        }
    }
    const RealSelection real = selectRealFiles();
    if (real.opened1000.isEmpty() || !prepareRealFonts(real)) {
        std::fprintf(stderr, "No real fonts in %s (tools/bench-fonts.sh): real cases skipped\n",
                     qPrintable(realFontsDir()));
    } else {
        for (const auto &[count, opened] : {std::pair{100, &real.opened100}, std::pair{1000, &real.opened1000}}) {
            const int iterations = count == 100 ? 5 : 2;
            const std::string files = "real" + std::to_string(count);
            runs.push_back({files + "/real_installed",
                            {Fonts::Generated, realConf(count), realInstalledDir(count), *opened, count},
                            iterations});
            runs.push_back({files + "/2000faces",
                            {Fonts::Generated, generatedConfPath, installedDir(), *opened, count},
                            iterations});
            runs.push_back(
                {files + "/machine", {Fonts::Machine, generatedConfPath, installedDir(), *opened, count}, iterations});
        }
    }
    for (const Run &r : runs) {
        benchmark::RegisterBenchmark(("FamilyNameFloor/" + r.name).c_str(), FamilyNameFloor, r.open)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("OpenFonts/" + r.name).c_str(), OpenFonts, r.open)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(r.iterations);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
