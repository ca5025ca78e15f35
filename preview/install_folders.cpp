/*
 * Plain text work on paths and on the folder history: nothing here looks at the disk, so a folder
 * can count as usable without existing. The history functions return a new list and leave storing
 * it to the caller.
 */
#include "preview/install_folders.h"

namespace gv::preview {

namespace {

qsizetype indexOfFolder(const QStringList &history, const QString &folder)
{
    for (qsizetype i = 0; i < history.size(); ++i) {
        if (history.at(i).compare(folder, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QString expandHomeFolder(const QString &text, const QString &home)
{
    if (text != QLatin1String("~") && !text.startsWith(QLatin1String("~/")))
        return text;
    QString base = home;
    // A home of "/" becomes empty here, so "~/fonts" gives "/fonts" rather than "//fonts"; "~"
    // alone then needs the "/" put back below.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (text.size() == 1)
        return base.isEmpty() ? QStringLiteral("/") : base;
    return base + text.mid(1);
}

bool isUsableFolder(const QString &folder) { return folder.startsWith(QLatin1Char('/')); }

QStringList usableFolders(const QStringList &history)
{
    QStringList usable;
    for (const QString &folder : history) {
        if (isUsableFolder(folder))
            usable << folder;
    }
    return usable;
}

QStringList rememberFolder(QStringList history, const QString &text)
{
    if (!isUsableFolder(text))
        return history;
    // "/Fonts" typed after "/fonts" finds the stored entry, so the history gains no second
    // spelling.
    const qsizetype found = indexOfFolder(history, text);
    if (found >= 0)
        history.move(found, 0);
    else
        history.prepend(text);
    return history;
}

QStringList offeredFolders(const QStringList &history, const QString &defaultFolder)
{
    QStringList offered = history;
    // The default goes last and only into the returned copy, so offering it doesn't make it a used
    // folder.
    if (isUsableFolder(defaultFolder) && indexOfFolder(history, defaultFolder) < 0)
        offered << defaultFolder;
    return offered;
}

// Without a "/" the search gives -1, so mid(0) returns the whole text.
QString fileNameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString pathInFolder(const QString &folder, const QString &fileName) { return folder + QLatin1Char('/') + fileName; }

QString folderOfFile(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    // For "/a.ttf", left(0) would be empty, the answer for a path with no folder.
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

} // namespace gv::preview
