// The font details window: from the request to the window painted with a
// large font's details, in a fresh process, against Qt loading the same file
// and drawing one line of it; and one redraw of its sample after a slider
// step or a feature box.
//
//   ninja -C <build> bench_font_details && <build>/bench/bench_font_details
//
// The font is the largest CJK collection (.ttc, .otc) under /usr/share/fonts
// or the real Noto sets (bench/real_fonts.h), else the largest font file
// there; GLYPHVANE_BENCH_DETAILS_FONT chooses another. Without a CJK
// collection, a stand-in collection of the ten largest real files (made once
// by fontTools) is timed too: a collection's every face gets a sample. The slider step is
// timed on the generated variable test font (tools/make_test_fonts.py, made
// once in $TMPDIR/glyphvane-bench-details), the machine having no variable
// font; the feature box on the large font, whose redraw is the same drawing.
//
// Counters: floor_ms is Qt's side in the same run, x_floor the window's time
// over it, faces the faces listed, features the first face's features.
#include "bench/real_fonts.h"
#include "bench/scratch_home.h"
#include "bench/support/font_generator.h"
#include "platform/font_details.h"
#include "preview/font_details_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QSlider>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {
// The window reads on a worker: shown once every face has come.
gv::preview::FontDetailsWindow *whenRead(gv::preview::FontDetailsWindow *window)
{
    while (window->isReading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    return window;
}

const QString kSample = QStringLiteral("The quick brown fox 0123 \u6F22\u5B57\u304B\u306A\uD55C\uAE00");

QString benchRoot() { return QDir::tempPath() + QStringLiteral("/glyphvane-bench-details"); }
QString variableFont() { return benchRoot() + QStringLiteral("/details/variable_glyph_test.ttf"); }
QString standInCollection() { return benchRoot() + QStringLiteral("/largest-ten.ttc"); }

bool isCollection(const QString &path)
{
    return path.endsWith(QLatin1String(".ttc"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".otc"), Qt::CaseInsensitive);
}

// The ten largest font files of the machine and the real set in one collection.
bool makeStandInCollection()
{
    if (QFile::exists(standInCollection()))
        return true;
    QList<QFileInfo> files;
    for (const QString &root : {QStringLiteral("/usr/share/fonts"), realFontsDir(), realCjkFontsDir()}) {
        QDirIterator it(root, {"*.ttf", "*.otf"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QFileInfo(it.next());
    }
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) { return a.size() > b.size(); });
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import os, sys\n"
                                    "from fontTools.ttLib import TTFont, TTCollection\n"
                                    "c = TTCollection()\n"
                                    "c.fonts = [TTFont(p) for p in sys.argv[2:]]\n"
                                    "c.save(sys.argv[1] + '.partial')\n"
                                    "os.rename(sys.argv[1] + '.partial', sys.argv[1])\n"),
                     standInCollection()};
    for (qsizetype i = 0; i < files.size() && i < 10; ++i)
        args << files[i].filePath();
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), args) == 0;
}

QString largeFont()
{
    const QString chosen = qEnvironmentVariable("GLYPHVANE_BENCH_DETAILS_FONT");
    if (!chosen.isEmpty())
        return chosen;
    QString largest;
    QString largestCjk;
    qint64 size = -1;
    qint64 cjkSize = -1;
    for (const QString &root : {QStringLiteral("/usr/share/fonts"), realFontsDir(), realCjkFontsDir()}) {
        QDirIterator it(root, {"*.ttf", "*.otf", "*.ttc", "*.otc"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const bool cjkCollection = info.fileName().contains(QStringLiteral("CJK"), Qt::CaseInsensitive) &&
                                       (info.suffix() == QLatin1String("ttc") || info.suffix() == QLatin1String("otc"));
            if (cjkCollection && info.size() > cjkSize) {
                cjkSize = info.size();
                largestCjk = info.filePath();
            }
            if (info.size() > size) {
                size = info.size();
                largest = info.filePath();
            }
        }
    }
    return largestCjk.isEmpty() ? largest : largestCjk;
}

// In the child: the window's side or Qt's, once; prints milliseconds.
int firstShowOnce(int argc, char **argv, bool window, const QString &font)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const ScratchHome home;
    QApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    if (window) {
        gv::preview::FontDetailsWindow *details = whenRead(gv::preview::showFontDetails({font}, kSample));
        details->repaint();
        if (details->details().faces.isEmpty())
            return 1;
    } else {
        const int id = QFontDatabase::addApplicationFont(font);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            return 1;
        QFont qtFont(families.first());
        qtFont.setPixelSize(28);
        QImage image(1200, 48, QImage::Format_Grayscale8);
        image.fill(255);
        QPainter painter(&image);
        painter.setFont(qtFont);
        painter.drawText(4, 36, kSample);
    }
    std::printf("%.3f\n", double(timer.nsecsElapsed()) / 1e6);
    gv::preview::destroyFontDetailsWindow();
    return 0;
}

