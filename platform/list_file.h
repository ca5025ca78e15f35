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

// ok is false when the file is missing or unreadable (the list is then empty).
QStringList loadListFile(const QString &name, bool *ok = nullptr);
// Replaces the list under the file's lock (see FileLock). Throws
// PlatformError("Cannot create file <name>"); the old file stays whole.
void saveListFile(const QString &name, const QStringList &entries);

} // namespace gv
