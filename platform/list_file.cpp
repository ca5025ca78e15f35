#include "platform/list_file.h"

#include "platform/atomic_file.h"
#include "platform/code_pages.h"
#include "platform/file_lock.h"
#include "platform/platform_error.h"

#include <QHash>
#include <QRegularExpression>

namespace gv {
namespace {

QList<TextLine> listLines(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return splitTextLines(nul < 0 ? bytes : bytes.left(nul));
}

} // namespace

QStringList parseListFile(const QByteArray &bytes)
{
    QStringList entries;
    for (const TextLine &line : listLines(bytes))
        entries << line.text;
    return entries;
}

QByteArray formatListFile(const QStringList &entries) { return formatListFile(entries, {}); }

QByteArray formatListFile(const QStringList &entries, const QByteArray &previous)
{
    // The bytes of each previous line by what it reads as, in file order: an
    // entry there twice, in two encodings, keeps both.
    QHash<QString, QList<QByteArray>> previousBytes;
    for (const TextLine &line : listLines(previous))
        previousBytes[line.text].append(*line.bytes);

    // One line per entry: an entry with a line break (a font's name) keeps
    // its first line rather than becoming several entries.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    QByteArray lines;
    for (const QString &e : entries) {
        const QString line = e.left(e.indexOf(lineBreak));
        QList<QByteArray> &kept = previousBytes[line];
        lines += (kept.isEmpty() ? line.toUtf8() : kept.takeFirst()) + "\r\n";
    }
    // Reading skips a leading byte-order mark; an entry that starts with one
    // (a name from a stranger's font) keeps it only behind a mark of our own.
    if (lines.startsWith(kUtf8Mark))
        lines.prepend(kUtf8Mark);
    return lines;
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
    // The window holds the whole list: it replaces the file's, but under the
    // lock, so two copies saving together leave one list or the other, and
    // the bytes of entries read before are those of the file as it is now.
    const FileLock lock(name);
    if (!lock.locked() || !writeFileAtomically(name, formatListFile(entries, readWholeFile(name))))
        throw PlatformError(cannotCreateFile(name));
}

} // namespace gv
