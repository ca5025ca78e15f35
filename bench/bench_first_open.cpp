// The first Open Fonts of a fresh process, as a user meets it: from the
// application object to the program idle again after Open has listed 100
// real files, against Qt's floor for the same files timed the same way.
//
//   ninja -C <build> bench_first_open && <build>/bench/bench_first_open
//
// Each repetition starts this program twice more, each in a scratch home of
// its own (data, configuration and cache folders). The program's side
// creates and shows the preview window and lets it settle, as it is when the
// user clicks Open; its clock starts when the open dialog answers with the
// files and Open Fonts runs. Qt's side hands each file to Qt
// (QFontDatabase::addApplicationFont) and draws one line of the sample in
// that file's own face, without font merging, into an image; its clock
// starts once QApplication exists, so it also pays Qt's first reading of the
// installed fonts. Both clocks stop when the event loop has nothing left to
// do.
//
// The files: 100 of the real Noto set (bench/real_fonts.h), whole families
// of several styles each; none of their families is installed. Installed:
// the machine's fonts, or 2,000 other faces of the set through a private
// fontconfig configuration (bench/real_font_configs.h), made once in
// $TMPDIR/glyphvane-bench-first-open.
//
// Reported as the median of the repetitions: the program's time, floor_ms
// (Qt's side) and x_qt_floor (the program's time over Qt's), listed the
// files the program listed, installed_faces the size of the configuration;
// window_ms the window's making before the clock, and x_qt_floor_with_window
// the two together over Qt's.
#include "app/windows.h"
#include "bench/answered_preview.h"
#include "bench/real_font_configs.h"
#include "bench/real_fonts.h"
#include "bench/scratch_home.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "tests/support/preview_window_controls.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

using namespace gv::test;

