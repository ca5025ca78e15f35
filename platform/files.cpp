#include "platform/files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

int copyContents(int from, int to, QCryptographicHash &hash)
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
        hash.addData(QByteArrayView(buffer, got));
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
        std::string temp = folder + '/' + kTemporaryPrefix + std::to_string(::getpid()) + "-XXXXXX" + kTemporarySuffix;
        const int fd = ::mkostemps(temp.data(), int(std::strlen(kTemporarySuffix)), O_CLOEXEC);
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
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporaryName(QFile::decodeName(entry->d_name)))
            continue;
        const std::string name = path + '/' + entry->d_name;
        Fd file{::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
        struct stat opened {
        }, named{};
        // Another user's temporary is theirs to clean, even for root.
        if (file.fd < 0 || ::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid())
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

struct StagedCopy::State {
    int error = 0;
    std::string temp;
    std::string destination;
    Fd out;
    QByteArray sha256;
    bool published = false;
};

namespace {

// Copies source into a new locked temporary beside destination; 0 or an errno value.
int stage(StagedCopy::State &d, const QString &source, const QString &destination)
{
    const std::string from = QFile::encodeName(source).toStdString();
    d.destination = QFile::encodeName(destination).toStdString();
    if (from.empty() || d.destination.empty())
        return ENOENT;
    // Not blocking: a named pipe given as a font must not hang the copy.
    Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (in.fd < 0)
        return errno;
    struct stat sourceInfo {};
    if (::fstat(in.fd, &sourceInfo) != 0)
        return errno;
    if (S_ISDIR(sourceInfo.st_mode))
        return EISDIR;
    if (!S_ISREG(sourceInfo.st_mode))
        return EINVAL;
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
    struct stat existing {};
    if (::lstat(d.destination.c_str(), &existing) == 0)
        return EEXIST;

    const QString folderName = QFileInfo(destination).absolutePath();
    removeAbandonedTemporaries(folderName);
    d.out.fd = makeLockedTemporary(QFile::encodeName(folderName).toStdString(), &d.temp);
    if (d.out.fd < 0)
        return errno;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int error = copyContents(in.fd, d.out.fd, hash);
    // The installed copy is the user's own, readable by all and writable by
    // nobody else, whatever the source's bits were.
    if (!error && ::fchmod(d.out.fd, 0644) != 0)
        error = errno;
    if (!error && ::fsync(d.out.fd) != 0)
        error = errno;
    d.sha256 = hash.result();
    return error;
}

} // namespace

StagedCopy::StagedCopy(const QString &source, const QString &destination) : d(std::make_unique<State>())
{
    d->error = stage(*d, source, destination);
}

StagedCopy::~StagedCopy()
{
    // Still open, so still locked: no cleanup takes it while it is removed.
    if (!d->published && !d->temp.empty())
        ::unlink(d->temp.c_str());
}

int StagedCopy::error() const { return d->error; }

QByteArray StagedCopy::sha256() const { return d->sha256; }

int StagedCopy::publish()
{
    if (d->error)
        return d->error;
    if (d->published)
        return EEXIST;
    const int error = files::publish(d->temp, d->destination);
    d->published = error == 0;
    return error;
}

int copyNoReplace(const QString &source, const QString &destination)
{
    StagedCopy copy(source, destination);
    return copy.publish();
}

bool isTemporaryName(const QString &fileName)
{
    static const QRegularExpression form(QStringLiteral("^%1[0-9]+-[A-Za-z0-9]{6}%2$")
                                             .arg(QRegularExpression::escape(QLatin1String(kTemporaryPrefix)),
                                                  QRegularExpression::escape(QLatin1String(kTemporarySuffix))));
    return form.match(fileName).hasMatch();
}

QString sharedFolderReason(const QString &folder)
{
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return {};
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return QStringLiteral("the folder belongs to another user");
    if (info.st_mode & S_IWOTH)
        return QStringLiteral("other users can write to the folder");
    // A group of the user's own (Debian gives each user one) is no one else's.
    if ((info.st_mode & S_IWGRP) && info.st_gid != ::getegid())
        return QStringLiteral("other users can write to the folder");
    return {};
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
