#include "platform/list_file.h"

#include "platform/atomic_file.h"
#include "platform/code_pages.h"
#include "platform/file_lock.h"
#include "platform/platform_error.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace gv {
namespace {

QList<TextLine> listLines(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return splitTextLines(nul < 0 ? bytes : bytes.left(nul));
}

bool containsIgnoringCase(const QStringList &list, const QString &entry)
{
    return list.contains(entry, Qt::CaseInsensitive);
}

// Each list file as this copy last loaded or saved it, by absolute path.
QHash<QString, QStringList> &listsAsRead()
{
    static QHash<QString, QStringList> lists;
    return lists;
}

QString listRecordName(const QString &name) { return QFileInfo(name).absoluteFilePath(); }

// Writes entries, or with readAtStart what mergeListChanges makes of them and
// the file as it is now; returns the list as written.
QStringList saveUnderLock(const QString &name, const QStringList &entries, const QStringList *readAtStart)
{
    // Refused before the lock, so that nothing at all is made beside another user's link.
    if (const QString refusal = writeRefusal(name); !refusal.isEmpty())
        throw PlatformError(withReason(cannotCreateFile(name), refusal));
    const FileLock lock(name);
    if (!lock.locked())
        throw PlatformError(lock.heldElsewhere() ? lockedElsewhere(cannotCreateFile(name))
                                                 : withReason(cannotCreateFile(name), lock.refusal()));
    bool read = false;
    const QByteArray previous = readWholeFile(name, &read);
    // A file gone since (deleted by hand) holds no other copy's changes.
    const QStringList toWrite =
        readAtStart && read ? mergeListChanges(*readAtStart, entries, parseListFile(previous)) : entries;
    const QByteArray bytes = formatListFile(toWrite, previous);
    QString refusal;
    if (!writeFileAtomically(name, bytes, &refusal))
        throw PlatformError(withReason(cannotCreateFile(name), refusal));
    return parseListFile(bytes);
}

} // namespace

QStringList mergeListChanges(const QStringList &readAtStart, const QStringList &mine, const QStringList &onDisk)
{
    QStringList merged;
    for (const QString &e : mine)
        if (!containsIgnoringCase(readAtStart, e) || containsIgnoringCase(onDisk, e))
            merged << e;
    for (const QString &e : onDisk)
        if (!containsIgnoringCase(readAtStart, e) && !containsIgnoringCase(merged, e))
            merged << e;
    return merged;
}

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
    QStringList entries = read ? parseListFile(bytes) : QStringList();
    listsAsRead().insert(listRecordName(name), entries);
    return entries;
}

void saveListFile(const QString &name, const QStringList &entries)
{
    // The list replaces the file's, but under the lock, so two copies saving
    // together leave one list or the other, and the bytes of entries read
    // before are those of the file as it is now.
    listsAsRead().insert(listRecordName(name), saveUnderLock(name, entries, nullptr));
}

void saveListChanges(const QString &name, const QStringList &entries)
{
    // Never loaded by this copy: nothing to tell its changes by, so the list replaces the file's.
    const auto read = listsAsRead().constFind(listRecordName(name));
    const QStringList readAtStart = read != listsAsRead().cend() ? *read : QStringList();
    const bool known = read != listsAsRead().cend();
    listsAsRead().insert(listRecordName(name), saveUnderLock(name, entries, known ? &readAtStart : nullptr));
}

} // namespace gv
