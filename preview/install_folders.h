#pragma once
// The install-folder history and the paths built from folders and file names.
#include <QString>
#include <QStringList>

namespace gv::preview {

// The folder the box's text names: "~" alone or before a "/" stands for
// home, as in a shell; anything else is taken as written.
QString expandHomeFolder(const QString &text, const QString &home);
// A folder fonts can go into: a full path. An empty or relative one would
// resolve against the working directory, wherever that is.
bool isUsableFolder(const QString &folder);
// The usable folders of a stored history, in their order.
QStringList usableFolders(const QStringList &history);

// The history after the box's text is left: an entry equal to text (without
// regard to case) moves to the first place keeping its stored case;
// otherwise text is added in the first place. A folder that is not usable
// leaves the history as it is.
QStringList rememberFolder(QStringList history, const QString &text);
// The drop-down's folders: the history, then the default folder when the
// history lacks it (matched as rememberFolder matches) and it is usable.
QStringList offeredFolders(const QStringList &history, const QString &defaultFolder);

// The file name of a path: its last component.
QString fileNameOf(const QString &path);
// folder, "/", file name, exactly as given: a folder ending in "/" gives two.
QString pathInFolder(const QString &folder, const QString &fileName);
// The folder of a file path: the path without its last "/" and file name; a
// file in the root folder gives "/".
QString folderOfFile(const QString &path);

} // namespace gv::preview
