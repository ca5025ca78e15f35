#pragma once
// The install-folder history and the paths built from folders and file names.
#include <QString>
#include <QStringList>

namespace gv::preview {

// The history after the box's text is left: an entry equal to text (without
// regard to case) moves to the first place keeping its stored case;
// otherwise text is added in the first place.
QStringList rememberFolder(QStringList history, const QString &text);

// The file name of a path: its last component.
QString fileNameOf(const QString &path);
// folder, "/", file name, exactly as given: a folder ending in "/" gives two.
QString pathInFolder(const QString &folder, const QString &fileName);
// The folder of a file path: the path without its last "/" and file name; a
// file in the root folder gives "/".
QString folderOfFile(const QString &path);

} // namespace gv::preview
