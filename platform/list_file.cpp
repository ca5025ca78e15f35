#include "platform/list_file.h"

#include "platform/atomic_file.h"
#include "platform/code_pages.h"
#include "platform/platform_error.h"

#include <QRegularExpression>

namespace gv {

QStringList parseListFile(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    const QString text = decodeUtf8OrWindows1251(nul < 0 ? bytes : bytes.left(nul));
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList entries = text.split(lineBreak);
    if (entries.last().isEmpty())
        entries.removeLast();
    return entries;
}

QByteArray formatListFile(const QStringList &entries)
{
    QByteArray out;
    // Reading skips a leading byte-order mark; an entry that starts with one
    // (a name from a stranger's font) keeps it only behind a mark of our own.
    if (!entries.isEmpty() && entries.first().startsWith(QChar(0xFEFF)))
        out += "\xEF\xBB\xBF";
    // One line per entry: an entry with a line break (a font's name) keeps
    // its first line rather than becoming several entries.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    for (const QString &e : entries)
        out += e.left(e.indexOf(lineBreak)).toUtf8() + "\r\n";
    return out;
}

QStringList loadListFile(const QString &name, bool *ok)
{
    bool read = false;
    const QByteArray bytes = readWholeFile(name, &read);
    if (ok)
        *ok = read;
    return read ? parseListFile(bytes) : QStringList();
}

void saveListFile(const QString &name, const QStringList &entries)
{
    if (!writeFileAtomically(name, formatListFile(entries)))
        throw PlatformError(cannotCreateFile(name));
}

} // namespace gv
