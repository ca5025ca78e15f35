#pragma once
// An advisory lock (flock) that several running copies of the program take
// before they read, change and replace a shared file. It lives on an empty
// file "<name>.lock" beside the shared file: the shared file itself is
// replaced by a rename on every write, so a lock on it would be a lock on a
// file that is gone. The kernel drops the lock when its holder dies; the
// empty lock file stays and is harmless.
#include "platform/unique_fd.h"

#include <QString>
#include <chrono>
#include <functional>

namespace gv {

class FileLock {
public:
    // Waits at most lockTimeout() for the lock on path's lock file. Whether
    // it was had tells locked(); the lock file is never made in a folder
    // marked read-only, where no write could follow anyway.
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool locked() const { return m_fd.valid(); }
    // Not had because another holder kept it past the wait (not because
    // the lock file could not be opened).
    bool heldElsewhere() const { return m_heldElsewhere; }
    // Why the lock file was not used ("its lock file belongs to another
    // user"): another user's link or lock file, which they could hold to
    // block every change; empty otherwise.
    const QString &refusal() const { return m_refusal; }

    static QString lockFilePath(const QString &path) { return path + QStringLiteral(".lock"); }

private:
    UniqueFd m_fd;
    bool m_heldElsewhere = false;
    QString m_refusal;
};

// Opens (or creates, 0600 whatever the umask) a lock file the user alone
// can open; -1 with errno set when it cannot, and with refusal set (as
// FileLock::refusal) when another user's link or file stands there.
int openLockFile(const QString &lockPath, QString *refusal);

// How long a write waits for another copy's lock (a few seconds); tests shorten it.
std::chrono::milliseconds lockTimeout();
void setLockTimeout(std::chrono::milliseconds timeout);

// Run every 15 ms or so while any lock is waited for (never
// when it is had at once), so a window can answer its events meanwhile. It
// is never run from inside itself: a lock waited for there waits without it.
// An empty callback runs nothing.
void setLockWaitCallback(std::function<void()> callback);

// Waits at most lockTimeout() for an exclusive flock on fd, running the wait
// callback meanwhile; for lock files FileLock does not name itself.
bool lockWithinTimeout(int fd);

} // namespace gv
