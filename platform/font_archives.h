#pragma once
// Fonts inside zip and tar archives: each archive's font files are extracted
// into a folder of this process under the user's cache folder, where they
// stay while their entries are listed. The folder is locked while the process
// lives, so a folder whose lock can be had was left by a run that ended
// without cleaning up (a kill) and may go.
#include "platform/unique_fd.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace gv::fonts::archives {

// .zip .tar .tar.gz .tar.xz .tar.bz2, any case.
bool isArchiveFileName(const QString &fileName);
// How well a file's name says it is the licence of the fonts beside it:
// 3 for the licence itself (OFL, LICENSE, LICENCE, COPYING, UFL, bare or
// .txt/.md), 2 for a named variant (OFL-1.1.txt, LICENSE-OFL.md,
// COPYING.LESSER), 1 for questions about it (OFL-FAQ.txt), 0 for anything
// else (README, a font file). The best of a folder is its fonts' licence.
int licencePreference(const QString &fileName);
// The licence files kept beside extracted fonts: a preference above 0.
bool isLicenceFileName(const QString &fileName);

// The entry path an archive names, made relative and safe to create under a
// folder: separators made '/', "." and empty parts dropped. Empty when it
// cannot be, and why says why: a ".." part or an absolute path (it would
// leave the folder), a part too long for the file system, a control
// character or bytes that are not UTF-8.
QString safeEntryPath(const QString &entryPath, QString *why = nullptr);

struct Limits {
    qint64 totalBytes = qint64(1) << 30; // expanded bytes of all entries
    qint64 entries = 20000;              // of each archive
    // Of totalBytes, what the archives opened with this one expanded and
    // what is still extracted from earlier ones: one limit for all at once.
    qint64 usedBytes = 0;
};

struct ExtractedFont {
    QString path;        // the extracted file
    QString shownPath;   // the archive's path and the path inside it
    QString licenceFile; // the extracted licence nearest to it; empty when none
};

struct Extraction {
    QList<ExtractedFont> fonts; // sorted by their path in the archive
    QStringList problems;       // one line each, without a line break
    qint64 expandedBytes = 0;   // counted against the limit, whether or not it failed
    qint64 writtenBytes = 0;    // of the files kept; 0 when it failed
};

// Told of each font file as soon as it is extracted whole, on the extracting
// thread and in the archive's order, so it can be read while the next one is
// extracted. The archive may still fail after it: then the file goes, and no
// font of that archive is listed.
using FontExtracted = std::function<void(const QString &path)>;

// Extracts every font file of archive (with .pfm companions and licence
// files) into folder, an empty folder of this process that only this user
// can change (else one line says why and nothing is extracted). A failure of
// the whole archive (damaged, past the limits) leaves folder empty and no
// fonts, and so does an exception of onFont, which is thrown on.
Extraction extractFonts(const QString &archive, const QString &folder, const Limits &limits = {},
                        const FontExtracted &onFont = {});

// $XDG_CACHE_HOME/glyphvane/archives, else ~/.cache/glyphvane/archives.
QString archivesRoot();

// A folder of this process under root, "<pid>-<six characters>", locked
// while the object lives and removed with everything in it when it ends.
// Only a root that this user owns and no one else can write, reached through
// folders no one else can change, is used: the paths of its files are handed
// to readers and copiers, so no one else may swap what they lead to. Its own
// work (making, writing, removing) goes through descriptors, never a path.
class PrivateFolder {
public:
    explicit PrivateFolder(const QString &root);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    // Empty when it could not be made; error() says why. The root's links
    // are resolved in it.
    const QString &path() const { return m_path; }
    const QString &error() const { return m_error; }
    // Gone: removed (a test may remove its home); Replaced: its path now
    // leads elsewhere, as when a link took its name.
    enum class State { Intact, Gone, Replaced };
    State state() const;
    // A new empty subfolder for one archive's files, 0700; empty on failure.
    // Its descriptor in *fd when asked, for the caller to close.
    QString newSubfolder(int *fd = nullptr);
    // Removes a file or folder below path(), through the folder's
    // descriptor; any other path is left alone.
    void remove(const QString &path);

private:
    QString m_path;
    QByteArray m_name;
    QString m_error;
    UniqueFd m_rootFd;
    UniqueFd m_fd;
    int m_next = 0;
};

// Removes the folders under root that no running copy holds, only those of
// the exact form a PrivateFolder gives and owned by the user. Returns how many.
int removeAbandoned(const QString &root);

// The paths chosen to open with each archive replaced by the fonts it holds,
// extracted into this process's folder; lines for what could not be opened.
struct Expansion {
    QStringList files;
    QHash<QString, ExtractedFont> extracted; // by extracted path
    QStringList messages;
};
// onFont is told of each font extracted, as extractFonts tells it; the paths
// chosen that are not archives are not told. The limits' bytes hold for all
// the archives of the call and the files still extracted from earlier calls
// together; a test may make them small.
Expansion expandArchives(const QStringList &paths, const FontExtracted &onFont = {}, const Limits &limits = {});

// The entry of an extracted file left the list: the file goes, and with the
// last font of its archive the archive's folder (its licence too). Any other
// path is left alone.
void release(const QString &path);
// Every extracted file goes (the program ends).
void releaseAll();

} // namespace gv::fonts::archives
