/*
 * Counts how often each font file is opened and keeps Qt's font database and the family lists in
 * step with those counts and with fontconfig. A file reaches Qt through ensureRenderable(),
 * prepareRenderable() or a takeover in load(), and leaves it at a notice, not at unload(). Lists
 * and face keys are cached behind stale flags; notifyApplication(), broadcast() or
 * noticeFromElsewhere() must follow a change for it to show. The state sits in one table() without
 * a lock, so its users must share a thread.
 */
#include "platform/font_table.h"

#include "platform/family_list.h"
#include "platform/fontconfig_fonts.h"
#include "platform/registry.h"
#include "platform/xdg_folders.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <utility>

namespace gv::fonts {
namespace {

struct LoadedFile {
    // Calls of load() not yet matched by unload(). An entry at 0 may stay while Qt still holds the
    // file, so readers of the table test count and not mere presence.
    int count = 0;
    QStringList families;
    int qtId = -1; // application font id once handed to Qt
};

struct FontTable {
    QHash<QString, LoadedFile> files; // by path exactly as given
    QStringList list;                 // the installed-family list as last built
    bool listStale = true;
    QStringList installed; // installed families with "Default", sorted, unique
    bool installedStale = true;
    QSet<QString> installedFaces; // faceKey() of every installed face
    bool installedFacesStale = true;
    bool reinitialized = false; // fontconfig re-read by a broadcast since resetAll()
    int qtChangesHeld = 0;      // QtFontChangesHeld alive
    bool releaseWaiting = false;
    bool rebuildWaiting = false;
};

FontTable &table()
{
    static FontTable t;
    return t;
}

constexpr int kCacheRefreshLimitMs = 60000;

bool haveGuiApplication() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

// Files unloaded since the last notice leave Qt together, at the notice: each
// removal costs a rebuild of Qt's font database (docs/architecture.md).
void releaseUnloadedFromQt()
{
    // While a QtFontChangesHeld lives, the request is only noted; the last one to go carries it
    // out.
    if (table().qtChangesHeld > 0) {
        table().releaseWaiting = true;
        return;
    }
    auto &files = table().files;
    for (auto it = files.begin(); it != files.end();) {
        if (it->count > 0) {
            ++it;
            continue;
        }
        if (it->qtId >= 0 && haveGuiApplication())
            QFontDatabase::removeApplicationFont(it->qtId);
        it = files.erase(it);
    }
}

// Qt reads fontconfig only when it builds its database. Adding and removing a
// font is the public way to make it build again on next use.
void rebuildQtFontDatabase()
{
    if (!haveGuiApplication())
        return;
    if (table().qtChangesHeld > 0) {
        table().rebuildWaiting = true;
        return;
    }
    const QString file = fontconfig::anyInstalledFile();
    if (file.isEmpty())
        return;
    const int id = QFontDatabase::addApplicationFont(file);
    if (id >= 0)
        QFontDatabase::removeApplicationFont(id);
}

void fontconfigChanged()
{
    // The flags are set even when the rebuild below is held back or there is no GUI application,
    // so our own lists never wait for Qt.
    table().installedStale = true;
    table().installedFacesStale = true;
    table().listStale = true;
    rebuildQtFontDatabase();
}

const QStringList &installedList()
{
    FontTable &t = table();
    if (t.installedStale) {
        QStringList names = fontconfig::installedFaceFamilies();
        names << QStringLiteral("Default");
        t.installed = sortedUniqueFamilies(std::move(names));
        t.installedStale = false;
    }
    return t.installed;
}

void refreshFontconfigCache(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return;
    QProcess process;
    process.setProgram(QStringLiteral("fc-cache"));
    // Absolute, so a folder named like an option is still a folder.
    process.setArguments({QFileInfo(folder).absoluteFilePath()});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return;
    // waitForFinished() also returns false for a process that had already ended, hence the look at
    // its state. After kill() the second wait collects the child before process is destroyed.
    if (!process.waitForFinished(kCacheRefreshLimitMs) && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

// Whether Qt draws one of families from another file, or did until an unload
// since the last notice.
bool drawnFromAnotherFile(const QString &path, const QStringList &families)
{
    // Entries with count 0 are looked at too: until the next notice Qt still has them and text may
    // be drawn with them.
    for (auto it = table().files.cbegin(); it != table().files.cend(); ++it) {
        if (it->qtId < 0 || it.key() == path)
            continue;
        for (const QString &family : families) {
            if (it->families.contains(family, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

} // namespace

void load(const QString &path)
{
    if (path.isEmpty())
        return;
    LoadedFile &file = table().files[path];
    // An entry that is loaded or still with Qt keeps the families read before; otherwise they are
    // read from the file again.
    if (file.count == 0 && file.qtId < 0)
        file.families = fontconfig::familiesOfFile(path);
    // A file that yields no families is not counted, so loadCount() stays 0 for it. The entry made
    // by the lookup above has to go again.
    if (file.families.isEmpty()) {
        table().files.remove(path);
        return;
    }
    ++file.count;
    // A file taking over a family that is being drawn (an installed copy
    // replacing its source) keeps it drawable.
    if (file.qtId < 0 && haveGuiApplication() && drawnFromAnotherFile(path, file.families))
        file.qtId = QFontDatabase::addApplicationFont(path);
}

void unload(const QString &path)
{
    const auto it = table().files.find(path);
    if (it == table().files.end() || it->count == 0)
        return;
    // A file Qt holds stays at count 0 for releaseUnloadedFromQt(). If it is loaded again before
    // the notice, it keeps its qtId and Qt's database is left alone.
    if (--it->count == 0 && it->qtId < 0)
        table().files.erase(it);
}

int loadCount(const QString &path)
{
    const auto it = table().files.constFind(path);
    return it == table().files.cend() ? 0 : it->count;
}

QStringList loadedPaths()
{
    QStringList paths;
    for (auto it = table().files.cbegin(); it != table().files.cend(); ++it) {
        if (it->count > 0)
            paths << it.key();
    }
    paths.sort();
    return paths;
}

void ensureRenderable(const QString &family)
{
    if (!haveGuiApplication())
        return;
    for (auto it = table().files.begin(); it != table().files.end(); ++it) {
        if (it->count == 0 || it->qtId >= 0 || !it->families.contains(family, Qt::CaseInsensitive))
            continue;
        // A failed add leaves qtId at -1, so the next call for the family tries the file again.
        it->qtId = QFontDatabase::addApplicationFont(it.key());
    }
}

void prepareRenderable(const QStringList &paths)
{
    if (!haveGuiApplication())
        return;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        // This may make an entry with count 0, ahead of load(). Such a file must be loaded before
        // the next notice, or releaseUnloadedFromQt() takes it out of Qt again.
        LoadedFile &file = table().files[path];
        if (file.qtId >= 0)
            continue;
        if (file.count == 0)
            file.families = fontconfig::familiesOfFile(path);
        if (file.families.isEmpty()) {
            table().files.remove(path);
            continue;
        }
        file.qtId = QFontDatabase::addApplicationFont(path);
    }
}

void settleQtFontDatabase()
{
    // Any question to the database is the use Qt rebuilds it on.
    if (haveGuiApplication() && table().qtChangesHeld == 0)
        (void)QFontDatabase::families();
}

bool isRenderable(const QString &path)
{
    const auto it = table().files.constFind(path);
    return it != table().files.cend() && it->count > 0 && it->qtId >= 0;
}

QStringList installedFamilies()
{
    FontTable &t = table();
    // While the list is fresh, fontconfig is not even asked for news, so a load() or unload()
    // shows only once a notice has set listStale.
    if (!t.listStale)
        return t.list;
    // Fonts another program put into a font folder show after a notice too.
    if (fontconfig::bringUpToDate())
        fontconfigChanged();
    QStringList loaded;
    for (const LoadedFile &file : std::as_const(t.files)) {
        if (file.count > 0)
            loaded << file.families;
    }
    t.list = mergeFamilies(installedList(), sortedUniqueFamilies(loaded));
    t.listStale = false;
    return t.list;
}

QString faceKey(const fontconfig::FaceName &face)
{
    // A negative number means the face cannot be told by its numbers, so its style name stands in.
    // Family "Foo", style "Bold" gives "foo", a line break, "bold"; with weight 200, slant 0 and
    // width 100 it gives "foo", a line break, "200 0 100".
    if (face.weight < 0 || face.slant < 0 || face.width < 0)
        return face.family.toCaseFolded() + QLatin1Char('\n') + face.style.toCaseFolded();
    return face.family.toCaseFolded() + QStringLiteral("\n%1 %2 %3").arg(face.weight).arg(face.slant).arg(face.width);
}

namespace {

const QSet<QString> &installedFaceKeys()
{
    FontTable &t = table();
    // This must come before the flag is tested, since news from fontconfig is what sets it.
    if (fontconfig::bringUpToDate())
        fontconfigChanged();
    if (t.installedFacesStale) {
        t.installedFaces.clear();
        for (const fontconfig::FaceName &face : fontconfig::installedFaceNames())
            t.installedFaces.insert(faceKey(face));
        t.installedFacesStale = false;
    }
    return t.installedFaces;
}

} // namespace

InstalledFaces installedFacesNow()
{
    InstalledFaces now;
    // A copy of the cached set, so the keys of opened files added below do not end up among the
    // installed ones.
    now.faceKeys = installedFaceKeys();
    now.families = installedFamilies();
    for (auto it = table().files.cbegin(); it != table().files.cend(); ++it) {
        if (it->count <= 0)
            continue;
        for (const fontconfig::FaceName &face : fontconfig::faceNamesOfFile(it.key()))
            now.faceKeys.insert(faceKey(face));
    }
    return now;
}

QList<fontconfig::FaceName> facesNotInstalled(const QString &path)
{
    FontTable &t = table();
    // Called for its effect: it brings t.installedFaces up to date before the loop reads it.
    installedFaceKeys();
    QList<fontconfig::FaceName> missing;
    for (const fontconfig::FaceName &face : fontconfig::faceNamesOfFile(path)) {
        if (!t.installedFaces.contains(faceKey(face)))
            missing << face;
    }
    // Faces another opened file holds count as there already.
    for (auto it = t.files.cbegin(); it != t.files.cend() && !missing.isEmpty(); ++it) {
        if (it->count <= 0)
            continue;
        // An opened path is among these files as well, so the question has to be asked before
        // load(path); afterwards its own faces count as there.
        for (const fontconfig::FaceName &face : fontconfig::faceNamesOfFile(it.key()))
            missing.removeIf([&](const fontconfig::FaceName &m) { return faceKey(m) == faceKey(face); });
    }
    return missing;
}

void notifyApplication()
{
    // Enough when only the opened files changed: the merged list is built anew on next use, while
    // the installed families and fontconfig's configuration are kept.
    table().listStale = true;
    releaseUnloadedFromQt();
}

// Runs fc-cache and touches nothing in table(); the new fonts are taken up by a later
// noticeFromElsewhere(), which broadcast() calls itself.
void refreshCache(const QString &folder) { refreshFontconfigCache(folder.isEmpty() ? userFontsFolder() : folder); }

void broadcast(const QString &folder)
{
    refreshFontconfigCache(folder.isEmpty() ? userFontsFolder() : folder);
    noticeFromElsewhere();
}

void noticeFromElsewhere(fontconfig::LoadedConfiguration loaded)
{
    // The order matters: fontconfig takes its new configuration before fontconfigChanged() has Qt
    // rebuild, because Qt would otherwise read the old one.
    releaseUnloadedFromQt();
    fontconfig::reinitialize(std::move(loaded));
    table().reinitialized = true;
    fontconfigChanged();
}

QtFontChangesHeld::QtFontChangesHeld() { ++table().qtChangesHeld; }

QtFontChangesHeld::~QtFontChangesHeld()
{
    FontTable &t = table();
    // Holds nest: with two alive, the first to end brings the count to 1 and returns, and the
    // second does the waiting work.
    if (--t.qtChangesHeld > 0)
        return;
    // The count is 0 by now, so these calls go through instead of being noted again. Each flag is
    // cleared as it is read, and unloaded files leave before the rebuild.
    if (std::exchange(t.releaseWaiting, false))
        releaseUnloadedFromQt();
    if (std::exchange(t.rebuildWaiting, false))
        rebuildQtFontDatabase();
}

QStringList familiesInFile(const QString &path) { return fontconfig::familiesOfFile(path); }

QString styleInFile(const QString &path) { return fontconfig::firstStyleOfFile(path); }

void resetAll()
{
    FontTable &t = table();
    // Dropping the counts makes every file count as unloaded, so the release below clears the
    // table and Qt together, or once the last hold ends.
    for (LoadedFile &file : t.files)
        file.count = 0;
    releaseUnloadedFromQt();
    // Without a notice since the last reset fontconfig is as it was, and the cost of reading it
    // again is spared.
    if (t.reinitialized) {
        fontconfig::reinitialize();
        t.reinitialized = false;
        fontconfigChanged();
    }
    t.listStale = true;
    t.installedStale = true;
}

} // namespace gv::fonts
