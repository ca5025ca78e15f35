/*
 * Turns the paths and URLs a user hands over into a flat list of font files, and answers drags
 * that carry such URLs. expandFontPaths() does the walking: a folder it can list gives way to the
 * font files inside, while other paths pass through with no look at suffix or existence.
 * isFontDrop() is the looser test behind answerFontDrag(), where one fitting URL is enough. No
 * result is kept between calls.
 */
#include "platform/font_paths.h"

#include "platform/font_archives.h"

#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <algorithm>
#include <dirent.h>

namespace gv::fonts {

bool isFontFileName(const QString &fileName)
{
    static const QStringList suffixes = {QStringLiteral(".ttf"), QStringLiteral(".otf"), QStringLiteral(".ttc"),
                                         QStringLiteral(".otc"), QStringLiteral(".pfb"), QStringLiteral(".pfa")};
    // Only the ending is compared, so a bare name and a whole path, as fontsInFolder() passes,
    // give the same answer.
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](const QString &suffix) { return fileName.endsWith(suffix, Qt::CaseInsensitive); });
}

namespace {

QStringList fontsInFolder(const QString &folder)
{
    QStringList found;
    // Links to folders are not followed: a link back up would never end.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isFontFileName(path))
            found << path;
    }
    // Case only breaks ties, so Bold.ttf and bold.ttf sit side by side.
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return found;
}

// A folder that cannot be listed stays as it is, so that Open says why
// instead of finding nothing in silence.
bool canList(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

} // namespace

QStringList expandFontPaths(const QStringList &paths)
{
    QStringList files;
    QSet<QString> seen;
    const auto add = [&](const QString &path) {
        if (!seen.contains(path)) {
            seen.insert(path);
            files << path;
        }
    };
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // The cleaning is textual: /a/b/../x.ttf and /a/x.ttf become one key in seen, while a
        // symbolic link and its target stay two files.
        const QString absolute = QDir::cleanPath(info.absoluteFilePath());
        if (info.isDir() && canList(absolute)) {
            for (const QString &file : fontsInFolder(absolute))
                add(file);
        } else {
            add(absolute);
        }
    }
    return files;
}

bool isFontDrop(const QList<QUrl> &urls)
{
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) {
        if (!url.isLocalFile())
            return false;
        const QFileInfo info(url.toLocalFile());
        return info.isDir() ||
               (info.isFile() && (isFontFileName(info.fileName()) || archives::isArchiveFileName(info.fileName())));
    });
}

bool answerFontDrag(QDropEvent *event, bool welcome)
{
    // A source that offers no copy is refused, whatever it carries. isFontDrop() stands last
    // because it asks the file system, and drag moves come often.
    if (welcome && (event->possibleActions() & Qt::CopyAction) && isFontDrop(event->mimeData()->urls())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return true;
    }
    event->ignore();
    return false;
}

QStringList localPaths(const QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace gv::fonts
