#include "platform/install_records.h"

#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/platform_error.h"
#include "platform/registry.h"
#include "platform/xdg_folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace gv::installs {
namespace {

const QString kFormat = QStringLiteral("glyphvane-installed-fonts");
constexpr int kVersion = 1;
const QString kValueSuffix = QStringLiteral(" (TrueType)");

// Where earlier versions kept the files Install copied.
const QString kLegacyInstalledFilesKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Quillmere\\Glyph Vane\\Installed Files");

[[noreturn]] void damaged(const QString &file, const QString &why)
{
    throw PlatformError(QStringLiteral("The install records %1 are damaged (%2); they have been left as they are.")
                            .arg(QDir::toNativeSeparators(file), why));
}

QJsonObject toJson(const InstalledFile &file)
{
    QJsonArray faces;
    for (const Face &face : file.faces)
        faces.append(QJsonObject{{QStringLiteral("family"), face.family}, {QStringLiteral("style"), face.style}});
    return QJsonObject{{QStringLiteral("path"), file.path},
                       {QStringLiteral("folder"), file.folder},
                       {QStringLiteral("copied"), file.copied},
                       {QStringLiteral("sha256"), QString::fromLatin1(file.sha256.toHex())},
                       {QStringLiteral("faces"), faces}};
}

QByteArray serialize(const QList<InstalledFile> &records)
{
    QJsonArray files;
    for (const InstalledFile &file : records)
        files.append(toJson(file));
    const QJsonObject root{
        {QStringLiteral("format"), kFormat}, {QStringLiteral("version"), kVersion}, {QStringLiteral("files"), files}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

InstalledFile fromJson(const QString &file, const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    const QJsonValue path = o.value(QStringLiteral("path"));
    const QJsonValue faces = o.value(QStringLiteral("faces"));
    const QJsonValue copied = o.value(QStringLiteral("copied"));
    const QJsonValue digest = o.value(QStringLiteral("sha256"));
    if (!json.isObject() || !path.isString() || path.toString().isEmpty() || !faces.isArray() || !copied.isBool() ||
        !digest.isString())
        damaged(file, QStringLiteral("a record lacks its path, faces, digest or origin"));
    InstalledFile record;
    record.path = path.toString();
    record.folder = o.value(QStringLiteral("folder")).toString();
    record.copied = copied.toBool();
    record.sha256 = QByteArray::fromHex(digest.toString().toLatin1());
    for (const auto &face : faces.toArray()) {
        const QJsonValue family = face.toObject().value(QStringLiteral("family"));
        if (!family.isString())
            damaged(file, QStringLiteral("a face has no family"));
        record.faces.append({family.toString(), face.toObject().value(QStringLiteral("style")).toString()});
    }
    return record;
}

QList<InstalledFile> parse(const QString &file, const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        damaged(file, QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset));
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != kFormat)
        damaged(file, QStringLiteral("not a file of install records"));
    if (root.value(QStringLiteral("version")).toInt() != kVersion)
        damaged(file, QStringLiteral("unknown version"));
    const QJsonValue files = root.value(QStringLiteral("files"));
    if (!files.isArray())
        damaged(file, QStringLiteral("no list of files"));
    QList<InstalledFile> records;
    for (const auto &record : files.toArray())
        records.append(fromJson(file, record));
    return records;
}

// The folder a recorded file lies in, cleaned as record keys are.
QString folderOf(const QString &path) { return QDir::cleanPath(QFileInfo(path).absolutePath()); }

InstalledFile *find(QList<InstalledFile> &records, const QString &key)
{
    for (InstalledFile &record : records) {
        if (record.path == key)
            return &record;
    }
    return nullptr;
}

Face faceOfValueName(QString name)
{
    if (name.endsWith(kValueSuffix))
        name.chop(kValueSuffix.size());
    return {name, QString()};
}

// What earlier versions recorded: the registry's fonts values (value name to
// path) and the files Install copied (path to value name). A file of the
// second list was copied, or found with the same bytes; which, they did not
// say, so it keeps the deletion those versions would have made. A file only
// the fonts values name is carried over as not copied: never deleted.
QList<InstalledFile> carriedOver()
{
    const QString registry = registryFilePath();
    if (!QFileInfo::exists(registry))
        return {};
    bool ok = false;
    const QByteArray bytes = readWholeFile(registry, &ok);
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!ok || !doc.isObject())
        throw PlatformError(QStringLiteral("The registry file %1 of an earlier version cannot be read, so what it "
                                           "installed cannot be carried over; it has been left as it is.")
                                .arg(QDir::toNativeSeparators(registry)));
    QList<InstalledFile> records;
    const auto add = [&records](const QString &path, const QString &valueName, bool copied) {
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            return;
        const QString key = recordKey(path);
        InstalledFile *record = find(records, key);
        if (!record) {
            records.append({key, QFileInfo(key).absolutePath(), {}, copied, fileDigest(key)});
            record = &records.last();
        }
        record->copied = record->copied || copied;
        const Face face = faceOfValueName(valueName);
        if (!record->faces.contains(face))
            record->faces.append(face);
    };
    const QJsonArray keys = doc.object().value(QStringLiteral("keys")).toArray();
    for (const bool copiedList : {true, false}) {
        for (const auto &key : keys) {
            const QString keyPath = key.toObject().value(QStringLiteral("path")).toString();
            const bool isCopied = keyPath.compare(kLegacyInstalledFilesKey, Qt::CaseInsensitive) == 0;
            const bool isFonts = keyPath.compare(kFontsKey, Qt::CaseInsensitive) == 0;
            if ((copiedList && !isCopied) || (!copiedList && !isFonts))
                continue;
            for (const auto &value : key.toObject().value(QStringLiteral("values")).toArray()) {
                const QString name = value.toObject().value(QStringLiteral("name")).toString();
                const QString data = value.toObject().value(QStringLiteral("data")).toString();
                if (copiedList)
                    add(name, data, true);
                else
                    add(data, name, false);
            }
        }
    }
    return records;
}

