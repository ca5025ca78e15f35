// What hearing of font changes costs, and Install with many faces installed.
//
//   ninja -C <build> bench_font_changes && <build>/bench/bench_font_changes
//
// WatcherStart: the font watcher's start (asking fontconfig for its folders
// and watching them) with this machine's fonts and with 2,000 faces in 200
// folders (a private fontconfig configuration); the floor is handing the same
// folders to a bare QFileSystemWatcher.
// ChangeToNotice: a font copied into the user's fonts folder until the
// running program's notice has run (fontconfig re-read); the floor is the
// watcher's quiet wait, which lets a burst of changes give one notice.
// Install100: Install Fonts of 100 new files with 2,000 faces installed;
// the floor is copying the same files and one fc-cache of the folder.
//
// Shares the generated faces of bench_open_fonts (bench/generated_faces.h),
// generating them on the first run.
#include "app/windows.h"
#include "bench/generated_faces.h"
#include "bench/operation_wait.h"
#include "bench/private_fontconfig.h"
#include "bench/scratch_home.h"
#include "platform/font_table.h"
#include "platform/font_watcher.h"
#include "platform/registry.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "tests/support/preview_window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace gv::test;

namespace {

constexpr int kFiles = kGeneratedNewFaces;
constexpr int kInstalledFaces = kGeneratedInstalledFaces;
constexpr int kFolders = 200;

QString benchRoot() { return generatedRoot(); }
QString facesDir() { return generatedFacesDir(); }
QString spreadDir()
{
    return benchRoot() + QStringLiteral("/western-spread-%1-in-%2").arg(kInstalledFaces).arg(kFolders);
}
QString confPath() { return benchRoot() + QStringLiteral("/spread.conf"); }
QString faceFile(const QString &dir, int i) { return generatedFaceFile(dir, i); }

bool prepareFonts()
{
    if (!generateFacesOnce())
        return false;
    // Faces 0..1999, ten to a folder, as links to the files.
    for (int i = 0; i < kInstalledFaces; ++i) {
        const QString folder =
            spreadDir() + QStringLiteral("/folder-%1").arg(i / (kInstalledFaces / kFolders), 3, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        if (!QFileInfo::exists(faceFile(folder, i)))
            QFile::link(faceFile(facesDir(), i), faceFile(folder, i));
    }
    return writePrivateFontconfig(confPath(), spreadDir(), benchRoot() + QStringLiteral("/cache"));
}

void WatcherStart(benchmark::State &state, Fonts fonts)
{
    useFonts(fonts, confPath(), spreadDir());
    qsizetype folders = 0;
    for (auto _ : state) {
        gv::fonts::FontWatcher watcher;
        watcher.start();
        folders = watcher.watchedFolders().size();
    }
    state.counters["folders"] = double(folders);
}

void WatcherStartFloor(benchmark::State &state, Fonts fonts)
{
    useFonts(fonts, confPath(), spreadDir());
    gv::fonts::FontWatcher reference;
    reference.start();
    const QStringList folders = reference.watchedFolders();
    for (auto _ : state) {
        QFileSystemWatcher watcher;
        watcher.addPaths(folders);
    }
    state.counters["folders"] = double(folders.size());
}

// Runs the event loop until the watcher's next notice.
bool waitForNotice(gv::fonts::FontWatcher &watcher)
{
    QEventLoop loop;
    bool noticed = false;
    const auto c = QObject::connect(&watcher, &gv::fonts::FontWatcher::noticed, [&] {
        noticed = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return noticed;
}

void ChangeToNotice(benchmark::State &state, Fonts fonts)
{
    useFonts(fonts, confPath(), spreadDir());
    QDir().mkpath(gv::userFontsFolder());
    gv::fonts::FontWatcher watcher;
    watcher.start();
    const QString copy = gv::userFontsFolder() + QStringLiteral("/bench_face_new.ttf");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QFile::copy(faceFile(facesDir(), kInstalledFaces), copy);
        if (!waitForNotice(watcher)) {
            state.SkipWithError("no notice");
            break;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QFile::remove(copy);
        waitForNotice(watcher);
    }
    state.counters["quiet_ms"] = gv::fonts::FontWatcher::kQuietMs;
}

QStringList newFiles()
{
    QStringList paths;
    for (int i = 0; i < kFiles; ++i)
        paths << faceFile(facesDir(), kInstalledFaces + i);
    return paths;
}

QString installFolder() { return spreadDir() + QStringLiteral("/installed-here"); }

void Install100Floor(benchmark::State &state)
{
    useFonts(Fonts::Generated, confPath(), spreadDir());
    const QStringList paths = newFiles();
    for (auto _ : state) {
        QDir().mkpath(installFolder());
        QElapsedTimer timer;
        timer.start();
        for (const QString &path : paths)
            QFile::copy(path, installFolder() + QLatin1Char('/') + QFileInfo(path).fileName());
        QProcess::execute(QStringLiteral("fc-cache"), {installFolder()});
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QDir(installFolder()).removeRecursively();
        gv::fonts::broadcast(spreadDir());
    }
}

void Install100(benchmark::State &state)
{
    useFonts(Fonts::Generated, confPath(), spreadDir());
    const QStringList paths = newFiles();
    gv::ScopedSeams scope;
    gv::seams().openFiles = [&paths](QWidget *, const gv::OpenFilesRequest &) { return paths; };
    gv::seams().showError = [](const QString &message) { std::fprintf(stderr, "error: %s\n", qPrintable(message)); };
    waitForEveryOperation();
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    for (auto _ : state) {
        QDir().mkpath(installFolder());
        prev->onOpenFontsClicked();
        if (fontList(prev)->count() != kFiles) {
            state.SkipWithError("unexpected number of listed fonts");
            break;
        }
        installFolderBox(prev)->setEditText(installFolder());
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        prev->onInstallFontsClicked();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        prev->onUninstallFontsClicked(); // not timed; also empties the list
        QApplication::processEvents();
    }
    state.counters["families"] = static_cast<double>(gv::fonts::installedFamilies().size());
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
    for (const auto &[name, fonts] :
         {std::pair{"machine", Fonts::Machine}, std::pair{"2000faces_200folders", Fonts::Generated}}) {
        benchmark::RegisterBenchmark((std::string("WatcherStartFloor/") + name).c_str(), WatcherStartFloor, fonts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("WatcherStart/") + name).c_str(), WatcherStart, fonts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("ChangeToNotice/") + name).c_str(), ChangeToNotice, fonts)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
    benchmark::RegisterBenchmark("Install100Floor/2000faces", Install100Floor)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("Install100/2000faces", Install100)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
