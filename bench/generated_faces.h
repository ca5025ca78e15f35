#pragma once
// The generated faces the Open Fonts and preview-operation benchmarks share:
// 2,100 faces of distinct families, made once into
// $TMPDIR/glyphvane-bench-open; faces 0000..1999 are installed through a
// private fontconfig configuration, faces 2000..2099 never are.
#include "bench/private_fontconfig.h"
#include "bench/support/font_generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>

constexpr int kGeneratedInstalledFaces = 2000;
constexpr int kGeneratedNewFaces = 100;

inline QString generatedRoot() { return QDir::tempPath() + QStringLiteral("/glyphvane-bench-open"); }
// "western": the faces have a Western text face's characters (an older,
// ASCII-only set may still lie beside them under other names).
inline QString generatedFacesDir() { return generatedRoot() + QStringLiteral("/western-faces"); }
inline QString generatedInstalledDir()
{
    return generatedRoot() + QStringLiteral("/western-installed-%1").arg(kGeneratedInstalledFaces);
}
inline QString generatedConf() { return generatedRoot() + QStringLiteral("/fonts.conf"); }
inline QString generatedFaceFile(const QString &dir, int i)
{
    return dir + QStringLiteral("/bench_face_%1.ttf").arg(i, 4, 10, QLatin1Char('0'));
}

inline bool runFontGenerator(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             QStringList{gv::bench::fontGeneratorScript()} + args) == 0;
}

// Generates count faces into dir unless its last one is there (a minute or
// two for 2,000).
inline bool generateFacesInto(const QString &dir, int count)
{
    if (QFile::exists(generatedFaceFile(dir, count - 1)))
        return true;
    std::fprintf(stderr, "Generating %d faces in %s ...\n", count, qPrintable(dir));
    return runFontGenerator({QStringLiteral("--faces"), QString::number(count), dir});
}

// The shared set, generated on the first run.
inline bool generateFacesOnce()
{
    return generateFacesInto(generatedFacesDir(), kGeneratedInstalledFaces + kGeneratedNewFaces);
}

// Links the installed faces into a folder of their own and writes the
// configuration over it.
inline bool prepareGeneratedFaces()
{
    if (!generateFacesOnce())
        return false;
    QDir().mkpath(generatedInstalledDir());
    for (int i = 0; i < kGeneratedInstalledFaces; ++i) {
        if (!QFileInfo::exists(generatedFaceFile(generatedInstalledDir(), i)))
            QFile::link(generatedFaceFile(generatedFacesDir(), i), generatedFaceFile(generatedInstalledDir(), i));
    }
    return writePrivateFontconfig(generatedConf(), generatedInstalledDir(), generatedRoot() + QStringLiteral("/cache"));
}