double runChild(const char *self, const char *side, const QString &font)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--first-show"), QLatin1String(side), font});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

void FirstShow(benchmark::State &state, const char *self, const QString &font)
{
    double windowTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        const double floor = runChild(self, "qt", font);
        const double shown = runChild(self, "window", font);
        if (floor < 0 || shown < 0) {
            state.SkipWithError("a side failed");
            break;
        }
        state.SetIterationTime(shown / 1e3);
        windowTotal += shown;
        floorTotal += floor;
    }
    const gv::fonts::details::FileDetails details = gv::fonts::details::readFontDetails(font);
    const double iterations = std::max<double>(1, double(state.iterations()));
    state.counters["floor_ms"] = floorTotal / iterations;
    state.counters["x_floor"] = floorTotal > 0 ? windowTotal / floorTotal : 0;
    state.counters["faces"] = double(details.faces.size());
    state.counters["bytes"] = double(details.size);
}

// The same request again in a warm process (the window reused).
void ShowAgain(benchmark::State &state, const QString &font)
{
    for (auto _ : state) {
        gv::preview::FontDetailsWindow *window = whenRead(gv::preview::showFontDetails({font}, kSample));
        window->repaint();
    }
}

// One slider step, redrawn and painted.
void SliderStep(benchmark::State &state)
{
    gv::preview::FontDetailsWindow *window = whenRead(gv::preview::showFontDetails({variableFont()}, kSample));
    if (window->axisSliders.isEmpty()) {
        state.SkipWithError("the variable test font has no axes");
        return;
    }
    QSlider *slider = window->axisSliders.first();
    int step = 0;
    for (auto _ : state) {
        slider->setValue(slider->minimum() + (step++ % 50) * (slider->maximum() - slider->minimum()) / 50);
        window->positionSample->repaint();
    }
}

// One feature box turned on or off on the large font, redrawn and painted.
void FeatureToggle(benchmark::State &state, const QString &font)
{
    gv::preview::FontDetailsWindow *window = whenRead(gv::preview::showFontDetails({font}, kSample));
    if (window->featureBoxes.isEmpty()) {
        state.SkipWithError("the font has no OpenType features");
        return;
    }
    QCheckBox *box = window->featureBoxes.first();
    for (auto _ : state) {
        box->toggle();
        window->positionSample->repaint();
    }
    state.counters["features"] = double(window->featureBoxes.size());
}

// Qt's floor for a redraw: the same line drawn again in the same face.
void QtLine(benchmark::State &state, const QString &font)
{
    const int id = QFontDatabase::addApplicationFont(font);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        state.SkipWithError("Qt cannot load the font");
        return;
    }
    QFont qtFont(families.first());
    qtFont.setPixelSize(28);
    QImage image(1200, 48, QImage::Format_Grayscale8);
    for (auto _ : state) {
        image.fill(255);
        QPainter painter(&image);
        painter.setFont(qtFont);
        painter.drawText(4, 36, kSample);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--first-show") == 0)
        return firstShowOnce(argc, argv, std::strcmp(argv[2], "window") == 0, QString::fromLocal8Bit(argv[3]));
    // Before the scratch home becomes the working folder.
    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const ScratchHome home;
    QApplication app(argc, argv);
    const QString font = largeFont();
    if (font.isEmpty()) {
        std::fprintf(stderr, "No font file under /usr/share/fonts or %s\n", qPrintable(realFontsDir()));
        return 1;
    }
    if (!QFile::exists(variableFont()) &&
        QProcess::execute(QStringLiteral("/usr/bin/python3"), {gv::bench::fontGeneratorScript(), benchRoot()}) != 0) {
        std::fprintf(stderr, "tools/make_test_fonts.py failed (python3-fonttools?)\n");
        return 1;
    }
    std::printf("Large font: %s (%lld bytes)\n", qPrintable(font), QFileInfo(font).size());
    benchmark::RegisterBenchmark("FirstShow/fresh_process", FirstShow, self.constData(), font)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(7);
    if (!isCollection(font) && makeStandInCollection()) {
        std::printf("Stand-in collection: %s (%lld bytes)\n", qPrintable(standInCollection()),
                    QFileInfo(standInCollection()).size());
        benchmark::RegisterBenchmark("FirstShow/fresh_process_stand_in_collection", FirstShow, self.constData(),
                                     standInCollection())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(7);
        benchmark::RegisterBenchmark("ShowAgain/warm_stand_in_collection", ShowAgain, standInCollection())
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("ShowAgain/warm", ShowAgain, font)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SliderStep/variable_test_font", SliderStep)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FeatureToggle/large_font", FeatureToggle, font)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QtLine/large_font_floor", QtLine, font)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gv::preview::destroyFontDetailsWindow();
    return 0;
}
