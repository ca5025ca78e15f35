#include "platform/fontconfig_dirs.h"

#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace gv::fonts::fontconfig {
namespace {

QString errnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The lock every copy takes before reading and replacing the file. Its own
// name ends in neither ".conf" nor begins with a digit, so fontconfig skips it.
class ConfigLock {
public:
    explicit ConfigLock(QString *reason)
    {
        const QString folder = userConfigDirectory();
        if (!QDir().mkpath(folder)) {
            if (reason)
                *reason = QStringLiteral("cannot create folder ") + folder;
            return;
        }
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.glyphvane.lock"));
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0) {
            if (reason)
                *reason = errnoText(errno);
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ConfigLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ConfigLock(const ConfigLock &) = delete;
    ConfigLock &operator=(const ConfigLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

QString cleanFolder(const QString &folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

bool writeFolders(const QStringList &folders, QString *reason)
{
    const QString file = ownConfigFile();
    const bool written = folders.isEmpty() ? (QFile::remove(file) || !QFile::exists(file))
                                           : writeFileAtomically(file, ownConfigText(folders));
    if (!written && reason)
        *reason = QStringLiteral("cannot write ") + file;
    return written;
}

} // namespace

QString userConfigFolder()
{
    const QString xdg = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString userConfigDirectory() { return userConfigFolder() + QStringLiteral("/fontconfig/conf.d"); }

QString ownConfigFile() { return userConfigDirectory() + QLatin1Char('/') + kOwnConfigName; }

QByteArray ownConfigText(const QStringList &folders)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n"
                      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<!-- Folders Glyph Vane installed fonts into. -->\n"
                      "<fontconfig>\n";
    for (const QString &folder : folders)
        text += "  <dir>" + folder.toHtmlEscaped().toUtf8() + "</dir>\n";
    text += "</fontconfig>\n";
    return text;
}

QStringList foldersOfConfigText(const QByteArray &text)
{
    QStringList folders;
    QXmlStreamReader xml(text);
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("fontconfig"))
            continue;
        if (xml.name() == QLatin1String("dir"))
            folders << xml.readElementText();
        else
            xml.skipCurrentElement();
    }
    return folders;
}

QStringList ownFolders() { return foldersOfConfigText(readWholeFile(ownConfigFile())); }

bool addOwnFolder(const QString &folder, QString *reason)
{
    ConfigLock lock(reason);
    if (!lock.held())
        return false;
    QStringList folders = ownFolders();
    const QString wanted = cleanFolder(folder);
    if (folders.contains(wanted))
        return true;
    folders << wanted;
    return writeFolders(folders, reason);
}

bool removeOwnFolder(const QString &folder, const std::function<bool()> &stillNeeded, QString *reason)
{
    if (!QFile::exists(ownConfigFile()))
        return true;
    ConfigLock lock(reason);
    if (!lock.held())
        return false;
    QStringList folders = ownFolders();
    if (!folders.removeAll(cleanFolder(folder)) || stillNeeded())
        return true;
    return writeFolders(folders, reason);
}

} // namespace gv::fonts::fontconfig
