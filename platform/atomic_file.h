#pragma once
// Whole-file replacement that never leaves a truncated or empty file where a
// good one stood: the data goes to a temporary file beside the target, is
// flushed to disk, and is renamed over the target only when complete.
//
// A name is never written through another user's link: where they can
// place one (a folder others can write, such as /tmp), it could lead the
// write into any file of the user's. A link the user made (into a dotfiles
// repository, say) is followed, and its target is replaced in its own folder.
#include "platform/unique_fd.h"

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace gv {

// A path as a write resolves it, once: the links of its last component that
// the user made are followed, what is left is the folder that holds the file
// (kept open, so nothing is looked up by that name again) and the file's
// name in it.
class ResolvedName {
public:
    explicit ResolvedName(const QString &path);
    ~ResolvedName();
    ResolvedName(const ResolvedName &) = delete;
    ResolvedName &operator=(const ResolvedName &) = delete;

    // Why the name must not be used, completing "it ...": it "is a link
    // another user made"; empty when it may be.
    const QString &refusal() const { return m_refusal; }
    // 0, or the errno value that kept the name from being resolved (a
    // missing folder, a name that ends in a folder).
    int error() const { return m_error; }
    bool usable() const { return m_refusal.isEmpty() && m_error == 0; }

    int folder() const { return m_folder.get(); }
    const QByteArray &name() const { return m_name; }
    // Whether anything stands under the name, and what (not followed).
    bool exists() const { return m_exists; }
    const struct stat &status() const { return m_status; }
    // Whether root or the user may create or replace names in the folder:
    // its owner may write it (root passes access checks, so the bits decide).
    bool folderMarkedWritable() const;

private:
    UniqueFd m_folder;
    QByteArray m_name;
    QString m_refusal;
    int m_error = 0;
    bool m_exists = false;
    struct stat m_status {};
};

// Why a write to path is refused for the user's safety, completing "it ...",
// or empty; the check a change makes before it takes any lock.
QString writeRefusal(const QString &path);

// A message with the reason it gives, in brackets; the message alone when
// there is none.
QString withReason(const QString &message, const QString &reason);

// False when the file cannot be written: its folder is missing or read-only,
// the existing file is read-only (kept, as a read-only file must be), the
// name is another user's link (refusal then says why, as writeRefusal), or
// the write or flush fails (the old file then stays as it was). A new file
// is 0644 whatever the umask; a replaced one keeps its mode.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *refusal = nullptr);

// Reads a whole file; an empty array when it is missing or unreadable, is
// not a plain file (a named pipe would never end) or is reached through
// another user's link.
QByteArray readWholeFile(const QString &path, bool *ok = nullptr);

} // namespace gv
