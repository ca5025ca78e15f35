#pragma once
// Whole-file replacement that never leaves a truncated or empty file where a
// good one stood: the data goes to a temporary file beside the target, is
// flushed to disk, and is renamed over the target only when complete.
#include <QByteArray>
#include <QString>

namespace gv {

// False when the file cannot be written: its folder is missing or read-only,
// the existing file is read-only (kept, as a read-only file must be), or the
// write or flush fails (the old file then stays as it was).
bool writeFileAtomically(const QString &path, const QByteArray &data);

// Reads a whole file; an empty array when it is missing or unreadable.
QByteArray readWholeFile(const QString &path, bool *ok = nullptr);

} // namespace gv
