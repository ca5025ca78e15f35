// Placeholder so the windows link while the real file operations are written.
#include "platform/files.h"

#include <QFile>
#include <cstring>

namespace gv::files {

int copyNoReplace(const QString &source, const QString &destination) { return QFile::copy(source, destination) ? 0 : EEXIST; }
int deleteFile(const QString &path) { return QFile::remove(path) ? 0 : ENOENT; }
QString errorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

} // namespace gv::files
