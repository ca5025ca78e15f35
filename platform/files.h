#pragma once
// File operations as the windows rely on them.
#include <QString>

namespace gv::files {

// Copies source to destination unless destination exists; never replaces a
// file and never leaves a partial destination. Returns 0 or an errno value.
int copyNoReplace(const QString &source, const QString &destination);
// Deletes a file; returns 0 or the errno value.
int deleteFile(const QString &path);
// The system's text for an error code (strerror).
QString errorText(int code);

} // namespace gv::files
