#pragma once
// Line-list files: one entry per line, CR LF after every entry.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace gv {

// Splits at CR LF, lone CR and lone LF; stops at a byte 0; a break at the
// very end adds no entry. A line that is not valid UTF-8 reads as
// windows-1251, each line on its own.
QStringList parseListFile(const QByteArray &bytes);
QByteArray formatListFile(const QStringList &entries); // empty list: 0 bytes
// As formatListFile, but an entry that reads the same as a line of previous
// keeps that line's bytes, so a list loaded and saved unchanged is written
// byte for byte as it was, windows-1251 lines included.
QByteArray formatListFile(const QStringList &entries, const QByteArray &previous);

// The list a close writes when the file changed since this copy read it:
// this copy's entries (so what it removed stays out, and its order stays),
// less those another copy removed meanwhile, then those another copy added,
// in the file's order. Entries compare without regard to case, as both
// lists add them. When onDisk is readAtStart, this is mine, unchanged.
QStringList mergeListChanges(const QStringList &readAtStart, const QStringList &mine, const QStringList &onDisk);

// ok is false when the file is missing or unreadable (the list is then empty).
// This copy remembers what it read, for saveListChanges.
QStringList loadListFile(const QString &name, bool *ok = nullptr);
// Replaces the list under the file's lock (see FileLock). Throws
// PlatformError("Cannot create file <name>"), with the reason in brackets
// when the name or its lock file is another user's (see writeRefusal); the
// old file stays whole.
void saveListFile(const QString &name, const QStringList &entries);
// As saveListFile, for a list another running copy may change meanwhile:
// what this copy changed since it loaded or saved the file goes onto the
// file as it is now (mergeListChanges), so neither copy loses its changes.
void saveListChanges(const QString &name, const QStringList &entries);

} // namespace gv
