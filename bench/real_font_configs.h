#pragma once
// Private fontconfig configurations over some of the real faces
// (real_fonts.h), for programs started with FONTCONFIG_FILE pointing at one.
// Each is a folder of links, a configuration naming only that folder, and
// its own cache, which is built here, before anything is timed.
#include "bench/real_fonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

struct RealFontConfig {
    QString configFile; // empty: the machine's own configuration
    int faces = 0;
};

// faces of the real set spread evenly over it (all scripts and weights, not
// just the first names), under root/faces-<faces>. A config that cannot be made
// comes back with faces 0.
inline RealFontConfig makeRealFontConfig(const QString &root, int faces)
{
    const QStringList all = realFontFiles();
    if (all.size() < faces)
        return {};
    const QString dir = root + QStringLiteral("/faces-%1").arg(faces);
    const QString fontsDir = dir + QStringLiteral("/fonts");
    QDir().mkpath(fontsDir);
    for (int i = 0; i < faces; ++i) {
        const QString target = all[int(qint64(i) * all.size() / faces)];
        const QString link = fontsDir + QLatin1Char('/') + QFileInfo(target).fileName();
        if (!QFileInfo(link).isSymLink())
            QFile::link(target, link);
    }
    const QString conf = dir + QStringLiteral("/fonts.conf");
    const QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                            "<fontconfig>\n  <dir>" +
                            QFile::encodeName(fontsDir) + "</dir>\n  <cachedir>" +
                            QFile::encodeName(dir + QStringLiteral("/cache")) + "</cachedir>\n</fontconfig>\n";
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return {};
    file.close();
    QProcess cache;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), conf);
    cache.setProcessEnvironment(env);
    cache.start(QStringLiteral("fc-cache"), {fontsDir});
    if (!cache.waitForFinished(600000) || cache.exitCode() != 0)
        return {};
    return {conf, faces};
}
