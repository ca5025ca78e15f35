#pragma once
// A fontconfig configuration of the benchmark's own, listing only fontsDir,
// so a benchmark can stand in for a machine with thousands of installed faces.
#include <QFile>
#include <QString>

inline bool writePrivateFontconfig(const QString &confPath, const QString &fontsDir, const QString &cacheDir)
{
    const QByteArray config = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                              "<fontconfig>\n  <dir>" + QFile::encodeName(fontsDir) + "</dir>\n"
                              "  <cachedir>" + QFile::encodeName(cacheDir) + "</cachedir>\n"
                              "</fontconfig>\n";
    QFile file(confPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(config) == config.size();
}
