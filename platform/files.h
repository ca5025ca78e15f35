#pragma once
// File operations as the windows rely on them.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>

namespace gv::files {

// A copy on its way into a folder: the source's bytes in a hidden temporary
// file beside the destination, locked by this process until it is published
// under the destination's name or dropped (by the destructor, or by the
// next copy into the folder once this process is gone). Splitting the copy
// from its publication lets a caller record the file before anyone can see it.
class StagedCopy {
public:
    StagedCopy(const QString &source, const QString &destination);
    ~StagedCopy();
    StagedCopy(const StagedCopy &) = delete;
    StagedCopy &operator=(const StagedCopy &) = delete;

    // 0, or the errno value that kept the copy from being made.
    int error() const;
    // SHA-256 of the bytes copied.
    QByteArray sha256() const;
    // Gives the copy the destination's name unless that name is taken
    // (EEXIST); never replaces anything. 0 or an errno value.
    int publish();

    struct State;

private:
    std::unique_ptr<State> d;
};

// Copies source to destination unless destination exists; never replaces a
// file and never leaves a partial destination. Returns 0 or an errno value.
// The copy is a StagedCopy published at once; it is written 0644, whatever
// the source's mode. First it removes what killed copies left in the folder.
int copyNoReplace(const QString &source, const QString &destination);
// Removes from folder the temporary copies whose writer is gone (killed, or
// the machine stopped), and only those: a writer holds an flock on its
// temporary until it is renamed or removed, so a temporary whose lock can be
// had is abandoned. A temporary is known by its whole name
// (kTemporaryPrefix, the writer's process id, six random characters,
// kTemporarySuffix) and by its owner, this user: a user's own file that only
// begins like one is never touched. Returns how many were removed.
int removeAbandonedTemporaries(const QString &folder);
// The same for any writer's temporaries in an open folder, known by
// isTemporary from their name; each is looked up and removed relative to
// folder, never through a link. A writer keeps its temporary to this
// cleanup's rules with lockNewTemporary.
int removeAbandonedTemporaries(int folder, const std::function<bool(const QByteArray &name)> &isTemporary);
// Locks a temporary file just made, held open as fd, for as long as the
// file stays open (in this descriptor or a copy of it). False when another
// writer's cleanup took it for abandoned first: it is gone, make another.
bool lockNewTemporary(int fd);
inline constexpr char kTemporaryPrefix[] = ".glyphvane-copy-";
inline constexpr char kTemporarySuffix[] = ".partial";
// Whether a file name has the form of a temporary copy's.
bool isTemporaryName(const QString &fileName);
// Why other users could change what lies in folder, or empty when only this
// user and root can: the folder is writable by them or theirs, or so is a
// folder above it (where they could rename it and put their own in its
// place; a sticky folder such as /tmp lets them rename only their own), or
// a link on its path is theirs in such a folder.
QString sharedFolderReason(const QString &folder);
// Makes folder and the missing folders above it, each with exactly mode
// (the umask neither narrows nor widens it); a folder already there keeps
// its mode. Returns 0 or an errno value.
int makeFolderPath(const QString &folder, mode_t mode);
// Deletes a file; returns 0 or the errno value.
int deleteFile(const QString &path);
// Whether two stats are of one file: the same device and inode.
bool sameFile(const struct stat &a, const struct stat &b);
// ... and the file unchanged between them: the same size, modified at the
// same time to the nanosecond.
bool sameUnchangedFile(const struct stat &a, const struct stat &b);
// The system's text for an error code (strerror).
QString errorText(int code);

} // namespace gv::files
