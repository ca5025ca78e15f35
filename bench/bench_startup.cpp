// Time from creating the first window to its first paint, against a bare Qt
// window holding 224 line edits, plus the resident size once it is painted.
//   build/bench/bench_startup              in-process (warm) and fresh-process (cold) figures
#include "app/windows.h"
#include "table/table_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLineEdit>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

class PaintWatcher : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void showAndWaitForPaint(QWidget *w)
{
    PaintWatcher watcher;
    w->installEventFilter(&watcher);
    w->show();
    while (!watcher.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    w->removeEventFilter(&watcher);
}

QWidget *bareWindow()
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    for (int i = 0; i < 224; ++i)
        grid->addWidget(new QLineEdit(QString(QChar(32 + i)), w), i / 16, i % 16);
    return w;
}

double residentMiB()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_BareWindowWith224LineEdits(benchmark::State &state)
{
    for (auto _ : state) {
        QWidget *w = bareWindow();
        showAndWaitForPaint(w);
        delete w;
    }
}
BENCHMARK(BM_BareWindowWith224LineEdits)->Unit(benchmark::kMillisecond);

void BM_CharacterTableWindow(benchmark::State &state)
{
    for (auto _ : state) {
        showAndWaitForPaint(gv::app::createTableWindow());
        gv::app::destroyWindows();
    }
    state.counters["resident_MiB"] = residentMiB();
}
BENCHMARK(BM_CharacterTableWindow)->Unit(benchmark::kMillisecond);

// One cold start in this fresh process: prints "<ms> <MiB>".
int coldStart(const char *which)
{
    QElapsedTimer timer;
    timer.start();
    QWidget *w = std::strcmp(which, "bare") == 0 ? bareWindow() : static_cast<QWidget *>(gv::app::createTableWindow());
    showAndWaitForPaint(w);
    std::printf("%.2f %.1f\n", double(timer.nsecsElapsed()) / 1e6, residentMiB());
    return 0;
}

void reportColdStarts()
{
    for (const char *which : {"bare", "table"}) {
        QList<double> ms, mib;
        for (int i = 0; i < 7; ++i) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cold"), QString::fromLatin1(which)});
            p.waitForFinished(60000);
            const QStringList parts = QString::fromLatin1(p.readAllStandardOutput()).simplified().split(u' ');
            if (parts.size() == 2) {
                ms << parts[0].toDouble();
                mib << parts[1].toDouble();
            }
        }
        std::sort(ms.begin(), ms.end());
        std::sort(mib.begin(), mib.end());
        if (!ms.isEmpty())
            std::printf("cold start %-5s: median %.1f ms (min %.1f), resident %.1f MiB\n", which, ms[ms.size() / 2],
                        ms.first(), mib[mib.size() / 2]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Run where no settings file can interfere.
    const QByteArray dir = QByteArray("/tmp/glyphvane-bench-startup");
    QProcess::execute(QStringLiteral("mkdir"), {QStringLiteral("-p"), QString::fromLatin1(dir)});
    if (chdir(dir.constData()) != 0)
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyph Vane"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc == 3 && std::strcmp(argv[1], "--cold") == 0)
        return coldStart(argv[2]);
    reportColdStarts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
