#include "preview/install_folders.h"

namespace gv::preview {

QStringList rememberFolder(QStringList history, const QString &text)
{
    for (qsizetype i = 0; i < history.size(); ++i) {
        if (history.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            history.move(i, 0);
            return history;
        }
    }
    history.prepend(text);
    return history;
}

QString fileNameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString pathInFolder(const QString &folder, const QString &fileName) { return folder + QLatin1Char('/') + fileName; }

QString folderOfFile(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

} // namespace gv::preview