// Only a file that is not there counts as missing: one that cannot be
// looked at must not pass for none and be written over.
bool recordsFileMissing()
{
    struct stat info {};
    return ::lstat(QFile::encodeName(recordsFilePath()).constData(), &info) != 0 && errno == ENOENT;
}

QByteArray readRecordsFile(const QString &file)
{
    QFile in(file);
    const auto unreadable = [&file](const QString &why) {
        return PlatformError(
            QStringLiteral("The install records %1 cannot be read whole (%2); they have been left as they are.")
                .arg(QDir::toNativeSeparators(file), why));
    };
    if (!in.open(QIODevice::ReadOnly))
        throw unreadable(in.errorString());
    const qint64 size = in.size();
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw unreadable(in.errorString());
    if (bytes.size() != size)
        throw unreadable(QStringLiteral("%1 of its %2 bytes read").arg(bytes.size()).arg(size));
    return bytes;
}

QList<InstalledFile> load()
{
    if (recordsFileMissing())
        return carriedOver();
    const QString file = recordsFilePath();
    return parse(file, readRecordsFile(file));
}

QString cannotWrite(const QString &why)
{
    return QStringLiteral("the install records %1 cannot be written (%2)")
        .arg(QDir::toNativeSeparators(recordsFilePath()), why);
}

void save(const QList<InstalledFile> &records)
{
    if (!writeFileAtomically(recordsFilePath(), serialize(records)))
        throw PlatformError(cannotWrite(QStringLiteral("the disk refused the write")));
}

// Runs change on the records as the file holds them now, under the lock.
template <typename Change> auto underLock(Change change)
{
    const QString file = recordsFilePath();
    if (files::makeFolderPath(QFileInfo(file).absolutePath(), 0700) != 0)
        throw PlatformError(cannotWrite(QStringLiteral("its folder cannot be made")));
    const FileLock lock(file);
    if (!lock.locked())
        throw PlatformError(cannotWrite(QStringLiteral("another program holds their lock")));
    QList<InstalledFile> records = load();
    return change(records);
}

// The records for a look-up. What earlier versions recorded is written
// into the records file at the first look-up, so a large registry is read
// once, not at every look-up.
QList<InstalledFile> loadForLookUp()
{
    if (!recordsFileMissing() || !QFileInfo::exists(registryFilePath()))
        return load();
    return underLock([](QList<InstalledFile> &records) {
        if (!records.isEmpty() && recordsFileMissing())
            writeFileAtomically(recordsFilePath(), serialize(records)); // when it cannot, later changes will
        return records;
    });
}

} // namespace

bool isRegularStyle(const QString &style)
{
    static const QStringList regular{QStringLiteral("Regular"), QStringLiteral("Normal"), QStringLiteral("Book"),
                                     QStringLiteral("Roman"),   QStringLiteral("Plain"),  QStringLiteral("Standard")};
    return style.isEmpty() || regular.contains(style, Qt::CaseInsensitive);
}

QString faceName(const Face &face)
{
    return isRegularStyle(face.style) ? face.family : face.family + QLatin1Char(' ') + face.style;
}

QString valueName(const Face &face) { return faceName(face) + kValueSuffix; }

QString recordsFilePath() { return userDataFolder() + QStringLiteral("/glyphvane/installed-fonts.json"); }

