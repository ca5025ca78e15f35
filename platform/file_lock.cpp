#include "platform/file_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace gv {
namespace {

std::atomic<long long> g_timeoutMs{5000};

// A lock file is opened for reading only: flock needs no more, and a lock
// file someone marked read-only still locks.
int openLockFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(FileLock::lockFilePath(path));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    // Root could create it in a folder marked read-only; the write that
    // follows is refused there, so nothing may be left behind either.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.permission(QFileDevice::WriteOwner) || !folder.isWritable())
        return -1;
    return ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
}

} // namespace

FileLock::FileLock(const QString &path)
{
    const int fd = openLockFile(path);
    if (fd < 0)
        return;
    // flock has no timeout of its own: try, and sleep a little longer each time.
    const auto deadline = std::chrono::steady_clock::now() + lockTimeout();
    for (int pause = 1;; pause = std::min(pause * 2, 4)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            break;
        QThread::msleep(ulong(pause));
    }
    ::close(fd);
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the lock
}

std::chrono::milliseconds lockTimeout() { return std::chrono::milliseconds(g_timeoutMs.load()); }

void setLockTimeout(std::chrono::milliseconds timeout) { g_timeoutMs = timeout.count(); }

} // namespace gv
