#pragma once
// Line-list files: one entry per line, CR LF after every entry.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace gv {

// Splits at CR LF, lone CR and lone LF; stops at a byte 0; a break at the
// very end adds no entry. Not valid UTF-8 reads as windows-1251.
QStringList parseListFile(const QByteArray &bytes);
QByteArray formatListFile(const QStringList &entries); // empty list: 0 bytes

// ok is false when the file is missing or unreadable (the list is then empty).
QStringList loadListFile(const QString &name, bool *ok = nullptr);
// Throws PlatformError("Cannot create file <name>"); the old file stays whole.
void saveListFile(const QString &name, const QStringList &entries);

} // namespace gv
