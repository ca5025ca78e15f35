#pragma once
// The program's own file in the user's fontconfig configuration
// ($XDG_CONFIG_HOME/fontconfig/conf.d/90-glyphvane.conf): the install folders
// fontconfig would not read otherwise, one <dir> each. The user's other
// configuration files are never touched.
#include <QString>
#include <QStringList>
#include <functional>

namespace gv::fonts::fontconfig {

inline const QString kOwnConfigName = QStringLiteral("90-glyphvane.conf");

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
QString userConfigFolder();
// $XDG_CONFIG_HOME/fontconfig/conf.d
QString userConfigDirectory();
// The program's own file in it.
QString ownConfigFile();

// The folders the program's file lists, in its order.
QStringList ownFolders();

// Adds folder to the program's file unless it is listed already. Every change
// is made under a lock shared by the running copies and replaces the file
// whole, so two copies never lose each other's folders. False, with the
// reason, when the file cannot be written.
bool addOwnFolder(const QString &folder, QString *reason = nullptr);
// Takes folder out of the program's file unless stillNeeded() says otherwise,
// asked under the same lock; the file goes when it lists no folder any more.
bool removeOwnFolder(const QString &folder, const std::function<bool()> &stillNeeded, QString *reason = nullptr);

// The file's text for folders.
QByteArray ownConfigText(const QStringList &folders);
// The folders of a file's text; unreadable text gives none.
QStringList foldersOfConfigText(const QByteArray &text);

} // namespace gv::fonts::fontconfig
