#pragma once
// Hears of changes to the installed fonts made by anyone: another running
// copy's Install or Uninstall, a file copied into or removed from a font
// folder, a new configuration file. Watches every folder fontconfig reads
// fonts or its configuration from, and the user's fonts and configuration
// folders even before they exist (through the nearest folder above them).
//
// A change gives the program's own notice (fonts::noticeFromElsewhere()) once
// the folders have been quiet for a moment, at most kLongestWaitMs after the
// first change of a burst, and fontconfig's configuration and fonts have been
// read again on a thread of the watcher's own; a burst gives one notice.
// Nothing runs while no folder changes: the only timer is armed by a change.
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <thread>

namespace gv::fonts {

namespace fontconfig {
class LoadedConfiguration;
}

class FontWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 250;
    static constexpr int kLongestWaitMs = 1200;

    explicit FontWatcher(QObject *parent = nullptr);
    // Waits for a reading of the configuration under way.
    ~FontWatcher() override;
    FontWatcher(const FontWatcher &) = delete;
    FontWatcher &operator=(const FontWatcher &) = delete;
    // Asks fontconfig for its folders and starts watching them.
    void start();
    // The folders watched now (font and configuration folders, or the
    // nearest existing folder above one that is missing).
    QStringList watchedFolders() const;

signals:
    // After the notice: the list is stale, fontconfig re-read.
    void noticed();

private:
    void onDirectoryChanged(const QString &path);
    void changeSeen();
    // Reads the configuration on m_reader, then gives the notice.
    void readConfiguration();
    void notice(const std::shared_ptr<fontconfig::LoadedConfiguration> &loaded);
    // Watches the wanted folders, or the nearest existing folder above a
    // missing one; true when a wanted folder exists that did not before.
    bool arm();

    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    QElapsedTimer m_sinceFirstChange;
    QStringList m_wanted;           // the folders that matter, existing or not
    QSet<QString> m_wantedExisting; // those watched themselves
    std::thread m_reader;
    bool m_reading = false;
    bool m_readAgain = false; // folders changed while it read
};

} // namespace gv::fonts
