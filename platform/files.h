#pragma once
// File operations as the windows rely on them.
#include <QString>

namespace gv::files {

// Copies source to destination unless destination exists; never replaces a
// file and never leaves a partial destination. Returns 0 or an errno value.
// The copy is made under a hidden temporary name in the destination's folder
// (kTemporaryPrefix, the writer's process id, a random part) and renamed when
// whole; first it removes what killed copies left in that folder.
int copyNoReplace(const QString &source, const QString &destination);
// Removes from folder the temporary copies whose writer is gone (killed, or
// the machine stopped), and only those: a writer holds an flock on its
// temporary until it is renamed or removed, so a temporary whose lock can be
// had is abandoned. Returns how many were removed.
int removeAbandonedTemporaries(const QString &folder);
inline constexpr char kTemporaryPrefix[] = ".glyphvane-copy-";
// Deletes a file; returns 0 or the errno value.
int deleteFile(const QString &path);
// The system's text for an error code (strerror).
QString errorText(int code);

} // namespace gv::files
