// The generated documents: FontTable.html, and a preview of 100 entries
// saved as RTF, HTML and BMP (building the bytes, and the whole save with
// its file write). The bitmap save is set against fwrite of the same number
// of bytes.
//
//   ninja -C <build> bench_documents && <build>/bench/bench_documents
#include "documents/font_table_page.h"
#include "documents/preview_bitmap.h"
#include "documents/preview_page.h"
#include "documents/rtf_writer.h"
#include "platform/save_dialog.h"
#include "preview/preview_text.h"
#include "preview/save_preview.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kEntries = 100;

QTemporaryDir *g_dir = nullptr;

QList<gv::preview::FontEntry> hundredEntries()
{
    const QList<gv::preview::FontEntry> three = {
        {QStringLiteral("DejaVu Sans"), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")},
        {QStringLiteral("DejaVu Serif"), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")},
        {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")}};
    QList<gv::preview::FontEntry> entries;
    for (int i = 0; i < kEntries; ++i)
        entries << three[i % 3];
    return entries;
}

// A shown preview of the window's size holding 100 entries, as Open Fonts writes them.
struct Preview {
    QWidget window;
    QTextEdit *edit = new QTextEdit(&window);
    QList<gv::preview::FontEntry> entries = hundredEntries();
    QString sample = QStringLiteral("Sample Text \u0416\u0451");

    Preview()
    {
        window.resize(700, 625);
        edit->setGeometry(16, 336, 667, 222);
        QTextDocument *document = edit->document();
        document->setDefaultFont(QFont(gv::preview::kPreviewFontFamily, 10));
        QTextBlockFormat indent;
        indent.setTextIndent(5.0 * edit->logicalDpiX() / 72.0);
        QTextCursor(document).mergeBlockFormat(indent);
        for (const auto &entry : entries)
            gv::preview::appendPreviewEntry(*document, entry, sample, {10, 10, 20});
        window.show();
        QApplication::processEvents();
    }
};

// Made on first use and ended by main while the application object still
// exists: a widget destroyed by an exit handler outlives it and crashes.
std::unique_ptr<Preview> g_preview;

Preview &preview()
{
    if (!g_preview)
        g_preview = std::make_unique<Preview>();
    return *g_preview;
}

void FontTablePageBytes(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(gv::documents::fontTablePage(QStringLiteral("Verdana")));
}
BENCHMARK(FontTablePageBytes)->Unit(benchmark::kMicrosecond);

void FontTablePageWritten(benchmark::State &state)
{
    const QStringList folder = {g_dir->path()};
    for (auto _ : state)
        benchmark::DoNotOptimize(gv::documents::writeFontTablePage(QStringLiteral("Verdana"), folder));
}
BENCHMARK(FontTablePageWritten)->Unit(benchmark::kMicrosecond)->UseRealTime();

void PreviewRtfBytes(benchmark::State &state)
{
    Preview &p = preview();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray rtf = gv::documents::documentToRtf(*p.edit->document(), 96);
        bytes += rtf.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(PreviewRtfBytes)->Unit(benchmark::kMicrosecond);

void PreviewHtmlBytes(benchmark::State &state)
{
    Preview &p = preview();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray page = gv::documents::previewPage(p.entries, kEntries, p.sample);
        bytes += page.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(PreviewHtmlBytes)->Unit(benchmark::kMicrosecond);

void PreviewBitmapDrawn(benchmark::State &state)
{
    Preview &p = preview();
    const QSize size = gv::documents::previewBitmapSize(p.edit->document()->size(), p.edit->size());
    for (auto _ : state)
        benchmark::DoNotOptimize(gv::documents::renderPreviewBitmap(*p.edit->document(), size));
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}
BENCHMARK(PreviewBitmapDrawn)->Unit(benchmark::kMillisecond);

// The whole save command for one type, dialog answered, file written.
void SavePreview(benchmark::State &state)
{
    static const char *names[] = {"", "preview.rtf", "preview.doc", "preview.Html", "preview.bmp"};
    const int type = int(state.range(0));
    const QString path = g_dir->path() + QLatin1Char('/') + QLatin1String(names[type]);
    gv::ScopedSeams dialog;
    gv::seams().saveFile = [&](QWidget *, const gv::SaveDialogRequest &) { return gv::SaveDialogAnswer{path, type}; };
    Preview &p = preview();
    gv::preview::PreviewSaver saver;
    for (auto _ : state)
        saver.run(&p.window, p.edit, p.entries, int(p.entries.size()), QStringLiteral("Sample Text"));
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
    state.counters["file_MB"] = double(QFile(path).size()) / 1e6;
}
BENCHMARK(SavePreview)->Arg(1)->Arg(3)->Arg(4)->ArgName("type")->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor for the bitmap save: fwrite of as many bytes as the BMP file
// has; with fsync:1 also flushed to disk, as the save's atomic replace is.
void FwriteBitmapBytes(benchmark::State &state)
{
    Preview &p = preview();
    const QSize size = gv::documents::previewBitmapSize(p.edit->document()->size(), p.edit->size());
    const qint64 rowBytes = (qint64(size.width()) * 3 + 3) / 4 * 4;
    const std::vector<char> data(size_t(54 + rowBytes * size.height()), 'x');
    const QByteArray path = QFile::encodeName(g_dir->path() + QStringLiteral("/fwrite.bin"));
    for (auto _ : state) {
        FILE *f = std::fopen(path.constData(), "wb");
        std::fwrite(data.data(), 1, data.size(), f);
        std::fflush(f);
        if (state.range(0))
            fsync(fileno(f));
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * qint64(data.size()));
}
BENCHMARK(FwriteBitmapBytes)->Arg(0)->Arg(1)->ArgName("fsync")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The save command keeps its settings file in the working directory.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/glyphvane-bench-documents-XXXXXX"));
    g_dir = &dir;
    QDir::setCurrent(dir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_preview.reset();
    return 0;
}
