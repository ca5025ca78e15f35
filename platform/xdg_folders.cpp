/*
 * Resolves a base folder from its environment variable or, failing that, from a fixed path under
 * the home folder; the fonts folder is built on the data folder's result.
 */
#include "platform/xdg_folders.h"

#include <QDir>
#include <QFile>

namespace gv {
namespace {

QString baseFolder(const char *variable, const QString &underHome)
{
    const QString set = QFile::decodeName(qgetenv(variable));
    // cleanPath also drops a trailing slash, so "/data/" gives "/data/fonts" and not
    // "/data//fonts".
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir::homePath() + underHome;
}

} // namespace

QString userDataFolder() { return baseFolder("XDG_DATA_HOME", QStringLiteral("/.local/share")); }
QString userConfigFolder() { return baseFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")); }
QString userCacheFolder() { return baseFolder("XDG_CACHE_HOME", QStringLiteral("/.cache")); }
QString userFontsFolder() { return userDataFolder() + QStringLiteral("/fonts"); }

} // namespace gv
