// The first Open Fonts of a fresh process on a zip of 100 real fonts,
// against the same 100 fonts already extracted into a folder.
//
//   ninja -C <build> bench_open_archives && <build>/bench/bench_open_archives
//
// Each iteration starts this program twice more, once per side, in a
// scratch home of its own (data, configuration and cache folders), so each
// side pays what a user's first Open pays: Qt's and fontconfig's first use,
// and for the zip its reading and extraction. Counters: files_ms is the
// already-extracted side, x_files the zip's time over it, listed the fonts
// each side listed (the same, or the run fails).
//
// The fonts are the first 100 of the real Noto set (bench/real_fonts.h); the
// zip (deflated, as downloads are) and the folder are made once in
// $TMPDIR/glyphvane-bench-open.
#include "app/windows.h"
#include "bench/answered_preview.h"
#include "bench/real_fonts.h"
#include "bench/scratch_home.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "tests/support/preview_window_controls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

using namespace gv::test;

namespace {

constexpr int kFonts = 100;

QString benchRoot() { return QDir::tempPath() + QStringLiteral("/glyphvane-bench-open"); }
QString zipPath() { return benchRoot() + QStringLiteral("/archive-100.zip"); }
QString extractedDir() { return benchRoot() + QStringLiteral("/archive-100-extracted"); }

bool prepare()
{
    const QStringList fonts = realFontFiles().mid(0, kFonts);
    if (fonts.size() < kFonts)
        return false;
    QDir().mkpath(extractedDir());
    for (const QString &font : fonts) {
        const QString copy = extractedDir() + QLatin1Char('/') + QFileInfo(font).fileName();
        if (!QFile::exists(copy) && !QFile::copy(font, copy))
            return false;
    }
    if (QFile::exists(zipPath()))
        return true;
    // Written by Python's zipfile: the program itself only reads archives.
    QProcess zip;
    zip.start(QStringLiteral("python3"),
              {QStringLiteral("-c"),
               QStringLiteral("import sys, zipfile, os\n"
                              "with zipfile.ZipFile(sys.argv[1] + '.partial', 'w', zipfile.ZIP_DEFLATED) as z:\n"
                              "    for name in sorted(os.listdir(sys.argv[2])):\n"
                              "        z.write(os.path.join(sys.argv[2], name), 'fonts/' + name)\n"
                              "os.rename(sys.argv[1] + '.partial', sys.argv[1])\n"),
               zipPath(), extractedDir()});
    return zip.waitForFinished(300000) && zip.exitCode() == 0 && QFile::exists(zipPath());
}

QStringList extractedFiles()
{
    QStringList files;
    const QDir dir(extractedDir());
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// In the child: one first Open of paths; prints the seconds and the count listed.
int openOnce(int argc, char **argv, const QStringList &paths)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const ScratchHome home;
    const QTemporaryDir cache(QDir::tempPath() + QStringLiteral("/glyphvane-bench-cache-XXXXXX"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const AnsweredPreview answered(paths);
    gv::preview::PreviewWindow *prev = answered.window;
    QElapsedTimer timer;
    timer.start();
    prev->onOpenFontsClicked();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%.6f %d\n", seconds, int(fontList(prev)->count()));
    gv::app::destroyWindows();
    return 0;
}

struct ChildRun {
    double seconds = -1;
    int listed = -1;
};

ChildRun runChild(const char *self, const char *side)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--open-once"), QLatin1String(side)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return {};
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return {};
    return {fields[0].toDouble(), fields[1].toInt()};
}

void OpenArchive(benchmark::State &state, const char *self)
{
    double zipTotal = 0;
    double filesTotal = 0;
    int listed = 0;
    for (auto _ : state) {
        const ChildRun files = runChild(self, "files");
        const ChildRun zip = runChild(self, "zip");
        if (zip.seconds < 0 || files.seconds < 0 || zip.listed != files.listed) {
            std::fprintf(stderr, "zip listed %d, files %d\n", zip.listed, files.listed);
            state.SkipWithError("a side failed or listed other fonts");
            break;
        }
        state.SetIterationTime(zip.seconds);
        zipTotal += zip.seconds;
        filesTotal += files.seconds;
        listed = zip.listed;
    }
    const double iterations = std::max<double>(1, double(state.iterations()));
    state.counters["files_ms"] = filesTotal / iterations * 1e3;
    state.counters["x_files"] = filesTotal > 0 ? zipTotal / filesTotal : 0;
    state.counters["listed"] = listed;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open-once") == 0) {
        const bool zip = std::strcmp(argv[2], "zip") == 0;
        return openOnce(argc, argv, zip ? QStringList{zipPath()} : extractedFiles());
    }
    const QCoreApplication app(argc, argv);
    if (!prepare()) {
        std::fprintf(stderr, "No real fonts in %s (tools/bench-fonts.sh), or no python3 to zip them\n",
                     qPrintable(realFontsDir()));
        return 1;
    }
    benchmark::RegisterBenchmark("OpenArchive/zip100_vs_extracted", OpenArchive, argv[0])
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(7);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
