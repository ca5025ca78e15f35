#include "platform/font_watcher.h"

#include "platform/font_table.h"
#include "platform/fontconfig_dirs.h"
#include "platform/fontconfig_fonts.h"
#include "platform/registry.h"
#include "platform/xdg_folders.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace gv::fonts {
namespace {

QString nearestExisting(QString folder)
{
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            return {};
        folder = up;
    }
    return folder;
}

} // namespace

FontWatcher::FontWatcher(QObject *parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &FontWatcher::readConfiguration);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FontWatcher::onDirectoryChanged);
}

FontWatcher::~FontWatcher()
{
    if (m_reader.joinable())
        m_reader.join();
}

void FontWatcher::start()
{
    QStringList wanted = fontconfig::fontFolders();
    wanted << fontconfig::configuredFontFolders() << fontconfig::configFileFolders() << userFontsFolder()
           << fontconfig::userConfigDirectory();
    m_wanted.clear();
    for (const QString &folder : std::as_const(wanted)) {
        const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
        if (!m_wanted.contains(clean))
            m_wanted << clean;
    }
    arm();
}

QStringList FontWatcher::watchedFolders() const { return m_watcher.directories(); }

bool FontWatcher::arm()
{
    const QSet<QString> before = m_wantedExisting;
    // A folder can appear between its check and the watch on the folder above
    // it, which then never reports it: look again once the watches are set.
    while (true) {
        QSet<QString> watch;
        m_wantedExisting.clear();
        for (const QString &folder : std::as_const(m_wanted)) {
            if (QFileInfo(folder).isDir()) {
                m_wantedExisting.insert(folder);
                watch.insert(folder);
            } else if (const QString above = nearestExisting(folder); !above.isEmpty()) {
                watch.insert(above);
            }
        }
        QStringList gone;
        for (const QString &path : m_watcher.directories()) {
            if (!watch.remove(path))
                gone << path;
        }
        if (!gone.isEmpty())
            m_watcher.removePaths(gone);
        if (!watch.isEmpty())
            m_watcher.addPaths(QStringList(watch.cbegin(), watch.cend()));
        const bool appearedMeanwhile = std::any_of(m_wanted.cbegin(), m_wanted.cend(), [this](const QString &folder) {
            return !m_wantedExisting.contains(folder) && QFileInfo(folder).isDir();
        });
        if (!appearedMeanwhile)
            break;
    }
    return std::any_of(m_wantedExisting.cbegin(), m_wantedExisting.cend(),
                       [&before](const QString &folder) { return !before.contains(folder); });
}

void FontWatcher::onDirectoryChanged(const QString &path)
{
    if (m_wantedExisting.contains(path)) {
        changeSeen();
        return;
    }
    // A folder above a missing one: only its appearance is a change, also
    // when it appeared (and was filled) after this notice was sent.
    if (arm())
        changeSeen();
}

void FontWatcher::changeSeen()
{
    if (!m_quiet.isActive()) {
        m_sinceFirstChange.start();
        m_quiet.start(kQuietMs);
        return;
    }
    const qint64 left = kLongestWaitMs - m_sinceFirstChange.elapsed();
    m_quiet.start(int(std::clamp<qint64>(left, 0, kQuietMs)));
}

void FontWatcher::readConfiguration()
{
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    if (m_reader.joinable())
        m_reader.join(); // the last one has ended: it gave its notice
    // Reading every font folder's cache takes long enough to hold up the
    // window at a few thousand faces.
    m_reader = std::thread([this] {
        auto loaded = std::make_shared<fontconfig::LoadedConfiguration>(fontconfig::LoadedConfiguration::read());
        QMetaObject::invokeMethod(
            this, [this, loaded] { notice(loaded); }, Qt::QueuedConnection);
    });
}

void FontWatcher::notice(const std::shared_ptr<fontconfig::LoadedConfiguration> &loaded)
{
    m_reading = false;
    noticeFromElsewhere(std::move(*loaded));
    // fontconfig was re-read: folders new below the font folders, or named by
    // a new configuration file, are watched from now on. A font put into one
    // after the reading and before its watch would go unheard: read once more.
    const QStringList before = m_watcher.directories();
    start();
    const QStringList after = m_watcher.directories();
    if (std::any_of(after.cbegin(), after.cend(),
                    [&before](const QString &folder) { return !before.contains(folder); }))
        m_readAgain = true;
    emit noticed();
    if (std::exchange(m_readAgain, false))
        readConfiguration();
}

} // namespace gv::fonts
