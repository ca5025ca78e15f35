#pragma once
// What fontconfig knows: the installed faces, the faces inside a font file,
// and re-reading its configuration when font folders changed.
#include <QString>
#include <QStringList>

namespace gv::fonts::fontconfig {

// The first family name of every installed face (fontconfig's system set; fonts
// an application added for itself are not installed). Unsorted, with repeats.
QStringList installedFaceFamilies();

// The first family name of each face in a font file, each once, in face order;
// the names fontconfig (and so Qt) gives them. Empty for a broken file.
QStringList familiesOfFile(const QString &path);

// Re-reads the configuration and the font folders (picks up installed and
// removed fonts and a changed XDG_DATA_HOME).
void reinitialize();

// Re-reads them when a font folder changed since they were read (checked at
// most every rescan interval, so cheap to call). True when it re-read.
bool bringUpToDate();

// The file of some installed face; empty when there is none.
QString anyInstalledFile();

} // namespace gv::fonts::fontconfig
