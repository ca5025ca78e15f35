#include "platform/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

namespace gv {

namespace {

// Judged by the permission bits, not by access(): root may write anything,
// yet a file or folder marked read-only must still refuse our writes.
bool markedWritable(const QFileInfo &info) { return info.permission(QFileDevice::WriteOwner) && info.isWritable(); }

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    const QFileInfo info(path);
    // A rename would replace a read-only file or a folder; refuse both.
    if (info.exists() && (!info.isFile() || !markedWritable(info)))
        return false;
    if (!markedWritable(QFileInfo(info.absolutePath())))
        return false;
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() renames even when its own flush or sync failed (a full disk):
    // flush and sync here, where a failure still keeps the old file.
    if (file.write(data) != data.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray readWholeFile(const QString &path, bool *ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    QByteArray data = file.readAll();
    if (ok)
        *ok = file.error() == QFileDevice::NoError;
    return data;
}

} // namespace gv
