// One family-name discovery cycle as Open Fonts runs it (snapshot, load,
// notice, snapshot, unload, notice) against the floor of reading the family
// name straight from the file with FreeType; with this machine's fonts and
// with about 2,000 installed faces (a private fontconfig configuration).
//
//   ninja -C <build> bench_discovery && <build>/bench/bench_discovery
//
// The first run generates the fonts into $TMPDIR/glyphvane-bench-discovery
// (about a minute for the 2,000 faces); later runs reuse them.
#include "bench/private_fontconfig.h"
#include "bench/support/font_generator.h"
#include "platform/font_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Times two ways of learning the family name of one generated font file and sets them side by
// side. The fonts must be on disk before a benchmark starts, so main prepares them first and gives
// up if that fails. Each benchmark then selects its own installed set before its timed loop, so
// the setup stays out of the figures. Both read the same file, and everything made on disk lies
// under one folder in the temporary directory, which later runs share.
constexpr int kFaces = 2000;

QString benchRoot() { return QDir::tempPath() + QStringLiteral("/glyphvane-bench-discovery"); }
QString facesDir() { return benchRoot() + QStringLiteral("/faces-%1").arg(kFaces); }
QString discoveredFont() { return benchRoot() + QStringLiteral("/test-fonts/aaaa_glyph_test.ttf"); }

bool runGenerator(const QStringList &args)
{
    const int rc =
        QProcess::execute(QStringLiteral("/usr/bin/python3"), QStringList{gv::bench::fontGeneratorScript()} + args);
    // QProcess::execute waits for the script and gives a negative value if it cannot start or
    // crashes, so only 0 counts as success.
    return rc == 0;
}

bool prepareFonts()
{
    if (!QFile::exists(discoveredFont()) && !runGenerator({benchRoot() + QStringLiteral("/test-fonts")}))
        return false;
    // Only the highest-numbered face is looked for: 2000 faces give bench_face_1999.ttf, and a
    // smaller number such as 7 is padded to 0007. If it is absent, the whole set is generated
    // again.
    const QString last = facesDir() + QStringLiteral("/bench_face_%1.ttf").arg(kFaces - 1, 4, 10, QLatin1Char('0'));
    if (!QFile::exists(last)) {
        std::fprintf(stderr, "Generating %d faces in %s ...\n", kFaces, qPrintable(facesDir()));
        if (!runGenerator({QStringLiteral("--faces"), QString::number(kFaces), facesDir()}))
            return false;
    }
    return writePrivateFontconfig(benchRoot() + QStringLiteral("/fonts.conf"), facesDir(),
                                  benchRoot() + QStringLiteral("/cache"));
}

void DiscoveryCycle(benchmark::State &state, Fonts fonts)
{
    useFonts(fonts, benchRoot() + QStringLiteral("/fonts.conf"), facesDir());
    const QString path = discoveredFont();
    const qsizetype installed = gv::fonts::installedFamilies().size();
    for (auto _ : state) {
        const QStringList before = gv::fonts::installedFamilies();
        gv::fonts::load(path);
        gv::fonts::notifyApplication();
        const QStringList after = gv::fonts::installedFamilies();
        // Without this unload the next pass would begin with the family already loaded, and its
        // two snapshots would not differ.
        gv::fonts::unload(path);
        gv::fonts::notifyApplication();
        // The counts are compared, not the names: 300 families before must be exactly 301 after.
        if (after.size() != before.size() + 1)
            state.SkipWithError("the load did not add the family");
        benchmark::DoNotOptimize(after.constData());
    }
    state.counters["families"] = static_cast<double>(installed);
}

void FamilyNameFloor(benchmark::State &state, Fonts fonts)
{
    useFonts(fonts, benchRoot() + QStringLiteral("/fonts.conf"), facesDir());
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    const QByteArray path = QFile::encodeName(discoveredFont());
    for (auto _ : state) {
        FT_Face face = nullptr;
        // Index 0 opens the first face in the file. On an error the break still reaches the
        // release of the library below.
        if (FT_New_Face(library, path.constData(), 0, &face) != 0) {
            state.SkipWithError("FreeType cannot open the font");
            break;
        }
        const char *family = face->family_name;
        // The name belongs to the face, so it has to be used before FT_Done_Face frees it.
        benchmark::DoNotOptimize(family);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!prepareFonts()) {
        std::fprintf(stderr, "Cannot generate the fonts (needs /usr/bin/python3 with fontTools)\n");
        return 1;
    }
    benchmark::RegisterBenchmark("FamilyNameFloor/machine", FamilyNameFloor, Fonts::Machine)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DiscoveryCycle/machine", DiscoveryCycle, Fonts::Machine)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("FamilyNameFloor/2000faces", FamilyNameFloor, Fonts::Generated)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DiscoveryCycle/2000faces", DiscoveryCycle, Fonts::Generated)
        ->Unit(benchmark::kMicrosecond);
    // Takes the library's own options out of argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
