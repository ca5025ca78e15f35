#pragma once
// A scratch working folder with user data and configuration folders of its
// own, so a benchmark that installs or stores settings never touches the
// user's files.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class ScratchHome {
public:
    ScratchHome() : m_dir(QDir::tempPath() + QStringLiteral("/glyphvane-bench-work-XXXXXX"))
    {
        for (const char *folder : {"data", "config"}) {
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
            const QByteArray variable = folder == QByteArrayView("data") ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME";
            qputenv(variable.constData(), QFile::encodeName(m_dir.path() + QLatin1Char('/') + QLatin1String(folder)));
        }
        QDir::setCurrent(m_dir.path());
    }

private:
    QTemporaryDir m_dir;
};