QString recordKey(const QString &path) { return QDir::cleanPath(QDir(path).absolutePath()); }

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

QList<InstalledFile> allRecords() { return loadForLookUp(); }

std::optional<InstalledFile> findRecord(const QString &path)
{
    QList<InstalledFile> records = loadForLookUp();
    if (const InstalledFile *record = find(records, recordKey(path)))
        return *record;
    return std::nullopt;
}

QString pathOfValue(const QString &name)
{
    const QList<InstalledFile> records = loadForLookUp();
    for (auto it = records.crbegin(); it != records.crend(); ++it) {
        for (const Face &face : it->faces) {
            if (valueName(face).compare(name, Qt::CaseInsensitive) == 0)
                return it->path;
        }
    }
    return {};
}

bool isKnownGone(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT)
        return false;
    return ::stat(QFile::encodeName(folderOf(path)).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool holdsRecordedFiles(const QString &folder)
{
    const QString wanted = recordKey(folder);
    try {
        const QList<InstalledFile> records = loadForLookUp();
        return std::any_of(records.cbegin(), records.cend(), [&wanted](const InstalledFile &r) {
            return folderOf(r.path) == wanted && !isKnownGone(r.path);
        });
    } catch (const PlatformError &) {
        return true;
    }
}

int recordThenPublish(const InstalledFile &file, const std::function<int()> &publish)
{
    return underLock([&](QList<InstalledFile> &records) {
        // A record whose file is gone was cut short by a kill, or its file
        // was deleted by hand: it names nothing to uninstall. One on a disk
        // that is not mounted now still does.
        records.removeIf([](const InstalledFile &r) { return isKnownGone(r.path); });
        InstalledFile record = file;
        record.path = recordKey(file.path);
        // Every copy publishes under this lock: a file there now is another
        // copy's (and its record stays its own) or the user's.
        const QFileInfo there(record.path);
        if (there.exists() || there.isSymLink())
            return EEXIST;
        records.removeIf([&](const InstalledFile &r) { return r.path == record.path; });
        records.append(record);
        save(records);
        const int error = publish();
        if (error != 0) {
            records.removeIf([&](const InstalledFile &r) { return r.path == record.path; });
            // When this write fails the record names a file that is not
            // there, which the next change drops.
            writeFileAtomically(recordsFilePath(), serialize(records));
        }
        return error;
    });
}

bool recordFoundFile(const InstalledFile &file)
{
    return underLock([&](QList<InstalledFile> &records) {
        InstalledFile record = file;
        record.path = recordKey(file.path);
        record.copied = false;
        record.sha256 = fileDigest(record.path);
        if (record.sha256.isEmpty())
            return false;
        if (const InstalledFile *known = find(records, record.path); known && known->sha256 == record.sha256)
            return !known->copied;
        records.removeIf([&](const InstalledFile &r) { return r.path == record.path; });
        records.append(record);
        save(records);
        return true;
    });
}

RemovalResult forgetAndDelete(const RemovalRequest &request)
{
    return underLock([&](QList<InstalledFile> &records) {
        RemovalResult result;
        const InstalledFile *record = find(records, recordKey(request.path));
        // Another font that had this file name left a record of other bytes:
        // that install is not this entry's to undo.
        if (!record || (!request.sha256.isEmpty() && record->sha256 != request.sha256))
            return result;
        result.record = *record;
        struct stat info {};
        const bool there = ::lstat(QFile::encodeName(record->path).constData(), &info) == 0;
        if (!record->copied) {
            result.outcome = Removal::NotCopied;
        } else if (!request.isInstallFolder || !request.isInstallFolder(folderOf(record->path))) {
            // A record written by hand could name any file.
            result.outcome = Removal::Outside;
            return result;
        } else if (!there && !isKnownGone(record->path)) {
            result.outcome = Removal::Unreachable;
            return result;
        } else if (there && fileDigest(record->path) != record->sha256) {
            result.outcome = Removal::Changed;
        } else {
            // The records must take the change before the file goes: on a
            // read-only or full disk the font stays installed, record and all.
            save(records);
            result.error = there ? request.deleteFile(record->path) : 0;
            result.outcome = result.error == 0 ? Removal::Deleted : Removal::DeleteFailed;
        }
        if (result.outcome == Removal::DeleteFailed)
            return result;
        records.removeIf([&](const InstalledFile &r) { return r.path == result.record.path; });
        // The file's fate is decided; a failed write leaves a record that
        // the next change drops (its file is gone) or corrects.
        writeFileAtomically(recordsFilePath(), serialize(records));
        return result;
    });
}

} // namespace gv::installs
