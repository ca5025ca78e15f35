#pragma once
// The program's font table: font files loaded for this process, the
// installed-family list, and font-change notices.
//
// A load records the file's families at once (a cheap query of the file) but
// does not hand the file to Qt: the program's widgets can draw a loaded family
// only after ensureRenderable(family). So a file loaded and unloaded again,
// as family-name discovery does, never costs Qt a rebuild of its font
// database. Whoever draws with a family from installedFamilies() or from a
// discovered file calls ensureRenderable() first; it costs nothing for a
// family that is installed or already renderable. A load of a file whose
// family is being drawn from another file (an installed copy replacing its
// source) is handed to Qt at once, so the family stays drawable.
#include "platform/fontconfig_fonts.h"

#include <QSet>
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

// Makes the loaded files that hold family drawable by Qt (QFont(family)).
// Does nothing for a family no loaded file holds.
void ensureRenderable(const QString &family);
// Hands files about to be loaded to Qt now, all together. Each hand-over
// clears Qt's font caches, so every font in every window is matched again
// on the next repaint: handing a batch over before drawing costs that once,
// not once per file. A file not loaded by the next notice leaves Qt then.
// Broken files are skipped.
void prepareRenderable(const QStringList &paths);
// Whether ensureRenderable() has handed path to Qt and it is still loaded (tests).
bool isRenderable(const QString &path);
// Has Qt rebuild its font database now if a change left it to do, so the
// rebuild, which cannot be split, does not land in the middle of other work.
void settleQtFontDatabase();

// The installed-family list: every installed family once (case-insensitive),
// the families of loaded files, and "Default"; sorted case-insensitively.
// Rebuilt on its first use after a notice, never before.
QStringList installedFamilies();

// The faces (family and style) of a font file that are neither installed nor
// held by another loaded file; empty for a file that is no font.
QList<fontconfig::FaceName> facesNotInstalled(const QString &path);

// fontconfig, and so every program, matches names without regard to case,
// and a style by its weight, slant and width.
QString faceKey(const fontconfig::FaceName &face);

// What a file is compared with to tell whether it adds a family or a face:
// taken on the window's thread, then read on any (Open's worker).
struct InstalledFaces {
    QStringList families;   // installedFamilies()
    QSet<QString> faceKeys; // faceKey() of every installed face and of every loaded file's
};
InstalledFaces installedFacesNow();

// Tells the application that fonts changed: the list becomes stale.
void notifyApplication();
// Tells every application: the same, plus fontconfig re-initialised here and
// its cache refreshed for folder (empty: the user's fonts folder). Waits for
// the cache refresh. Qt's own font database is rebuilt on its next use, so
// the program's widgets can draw fonts installed into a font folder. fc-cache
// may sleep for seconds to keep its time stamps apart: the window's thread
// leaves this to a job (refreshCache, then noticeFromElsewhere).
void broadcast(const QString &folder = QString());
// The first half of a broadcast: fontconfig's cache refreshed for folder
// (empty: the user's fonts folder), waiting for fc-cache. Touches no table
// and no Qt, so it may run on any thread; noticeFromElsewhere() is the rest.
void refreshCache(const QString &folder = QString());
// The notice another program's change gives (see FontWatcher): the list is
// stale and fontconfig re-read here (or loaded, when read already elsewhere),
// so the next list shows the change.
void noticeFromElsewhere(fontconfig::LoadedConfiguration loaded = {});

// While one lives, what the notices would change in Qt's font database
// waits (files leaving Qt, its rebuild) and happens when the last one goes,
// so a window about to drop its fonts does not pay for each change
// (docs/architecture.md, "Qt's font database").
class QtFontChangesHeld {
public:
    QtFontChangesHeld();
    ~QtFontChangesHeld();
    QtFontChangesHeld(const QtFontChangesHeld &) = delete;
    QtFontChangesHeld &operator=(const QtFontChangesHeld &) = delete;
};

// Families a font file holds, read straight from the file (empty if broken).
QStringList familiesInFile(const QString &path);
// The style name of a font file's first face; empty if broken.
QString styleInFile(const QString &path);

// Undoes every load, forgets the list, and re-reads fontconfig if a broadcast
// changed it: a clean table (between tests).
void resetAll();

} // namespace gv::fonts
