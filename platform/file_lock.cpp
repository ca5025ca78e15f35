#include "platform/file_lock.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace gv {
namespace {

std::atomic<long long> g_timeoutMs{5000};

constexpr std::chrono::milliseconds kCallbackInterval{15};
// Short enough that a lock given up is taken within a few milliseconds.
constexpr std::chrono::milliseconds kLongestPause{4};

std::mutex g_callbackMutex;
std::function<void()> g_waitCallback;
thread_local bool t_inWaitCallback = false;

void runWaitCallback()
{
    if (t_inWaitCallback)
        return;
    std::function<void()> callback;
    {
        const std::lock_guard<std::mutex> guard(g_callbackMutex);
        callback = g_waitCallback; // a copy: the callback may replace itself
    }
    if (!callback)
        return;
    struct Running {
        Running() { t_inWaitCallback = true; }
        ~Running() { t_inWaitCallback = false; }
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;
    } running;
    callback();
}

} // namespace

// A lock file is opened for reading only: flock needs no more, and a lock
// file someone marked read-only still locks.
int openLockFile(const QString &lockPath, QString *refusal)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ResolvedName place(lockPath);
        if (!place.refusal().isEmpty() && refusal)
            *refusal = QStringLiteral("its lock file ") + place.refusal();
        if (!place.usable()) {
            errno = place.error() ? place.error() : EPERM;
            return -1;
        }
        const char *name = place.name().constData();
        if (place.exists()) {
            const int fd = ::openat(place.folder(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat info {};
            if (fd < 0 && errno == ENOENT)
                continue; // removed meanwhile
            if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
                const bool theirs = fd >= 0 && info.st_uid != ::geteuid();
                if (fd >= 0)
                    ::close(fd);
                if (theirs && refusal)
                    *refusal = QStringLiteral("its lock file belongs to another user");
                errno = EPERM;
                return -1;
            }
            // Made readable by all by an earlier version: whoever can open
            // it can hold it. A file with other names too is not only a lock
            // (another user's hard link to a file of the user's): left as it is.
            if ((info.st_mode & 077) && info.st_nlink == 1)
                ::fchmod(fd, info.st_mode & 0700);
            return fd;
        }
        // Root could create it in a folder marked read-only; the write that
        // follows is refused there, so nothing may be left behind either.
        if (!place.folderMarkedWritable()) {
            errno = EACCES;
            return -1;
        }
        const int fd = ::openat(place.folder(), name, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue; // another copy made it meanwhile
        // Only the user may open it, whatever the umask.
        if (fd >= 0)
            ::fchmod(fd, 0600);
        return fd;
    }
    errno = EAGAIN;
    return -1;
}

FileLock::FileLock(const QString &path)
{
    UniqueFd fd(openLockFile(lockFilePath(path), &m_refusal));
    if (!fd.valid())
        return;
    // Closed too when the wait callback throws.
    if (lockWithinTimeout(fd.get()))
        m_fd = std::move(fd);
    else
        m_heldElsewhere = true;
}

bool lockWithinTimeout(int fd)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + lockTimeout();
    auto nextCallback = start + kCallbackInterval;
    // flock has no timeout of its own: try, and sleep a little longer each time.
    for (std::chrono::milliseconds pause{1};; pause = std::min(pause * 2, kLongestPause)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        if (now >= nextCallback) {
            runWaitCallback();
            nextCallback = Clock::now() + kCallbackInterval;
            continue; // the callback took its time: try again before sleeping
        }
        std::this_thread::sleep_for(pause);
    }
}

FileLock::~FileLock() = default; // closing releases the lock

std::chrono::milliseconds lockTimeout() { return std::chrono::milliseconds(g_timeoutMs.load()); }

void setLockTimeout(std::chrono::milliseconds timeout) { g_timeoutMs = timeout.count(); }

void setLockWaitCallback(std::function<void()> callback)
{
    const std::lock_guard<std::mutex> guard(g_callbackMutex);
    g_waitCallback = std::move(callback);
}

} // namespace gv
