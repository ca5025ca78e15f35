#pragma once
// The program's font table: font files loaded for this process, the
// installed-family list, and font-change notices.
#include <QString>
#include <QStringList>

namespace gv::fonts {

// Loads a font file for this process; counted per path, so a second load
// needs a second unload. A broken file loads nothing and changes nothing.
void load(const QString &path);
// Undoes one load; a path not loaded, or an empty path, does nothing.
void unload(const QString &path);
// How many loads of path are outstanding (tests, soak).
int loadCount(const QString &path);
// Every path with an outstanding load.
QStringList loadedPaths();

// The installed-family list: every installed family once (case-insensitive),
// the families of loaded files, and "Default"; sorted case-insensitively.
// Rebuilt on its first use after a notice, never before.
QStringList installedFamilies();

// Tells the application that fonts changed: the list becomes stale.
void notifyApplication();
// Tells every application: the same, plus fontconfig re-initialised here and
// its cache refreshed for folder (empty: the user's fonts folder).
void broadcast(const QString &folder = QString());

// Families a font file holds, read straight from the file (empty if broken).
QStringList familiesInFile(const QString &path);

} // namespace gv::fonts
