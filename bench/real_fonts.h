#pragma once
// Real fonts for the benchmarks: Debian's Noto packages, unpacked by
// tools/bench-fonts.sh into a folder fontconfig does not read, so a
// benchmark decides which of them count as installed.
#include <QDir>
#include <QString>
#include <QStringList>
#include <QtGlobal>

inline QString realFontsDir()
{
    const QString chosen = qEnvironmentVariable("GLYPHVANE_BENCH_FONTS");
    return chosen.isEmpty() ? QStringLiteral("/var/lib/glyphvane-bench/noto") : chosen;
}

// Noto Sans CJK's collections, apart from the set above so that they do not
// count among its faces.
inline QString realCjkFontsDir()
{
    const QString chosen = qEnvironmentVariable("GLYPHVANE_BENCH_CJK");
    return chosen.isEmpty() ? QStringLiteral("/var/lib/glyphvane-bench/noto-cjk") : chosen;
}

// Every font file of the real set, by name; empty when tools/bench-fonts.sh
// has not been run.
inline QStringList realFontFiles()
{
    QStringList files;
    const QDir dir(realFontsDir());
    for (const QString &name : dir.entryList(
             {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}
