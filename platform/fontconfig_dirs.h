#pragma once
// The program's own file in the user's fontconfig configuration
// ($XDG_CONFIG_HOME/fontconfig/conf.d/90-glyphvane.conf): the install folders
// fontconfig would not read otherwise, one <dir> each, in a block between two
// marker comments. Every other line of the file is the user's and is kept
// byte for byte; a file that cannot be read as XML is reported and left as it
// is. The user's other configuration files are never touched.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace gv::fonts::fontconfig {

inline const QString kOwnConfigName = QStringLiteral("90-glyphvane.conf");

// $XDG_CONFIG_HOME/fontconfig/conf.d
QString userConfigDirectory();
// The program's own file in it.
QString ownConfigFile();

// The folders the program's file lists, in its order (none when the file
// cannot be read).
QStringList ownFolders();

// Adds folder to the program's file unless it is listed already. Every change
// is made under a lock shared by the running copies (waited for at most
// lockTimeout()) and replaces the file whole, so two copies never lose each
// other's folders. False, with the reason, when the folder name cannot be
// written so fontconfig reads it back, the lock is not had, the file cannot
// be read or written; the file is then left as it was.
bool addOwnFolder(const QString &folder, QString *reason = nullptr);
// Takes folder out of the program's file unless stillNeeded() says otherwise,
// asked under the same lock; the file goes when it lists no folder any more
// and holds nothing of the user's.
bool removeOwnFolder(const QString &folder, const std::function<bool()> &stillNeeded, QString *reason = nullptr);

// The reason fontconfig could not read folder back exactly from the file
// (a character XML cannot hold, a control character, a name that is not
// UTF-8 on disk); empty when it can.
QString unwritableFolderReason(const QString &folder);

// The program's file as read.
struct OwnConfig {
    QString text;        // the whole file (UTF-8 that encodes back to the same bytes)
    QString problem;     // why the file cannot be changed; empty when it can
    QStringList folders; // the program's folders: its block's, or the <dir> lines of a file from before the block
    QList<std::pair<qsizetype, qsizetype>> ownRanges; // [begin, end) of text the program wrote, in order
    qsizetype blockAt = -1;                           // where the block goes; -1 when there is no room for it
    bool userContent = false;                         // the file holds something the program did not write
};

// The file's text for a file that does not exist yet.
QByteArray newOwnConfigText();
// Reads a file's bytes (newOwnConfigText() for a missing file).
OwnConfig readOwnConfig(const QByteArray &bytes, const QString &fileName = ownConfigFile());
// The file's bytes with folders as the program's own and everything else
// kept; empty when the file should go (no folder and nothing of the user's).
// Only for a config without a problem.
QByteArray withOwnFolders(const OwnConfig &config, const QStringList &folders);

} // namespace gv::fonts::fontconfig