namespace {

constexpr int kOpenedFiles = 100;
constexpr int kInstalledFaces = 2000;
// What a fresh preview window shows in its sample box.
const QString kFreshSample = QStringLiteral("Sample Text");

QString benchRoot() { return QDir::tempPath() + QStringLiteral("/glyphvane-bench-first-open"); }
QString openedListPath() { return benchRoot() + QStringLiteral("/opened-files.txt"); }
QString installableDir() { return benchRoot() + QStringLiteral("/installable"); }

// A Noto file is named <Family>-<Style>.ttf.
QString familyOfFile(const QString &path) { return QFileInfo(path).completeBaseName().section(QLatin1Char('-'), 0, 0); }

// Every other family of several styles, in name order, whole, until there are
// kOpenedFiles files: a spread of scripts, each family with all its styles.
QStringList chooseOpenedFiles(const QStringList &all)
{
    QMap<QString, QStringList> byFamily;
    for (const QString &path : all)
        byFamily[familyOfFile(path)] << path;
    QStringList opened;
    int index = 0;
    for (auto it = byFamily.cbegin(); it != byFamily.cend() && opened.size() < kOpenedFiles; ++it) {
        if (it.value().size() < 2 || index++ % 2 != 0)
            continue;
        if (opened.size() + it.value().size() <= kOpenedFiles)
            opened << it.value();
    }
    return opened.size() == kOpenedFiles ? opened : QStringList();
}

// The opened files' list for the children, and a folder of links to every
// other family's files, from which the installed faces are taken.
bool prepare(QStringList &opened)
{
    const QStringList all = realFontFiles();
    opened = chooseOpenedFiles(all);
    if (opened.isEmpty())
        return false;
    QStringList openedFamilies;
    for (const QString &path : std::as_const(opened))
        openedFamilies << familyOfFile(path);
    QDir().mkpath(installableDir());
    for (const QString &path : all) {
        const QString link = installableDir() + QLatin1Char('/') + QFileInfo(path).fileName();
        if (!openedFamilies.contains(familyOfFile(path)) && !QFileInfo(link).isSymLink() && !QFile::link(path, link))
            return false;
    }
    QFile list(openedListPath());
    const QByteArray text = opened.join(QLatin1Char('\n')).toUtf8() + '\n';
    return list.open(QIODevice::WriteOnly | QIODevice::Truncate) && list.write(text) == text.size();
}

QStringList readOpenedList(const QString &listPath)
{
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Runs the event loop until a round of it finds nothing to do; returns the
// clock's reading then.
qint64 elapsedWhenIdle(const QElapsedTimer &timer)
{
    qint64 idleAt = 0;
    QTimer::singleShot(0, [&timer, &idleAt] {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        QCoreApplication::sendPostedEvents();
        // Bounded, so a timer that never stops cannot hang the run.
        for (int round = 0; round < 100000 && dispatcher->processEvents(QEventLoop::AllEvents); ++round)
            QCoreApplication::sendPostedEvents();
        idleAt = timer.nsecsElapsed();
        QCoreApplication::exit(0);
    });
    QApplication::exec();
    return idleAt;
}

// The program's side: the window shown and idle, as it is when the user
// clicks Open; then the dialog answered and Open Fonts, timed from there.
// The window's own time is printed after, apart.
int openInProgram(const QStringList &paths, const QElapsedTimer &timer)
{
    const AnsweredPreview answered(paths);
    gv::preview::PreviewWindow *prev = answered.window;
    const qint64 windowIdle = elapsedWhenIdle(timer);
    const qint64 answeredAt = timer.nsecsElapsed();
    prev->onOpenFontsClicked();
    const qint64 idle = elapsedWhenIdle(timer);
    if (sampleEdit(prev)->text() != kFreshSample) {
        std::fprintf(stderr, "the sample is \"%s\", Qt's side draws \"%s\"\n", qPrintable(sampleEdit(prev)->text()),
                     qPrintable(kFreshSample));
        return 1;
    }
    std::printf("%.3f %d %.3f\n", double(idle - answeredAt) / 1e6, int(fontList(prev)->count()),
                double(windowIdle) / 1e6);
    gv::app::destroyWindows();
    return 0;
}

// Qt's side: each file added and one line drawn in its own face.
int drawWithQt(const QStringList &paths, const QElapsedTimer &timer)
{
    QImage image(600, 40, QImage::Format_ARGB32_Premultiplied);
    QHash<QString, QStringList> knownStyles; // the family's styles before the file
    int drawn = 0;
    for (const QString &path : paths) {
        const int id = QFontDatabase::addApplicationFont(path);
        const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
        if (family.isEmpty())
            continue;
        // The style the file brought; the family alone would give its regular face.
        const QStringList styles = QFontDatabase::styles(family);
        QStringList &known = knownStyles[family];
        QString style;
        for (const QString &candidate : styles) {
            if (!known.contains(candidate))
                style = candidate;
        }
        known = styles;
        QFont font(family);
        if (!style.isEmpty())
            font.setStyleName(style);
        font.setPointSize(20);
        font.setStyleStrategy(QFont::NoFontMerging);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(QPoint(4, 30), kFreshSample);
        ++drawn;
    }
    const qint64 idle = elapsedWhenIdle(timer);
    std::printf("%.3f %d\n", double(idle) / 1e6, drawn);
    return 0;
}

// In the child: one side once; prints milliseconds and the files listed or drawn.
int firstOpenOnce(int argc, char **argv, bool program, const QString &listPath)
{
    const QStringList paths = readOpenedList(listPath);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const ScratchHome home;
    const QTemporaryDir cache(QDir::tempPath() + QStringLiteral("/glyphvane-bench-cache-XXXXXX"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QElapsedTimer timer;
    timer.start();
    return program ? openInProgram(paths, timer) : drawWithQt(paths, timer);
}

struct ChildRun {
    double ms = -1;
    int count = -1;
    double windowMs = 0; // the program's side: making and showing the window, before the clock
};

ChildRun runChild(const QString &self, const char *side, const QString &fontconfigFile)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (fontconfigFile.isEmpty())
        env.remove(QStringLiteral("FONTCONFIG_FILE"));
    else
        env.insert(QStringLiteral("FONTCONFIG_FILE"), fontconfigFile);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--first-open"), QLatin1String(side), openedListPath()});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return {};
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() < 2)
        return {};
    return {fields[0].toDouble(), fields[1].toInt(), fields.value(2).toDouble()};
}

// One repetition: Qt's side, then the program's.
void FirstOpen(benchmark::State &state, const QString &self, const RealFontConfig &installed)
{
    for (auto _ : state) {
        const ChildRun floor = runChild(self, "qt", installed.configFile);
        const ChildRun program = runChild(self, "program", installed.configFile);
        if (floor.ms < 0 || program.ms < 0 || program.count != kOpenedFiles || floor.count != kOpenedFiles) {
            std::fprintf(stderr, "the program listed %d, Qt drew %d of %d files\n", program.count, floor.count,
                         kOpenedFiles);
            state.SkipWithError("a side failed or missed files");
            break;
        }
        state.SetIterationTime(program.ms / 1e3);
        state.counters["floor_ms"] = floor.ms;
        state.counters["x_qt_floor"] = program.ms / floor.ms;
        state.counters["window_ms"] = program.windowMs;
        state.counters["x_qt_floor_with_window"] = (program.windowMs + program.ms) / floor.ms;
        state.counters["listed"] = program.count;
    }
    state.counters["installed_faces"] = installed.faces;
}

// The faces the machine's own configuration lists.
int machineFaceCount()
{
    QProcess list;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FONTCONFIG_FILE"));
    list.setProcessEnvironment(env);
    list.start(QStringLiteral("fc-list"), {QStringLiteral("--format=%{file}\\n")});
    if (!list.waitForFinished(60000))
        return 0;
    return int(list.readAllStandardOutput().count('\n'));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--first-open") == 0)
        return firstOpenOnce(argc, argv, std::strcmp(argv[2], "program") == 0, QString::fromLocal8Bit(argv[3]));
    const QCoreApplication app(argc, argv);
    const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    QStringList opened;
    if (!prepare(opened)) {
        std::fprintf(stderr, "No real fonts in %s (tools/bench-fonts.sh), or too few families of several styles\n",
                     qPrintable(realFontsDir()));
        return 1;
    }
    // The installed faces come from the other families only.
    qputenv("GLYPHVANE_BENCH_FONTS", QFile::encodeName(installableDir()));
    const RealFontConfig twoThousand = makeRealFontConfig(benchRoot(), kInstalledFaces);
    if (twoThousand.faces == 0) {
        std::fprintf(stderr, "Cannot make the configuration of %d installed faces (fc-cache?)\n", kInstalledFaces);
        return 1;
    }
    const RealFontConfig machine{QString(), machineFaceCount()};
    for (const auto &[name, installed] :
         {std::pair{"real100/2000faces", twoThousand}, std::pair{"real100/machine", machine}}) {
        benchmark::RegisterBenchmark((std::string("FirstOpen/") + name).c_str(), FirstOpen, self, installed)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
