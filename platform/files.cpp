#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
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

} // namespace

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

    const std::string folder = QFile::encodeName(QFileInfo(destination).absolutePath()).toStdString();
    std::string temp = folder + "/.glyphvane-copy-XXXXXX";
    Fd out{::mkostemp(temp.data(), O_CLOEXEC)};
    if (out.fd < 0)
        return errno;
    int error = copyContents(in.fd, out.fd);
    if (!error && ::fchmod(out.fd, sourceInfo.st_mode & 07777 & ~S_ISUID & ~S_ISGID) != 0)
        error = errno;
    if (!error && ::fsync(out.fd) != 0)
        error = errno;
    if (!error && ::close(out.fd) != 0)
        error = errno;
    out.fd = -1;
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
