#pragma once
// A fontconfig configuration of the benchmark's own, listing only fontsDir,
// so a benchmark can stand in for a machine with thousands of installed faces.
#include "platform/font_table.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

inline bool writePrivateFontconfig(const QString &confPath, const QString &fontsDir, const QString &cacheDir)
{
    const QByteArray config = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                              "<fontconfig>\n  <dir>" +
                              QFile::encodeName(fontsDir) +
                              "</dir>\n"
                              "  <cachedir>" +
                              QFile::encodeName(cacheDir) +
                              "</cachedir>\n"
                              "</fontconfig>\n";
    QFile file(confPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(config) == config.size();
}

// Machine: the machine's own configuration; Generated: the private one in
// confPath (any of several; switching between them re-reads too).
enum class Fonts { Machine, Generated };

// Points fontconfig at the machine's configuration or at the private one in
// confPath, the way an installation does: a broadcast of fontsDir re-reads it
// (and builds the cache for the faces once). The list a window would hold is
// built at once.
inline void useFonts(Fonts fonts, const QString &confPath, const QString &fontsDir)
{
    static QString current; // empty: the machine's
    const QString wanted = fonts == Fonts::Generated ? confPath : QString();
    if (wanted == current)
        return;
    current = wanted;
    if (fonts == Fonts::Generated) {
        qputenv("FONTCONFIG_FILE", QFile::encodeName(confPath));
        gv::fonts::broadcast(fontsDir);
    } else {
        qunsetenv("FONTCONFIG_FILE");
        // A folder that is not there: re-read, with no cache to refresh.
        gv::fonts::broadcast(QFileInfo(confPath).absolutePath() + QStringLiteral("/no-such-folder"));
    }
    gv::fonts::installedFamilies();
}
