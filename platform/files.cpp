#include "platform/files.h"

#include "platform/unique_fd.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace gv::files {
namespace {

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
        if (lockNewTemporary(fd)) {
            *name = temp;
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool sameUnchangedFile(const struct stat &a, const struct stat &b)
{
    return sameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool lockNewTemporary(int fd)
{
    // Another writer's cleanup may have taken it for abandoned between its
    // creation and this lock; it is then unlinked.
    struct stat info {};
    return ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0;
}

int removeAbandonedTemporaries(int folder, const std::function<bool(const QByteArray &name)> &isTemporary)
{
    // A listing of its own: a copy of folder would share its read offset.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return 0;
    }
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporary(QByteArray(entry->d_name)))
            continue;
        UniqueFd file{::openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
        struct stat opened {
        }, named{};
        // Another user's temporary is theirs to clean, even for root.
        if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_uid != ::geteuid())
            continue;
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue; // its writer is alive
        // Unlinked under the lock, and only if the name still leads to the file locked.
        if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named) &&
            ::unlinkat(folder, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

int removeAbandonedTemporaries(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const UniqueFd dir{::open(path.isEmpty() ? "." : path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (!dir.valid())
        return 0;
    return removeAbandonedTemporaries(dir.get(),
                                      [](const QByteArray &name) { return isTemporaryName(QFile::decodeName(name)); });
}

struct StagedCopy::State {
    int error = 0;
    std::string temp;
    std::string destination;
    UniqueFd out;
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
    UniqueFd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (in.get() < 0)
        return errno;
    struct stat sourceInfo {};
    if (::fstat(in.get(), &sourceInfo) != 0)
        return errno;
    if (S_ISDIR(sourceInfo.st_mode))
        return EISDIR;
    if (!S_ISREG(sourceInfo.st_mode))
        return EINVAL;
    ::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) & ~O_NONBLOCK);
    struct stat existing {};
    if (::lstat(d.destination.c_str(), &existing) == 0)
        return EEXIST;

    const QString folderName = QFileInfo(destination).absolutePath();
    removeAbandonedTemporaries(folderName);
    d.out.reset(makeLockedTemporary(QFile::encodeName(folderName).toStdString(), &d.temp));
    if (d.out.get() < 0)
        return errno;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int error = copyContents(in.get(), d.out.get(), hash);
    // The installed copy is the user's own, readable by all and writable by
    // nobody else, whatever the source's bits were.
    if (!error && ::fchmod(d.out.get(), 0644) != 0)
        error = errno;
    if (!error && ::fsync(d.out.get()) != 0)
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

namespace {

// Others than this user (and root, who can do anything) can add, rename and
// remove names in a folder with these bits. A group of the user's own
// (Debian gives each user one) is no one else's.
bool othersCanWrite(const struct stat &folder)
{
    return (folder.st_mode & S_IWOTH) || ((folder.st_mode & S_IWGRP) && folder.st_gid != ::getegid());
}

bool ownedByAnotherUser(const struct stat &info) { return info.st_uid != ::geteuid() && info.st_uid != 0; }

// Why an entry of folder on the way to the install folder could be swapped
// by another user, or empty: they own the folder, or can write it (in a
// sticky folder, only the names that are theirs).
QString swappableEntryReason(const std::string &folder, const struct stat &folderInfo, const std::string &entry,
                             const struct stat &entryInfo)
{
    const QString name = QFile::decodeName(folder.c_str());
    if (ownedByAnotherUser(folderInfo))
        return QStringLiteral("the folder %1 above it belongs to another user").arg(name);
    if (!othersCanWrite(folderInfo))
        return {};
    if (!(folderInfo.st_mode & S_ISVTX))
        return QStringLiteral("other users can write to the folder %1 above it").arg(name);
    if (ownedByAnotherUser(entryInfo))
        return (S_ISLNK(entryInfo.st_mode) ? QStringLiteral("the link %1 on its path belongs to another user")
                                           : QStringLiteral("the folder %1 above it belongs to another user"))
            .arg(QFile::decodeName(entry.c_str()));
    return {};
}

// The ancestors' part of sharedFolderReason: the path is walked as the
// kernel walks it, link by link, so every folder it passes through counts.
QString sharedAncestorReason(const std::string &path)
{
    std::vector<std::string> pending; // components still to walk, the next one last
    const auto push = [&pending](const std::string &part) {
        std::vector<std::string> parts;
        for (size_t start = 0; start <= part.size();) {
            const size_t slash = std::min(part.find('/', start), part.size());
            if (slash > start)
                parts.emplace_back(part, start, slash - start);
            start = slash + 1;
        }
        pending.insert(pending.end(), parts.rbegin(), parts.rend());
    };
    push(path);
    std::string current = "/";
    struct stat currentInfo {};
    if (path.empty() || path.front() != '/' || ::stat("/", &currentInfo) != 0)
        return {};
    for (int links = 0; !pending.empty();) {
        const std::string part = pending.back();
        pending.pop_back();
        if (part == ".")
            continue;
        if (part == "..") {
            current = current.substr(0, std::max<size_t>(current.rfind('/'), 1));
            if (::stat(current.c_str(), &currentInfo) != 0)
                return {};
            continue;
        }
        std::string next = current;
        if (current != "/")
            next += '/';
        next += part;
        struct stat nextInfo {};
        if (::lstat(next.c_str(), &nextInfo) != 0)
            return {}; // not there: the install fails at its copy
        if (QString reason = swappableEntryReason(current, currentInfo, next, nextInfo); !reason.isEmpty())
            return reason;
        if (S_ISLNK(nextInfo.st_mode)) {
            char target[PATH_MAX];
            const ssize_t length = ::readlink(next.c_str(), target, sizeof target);
            if (length <= 0 || length >= ssize_t(sizeof target) || ++links > 40)
                return {};
            const std::string to(target, size_t(length));
            if (to.front() == '/') {
                current = "/";
                ::stat("/", &currentInfo);
            }
            push(to);
            continue;
        }
        current = next;
        currentInfo = nextInfo;
    }
    return {};
}

} // namespace

QString sharedFolderReason(const QString &folder)
{
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return {};
    if (ownedByAnotherUser(info))
        return QStringLiteral("the folder belongs to another user");
    if (othersCanWrite(info))
        return QStringLiteral("other users can write to the folder");
    // Not cleaned: "link/.." leaves the link's target, not the link.
    const QString absolute = QDir::isAbsolutePath(folder) ? folder : QDir::currentPath() + u'/' + folder;
    return sharedAncestorReason(QFile::encodeName(absolute).toStdString());
}

int makeFolderPath(const QString &folder, mode_t mode)
{
    const std::string path = QFile::encodeName(folder).toStdString();
    if (path.empty())
        return ENOENT;
    // O_PATH: a folder above that can be searched but not listed (a home
    // folder 0711) is passed through, as by name.
    UniqueFd at{::open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC)};
    if (at.get() < 0)
        return errno;
    for (size_t start = 0; start < path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".")
            continue;
        const bool made = ::mkdirat(at.get(), part.c_str(), mode) == 0;
        if (!made && errno != EEXIST)
            return errno;
        UniqueFd next{::openat(at.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | (made ? O_NOFOLLOW : 0))};
        if (next.get() < 0)
            return errno;
        // The umask took bits away (or, at 000, left others' bits on); set
        // them on the folder just made, and only if it is still ours.
        struct stat info {};
        if (made && ::fstat(next.get(), &info) == 0 && info.st_uid == ::geteuid() &&
            ::fchmodat(at.get(), part.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        std::swap(at, next);
    }
    return 0;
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
