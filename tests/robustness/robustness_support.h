#pragma once
// Helpers of the robustness tests: the generated hostile fonts, snapshots of
// files that must survive a fault, a tiny disk that fills up, and the error
// box as a list of messages.
#include "platform/seams.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace gv::robust {

// Fonts written by tools/make_hostile_fonts.py.
QString hostileFontsDir();
// The program the kill and copy tests start (robust_driver.cpp).
QString driverProgram();
QStringList damagedFonts(); // absolute paths
struct HostileName {
    QString path;
    std::optional<QString> family; // none: raw bytes no encoder writes
};
QList<HostileName> hostileNames();
QStringList hostileFileNames(); // one valid font under hostile file names
// A file of size bytes of random data, made in folder (not kept in the repository).
QString makeRandomFile(const QString &folder, qint64 size);

// The bytes of some files (a missing file is remembered as missing).
class FileSnapshot {
public:
    explicit FileSnapshot(const QStringList &paths);
    // Empty when every file is byte for byte as it was; else what changed.
    QString changes() const;

private:
    QMap<QString, std::optional<QByteArray>> m_files;
};

// A tmpfs of a few kilobytes mounted on folder for the object's life.
class SmallDisk {
public:
    SmallDisk(const QString &folder, int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }
    // Fills the disk up, leaving about leftBytes free.
    void fill(qint64 leftBytes = 0);

private:
    QString m_folder;
    bool m_mounted = false;
};

// Answers the error box by recording its messages.
class ErrorBoxRecorder {
public:
    ErrorBoxRecorder();
    QStringList messages;

private:
    ScopedSeams m_seams;
};

// The "section/key" names of an INI text (for "nothing lost" checks).
QStringList iniKeys(const QByteArray &bytes);
// Empty when after holds every key before held and ends complete (CR LF).
QString lostSettings(const QByteArray &before, const QByteArray &after);

// Marks a file or folder read-only (permission bits) or writable again.
void setReadOnly(const QString &path, bool readOnly);

// Starts the robustness driver with args in p and kills it (SIGKILL) after
// delayMs; true when the kill hit it still running.
bool runDriverAndKill(QProcess &p, const QStringList &args, int delayMs);

} // namespace gv::robust

#include <ostream>
// Readable QStrings in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
