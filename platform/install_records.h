#pragma once
// What Glyph Vane installed: one record per font file it put into (or found
// in) an install folder, keyed by that file's full path, with the file's
// faces, its folder, whether Glyph Vane wrote it, and a digest of the bytes
// it had then. Uninstall acts only on the record of the entry's own bytes,
// and deletes a file only when that record says Glyph Vane copied it, the
// file still holds those bytes and lies in a folder Glyph Vane installs
// into, so a file of the same name in another folder, another font under the
// same file or face name, or a user's own file is never taken.
//
// The records live in $XDG_DATA_HOME/glyphvane/installed-fonts.json. Every
// change reads, changes and replaces the file under a lock (FileLock) shared
// by the running copies. A damaged or unreadable file is reported and never
// overwritten.
// The first use carries over what earlier versions recorded in the
// registry store.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace gv::installs {

struct Face {
    QString family;
    QString style;
    bool operator==(const Face &) const = default;
};

struct InstalledFile {
    QString path;   // the installed file, cleaned: the record's key
    QString folder; // the install folder it went into
    QList<Face> faces;
    bool copied = false; // Glyph Vane wrote the file; otherwise it was there already
    QByteArray sha256;   // digest of the bytes when recorded
};

// Whether a style is a family's regular face ("Regular", "Book"...).
bool isRegularStyle(const QString &style);
// A face as desktops name it: the family for the regular face, else
// "<family> <style>".
QString faceName(const Face &face);
// The name the face's registration has always had: "<face name> (TrueType)".
QString valueName(const Face &face);

// The records file.
QString recordsFilePath();
// The key a path is recorded under.
QString recordKey(const QString &path);
// SHA-256 of a file's bytes; empty when it cannot be read.
QByteArray fileDigest(const QString &path);

// Every record; throws PlatformError when the file is damaged or unreadable.
QList<InstalledFile> allRecords();
// The record of path, if any; throws as allRecords.
std::optional<InstalledFile> findRecord(const QString &path);
// The path recorded for a face's value name (the latest such record), or
// empty; throws as allRecords.
QString pathOfValue(const QString &valueName);

// Whether a record's file is known to be gone: its folder is there and the
// file is not. A folder that cannot be seen (a disk not mounted) says
// nothing, and its records stay.
bool isKnownGone(const QString &path);
// Whether a record names a file in folder that is not known to be gone;
// true when the records cannot be read, so nothing is undone on a guess.
bool holdsRecordedFiles(const QString &folder);

// Records file and then runs publish(), both under the records' lock, so no
// other copy sees the file unrecorded: publish makes the file appear and
// returns 0 or an errno value; when it fails, the record is taken back. A
// file already at the path gives EEXIST with the records untouched.
// Records whose file is known to be gone (a kill between the two steps) are
// dropped on the way. Returns publish's result; throws PlatformError, with nothing
// published, when the records cannot be written (the lock not had in time,
// a damaged file, a full or read-only disk).
int recordThenPublish(const InstalledFile &file, const std::function<int()> &publish);

// Records a file that was in its folder before Glyph Vane (never to be
// deleted by it), unless Glyph Vane's own copy with those bytes is recorded
// there already. True when the file counts as found, false when it is
// Glyph Vane's copy; throws as recordThenPublish.
bool recordFoundFile(const InstalledFile &file);

// What forgetAndDelete did.
enum class Removal {
    NoRecord,     // nothing of these bytes is recorded at that path: nothing deleted
    NotCopied,    // the file was there before Glyph Vane: record dropped, file kept
    Changed,      // the file no longer holds the recorded bytes: record dropped, file kept
    Deleted,      // the copy was deleted (or was gone already) and its record dropped
    DeleteFailed, // the copy could not be deleted: record kept; see error
    Unreachable,  // neither the file nor its folder can be seen: record kept
    Outside,      // the file is not in a folder Glyph Vane installs into: record and file kept
};
struct RemovalResult {
    Removal outcome = Removal::NoRecord;
    int error = 0; // errno of a failed deletion
    InstalledFile record;
};
// What Uninstall asks of one entry.
struct RemovalRequest {
    QString path; // where the entry's file was installed
    // The entry's own bytes: only their record is acted on, never that of
    // another font that had the same file name. Empty when the entry's file
    // cannot be read any more: the record at path is taken as its own.
    QByteArray sha256;
    // Whether Glyph Vane installs into a folder: no file elsewhere is deleted.
    std::function<bool(const QString &folder)> isInstallFolder;
    std::function<int(const QString &)> deleteFile; // 0 or an errno value
};
// Under the lock: deletes the file recorded at the request's path when
// Glyph Vane copied it and it still holds the recorded bytes, then drops
// the record. The file goes before its record, so a kill between the two
// leaves a record of a missing file, never a copy nobody may delete. Throws
// PlatformError, with nothing deleted, when the records cannot be read or
// written or the lock not had in time.
RemovalResult forgetAndDelete(const RemovalRequest &request);

} // namespace gv::installs
