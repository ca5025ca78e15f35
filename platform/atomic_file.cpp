#include "platform/atomic_file.h"

#include "platform/files.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace gv {

namespace {

// As the kernel's own bound on links followed in one lookup.
constexpr int kMostLinksFollowed = 40;

// Splits a path at its last slash: the folder ("." when none) and the name.
void splitPath(const QByteArray &path, QByteArray *folder, QByteArray *name)
{
    const qsizetype slash = path.lastIndexOf('/');
    *folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    *name = path.mid(slash + 1);
}

bool namesAFolder(const QByteArray &name) { return name.isEmpty() || name == "." || name == ".."; }

int openFolder(int at, const QByteArray &folder)
{
    return ::openat(at, folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

QByteArray readLink(int folder, const QByteArray &name)
{
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return {};
    target.truncate(length);
    return target;
}

// The temporary a write of name goes through: "." name "." thirteen base-36
// digits ".tmp". Only a name of exactly this form is ever taken for one.
constexpr int kRandomDigits = 13; // enough for any 64-bit number
constexpr char kTemporarySuffix[] = ".tmp";

QByteArray temporaryNameFor(const QByteArray &name)
{
    return '.' + name + '.' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36).rightJustified(kRandomDigits, '0') +
           kTemporarySuffix;
}

bool isTemporaryFor(const QByteArray &entry, const QByteArray &name)
{
    const QByteArray prefix = '.' + name + '.';
    if (entry.size() != prefix.size() + kRandomDigits + qsizetype(sizeof kTemporarySuffix - 1) ||
        !entry.startsWith(prefix) || !entry.endsWith(kTemporarySuffix))
        return false;
    const QByteArrayView random = QByteArrayView(entry).sliced(prefix.size(), kRandomDigits);
    return std::all_of(random.begin(), random.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

} // namespace

ResolvedName::ResolvedName(const QString &path)
{
    QByteArray folder;
    splitPath(QFile::encodeName(path), &folder, &m_name);
    if (namesAFolder(m_name)) {
        m_error = EISDIR;
        return;
    }
    m_folder.reset(openFolder(AT_FDCWD, folder));
    for (int followed = 0; m_folder.valid(); ++followed) {
        if (::fstatat(m_folder.get(), m_name.constData(), &m_status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                m_error = errno;
            return;
        }
        m_exists = true;
        if (!S_ISLNK(m_status.st_mode))
            return;
        // Only links the user made lead anywhere: another user's could lead
        // into any of the user's files.
        if (m_status.st_uid != ::geteuid()) {
            m_refusal = followed == 0 ? QStringLiteral("is a link another user made")
                                      : QStringLiteral("leads to a link another user made");
            return;
        }
        const QByteArray target = readLink(m_folder.get(), m_name);
        if (target.isEmpty() || followed == kMostLinksFollowed) {
            m_error = target.isEmpty() ? EINVAL : ELOOP;
            return;
        }
        m_exists = false;
        splitPath(target, &folder, &m_name);
        if (namesAFolder(m_name)) {
            m_error = EISDIR;
            return;
        }
        // A relative target is taken from the link's own folder, as the kernel takes it.
        m_folder.reset(target.contains('/') ? openFolder(m_folder.get(), folder) : ::dup(m_folder.get()));
    }
    m_error = errno;
}

ResolvedName::~ResolvedName() = default;

bool ResolvedName::folderMarkedWritable() const
{
    struct stat info {};
    return m_folder.valid() && ::fstat(m_folder.get(), &info) == 0 && (info.st_mode & S_IWUSR) &&
           ::faccessat(m_folder.get(), ".", W_OK, AT_EACCESS) == 0;
}

QString writeRefusal(const QString &path)
{
    const ResolvedName place(path);
    return place.refusal().isEmpty() ? QString() : QStringLiteral("it ") + place.refusal();
}

QString withReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + QStringLiteral(" (") + reason + u')';
}

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *refusal)
{
    const ResolvedName place(path);
    if (!place.refusal().isEmpty() && refusal)
        *refusal = QStringLiteral("it ") + place.refusal();
    if (!place.usable() || !place.folderMarkedWritable())
        return false;
    const int folder = place.folder();
    mode_t mode = 0644;
    if (place.exists()) {
        // A rename would replace a read-only file or a folder; refuse both.
        // Judged by the permission bits too: root may write anything, yet a
        // file marked read-only must still refuse our writes.
        const struct stat &old = place.status();
        if (!S_ISREG(old.st_mode) || !(old.st_mode & S_IWUSR) ||
            ::faccessat(folder, place.name().constData(), W_OK, AT_EACCESS) != 0)
            return false;
        mode = old.st_mode & 07777;
    }

    // What killed writes of this file left goes first. A writer holds its
    // temporary locked until the rename, so a live one's stays.
    files::removeAbandonedTemporaries(
        folder, [&place](const QByteArray &entry) { return isTemporaryFor(entry, place.name()); });
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = temporaryNameFor(place.name());
        fd = ::openat(folder, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return false;
        // Gone when a cleanup took it before the lock: make another. Where
        // the file system cannot lock at all, no cleanup can remove it
        // either, and the write goes on unlocked.
        struct stat made {};
        if (fd >= 0 && !files::lockNewTemporary(fd) && ::fstat(fd, &made) == 0 && made.st_nlink == 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return false;
    // The lock belongs to the open file, so this copy keeps it past the
    // close below until the rename is done.
    const UniqueFd lock{::dup(fd)};
    bool written = true;
    for (qsizetype done = 0; written && done < data.size();) {
        const ssize_t put = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (put < 0 && errno != EINTR)
            written = false;
        else if (put > 0)
            done += put;
    }
    // The mode is set, not left to the umask. The data reaches the disk
    // before the rename: a failed flush (a full disk) keeps the old file.
    written = written && lock.valid() && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    // The rename replaces the name itself, never what a link there leads to.
    if (!written || ::renameat(folder, temp.constData(), folder, place.name().constData()) != 0) {
        ::unlinkat(folder, temp.constData(), 0);
        return false;
    }
    return true;
}

QByteArray readWholeFile(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    const ResolvedName place(path);
    if (!place.usable() || !place.exists())
        return {};
    // Not blocking: a named pipe in the file's place must not hang the read.
    QFile file;
    const int fd = ::openat(place.folder(), place.name().constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0)
        return {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QByteArray data = file.readAll();
    if (ok)
        *ok = file.error() == QFileDevice::NoError;
    return data;
}

} // namespace gv
