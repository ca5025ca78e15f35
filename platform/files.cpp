#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gv::files {
namespace {

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

int copyContents(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += put;
        }
    }
}

// Gives the finished temporary file its real name unless that name is taken.
// link() never replaces; where a file system has no hard links, a rename
// that refuses to replace does the same.
int publish(const std::string &temp, const std::string &destination)
{
    if (::link(temp.c_str(), destination.c_str()) == 0) {
        ::unlink(temp.c_str());
        return 0;
    }
    const int linkError = errno;
    if (linkError == EEXIST)
        return EEXIST;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno == EINVAL || errno == ENOSYS ? linkError : errno;
}

// A new temporary file in folder, locked for as long as it is open; -1 with
// errno set when none can be made.
int makeLockedTemporary(const std::string &folder, std::string *name)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string temp = folder + '/' + kTemporaryPrefix + std::to_string(::getpid()) + "-XXXXXX";
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // Another copy's cleanup may have taken it for abandoned between its
        // creation and this lock; it is then unlinked, and a new one is made.
        struct stat info {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) {
            *name = temp;
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

int removeAbandonedTemporaries(const QString &folder)
{
    const std::string path = QFile::encodeName(folder).toStdString();
    DIR *dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    const size_t prefixLength = std::strlen(kTemporaryPrefix);
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, kTemporaryPrefix, prefixLength) != 0)
            continue;
        const std::string name = path + '/' + entry->d_name;
        Fd file{::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
        struct stat opened {
        }, named{};
        if (file.fd < 0 || ::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode))
            continue;
        if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
            continue; // its writer is alive
        // Unlinked under the lock, and only if the name still leads to the file locked.
        if (::lstat(name.c_str(), &named) == 0 && sameFile(opened, named) && ::unlink(name.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

int copyNoReplace(const QString &source, const QString &destination)
{
    const std::string from = QFile::encodeName(source).toStdString();
    const std::string to = QFile::encodeName(destination).toStdString();
    if (from.empty() || to.empty())
        return ENOENT;
    Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        return errno;
    struct stat sourceInfo {};
    if (::fstat(in.fd, &sourceInfo) != 0)
        return errno;
    if (S_ISDIR(sourceInfo.st_mode))
        return EISDIR;
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0)
        return EEXIST;

    const QString folderName = QFileInfo(destination).absolutePath();
    removeAbandonedTemporaries(folderName);
    const std::string folder = QFile::encodeName(folderName).toStdString();
    std::string temp;
    Fd out{makeLockedTemporary(folder, &temp)};
    if (out.fd < 0)
        return errno;
    int error = copyContents(in.fd, out.fd);
    if (!error && ::fchmod(out.fd, sourceInfo.st_mode & 07777 & ~S_ISUID & ~S_ISGID) != 0)
        error = errno;
    if (!error && ::fsync(out.fd) != 0)
        error = errno;
    // Still open, so still locked: no cleanup takes it while it is renamed or removed.
    if (!error)
        error = publish(temp, to);
    if (error)
        ::unlink(temp.c_str());
    return error;
}

int deleteFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return ENOENT;
    return ::unlink(name.constData()) == 0 ? 0 : errno;
}

QString errorText(int code)
{
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not be in buffer.
    const char *text = ::strerror_r(code, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

} // namespace gv::files
