/*
 * Works out what a font file would add to the installed families, and words the messages for files
 * that add nothing. The path-only discoverFamily gathers the file's faces and the installed ones;
 * the other overload merges the two family lists and lets compareSnapshots find the first
 * difference. Only lists of equal length, or a file naming no family, lead on to opening the file,
 * checking single faces and last hashing bytes against the install records, so the cheap answers
 * come first.
 */
#include "preview/discovery.h"

#include "platform/family_list.h"
#include "platform/files.h"
#include "platform/install_records.h"
#include "platform/platform_error.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gv::preview {

Discovery compareSnapshots(QStringList before, const QStringList &after,
                           const std::function<void()> &beforeEachComparison)
{
    if (before.size() == after.size())
        return {};
    // With before {A, C} and after {A, B, C}, position 1 differs and B is found; with after {A, C,
    // D}, the empty name at position 2 differs and D is found.
    before.append(QString());
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (beforeEachComparison)
            beforeEachComparison();
        // A load that removed names leaves before longer; past its end the
        // after-snapshot's names are all new.
        if (i >= before.size() || before.at(i) != after.at(i))
            return {Discovery::Outcome::Found, after.at(i), {}, {}, {}};
    }
    return {Discovery::Outcome::NoDifference, {}, {}, {}, {}};
}

namespace {

// The recorded install that holds path's bytes: path itself, or a file
// Glyph Vane copied from one like it. Records that cannot be read name none.
std::optional<installs::InstalledFile> recordedInstallOf(const QString &path)
{
    try {
        const QList<installs::InstalledFile> records = installs::allRecords();
        if (records.isEmpty())
            return std::nullopt;
        const QByteArray digest = installs::fileDigest(path);
        for (const installs::InstalledFile &record : records) {
            // The recorded file is hashed again, so a record whose file has changed since names no
            // install. A record without a digest is ruled out before that.
            if ((record.path == installs::recordKey(path) || record.sha256 == digest) && !record.sha256.isEmpty() &&
                installs::fileDigest(record.path) == record.sha256)
                return record;
        }
    } catch (const PlatformError &) {
    }
    return std::nullopt;
}

} // namespace

Discovery discoverFamily(const QString &path, const fonts::fontconfig::FileFaces &file,
                         const fonts::InstalledFaces &installed)
{
    Discovery result;
    if (!file.families.isEmpty()) {
        const QStringList after = fonts::mergeFamilies(installed.families, fonts::sortedUniqueFamilies(file.families));
        result = compareSnapshots(installed.families, after);
        // Set before the outcome is tested, so a SameCount result returned at the very end carries
        // the style too.
        result.style = file.firstStyle;
        if (result.outcome != Discovery::Outcome::SameCount)
            return result;
    }
    if (const QString reason = unreadableReason(path); !reason.isEmpty())
        return {Discovery::Outcome::Unusable, {}, {}, {}, reason};
    // Asked after unreadableReason, so a missing file or a folder gets its own reason instead of
    // this general one.
    if (file.families.isEmpty())
        return {Discovery::Outcome::Unusable, {}, {}, {}, QStringLiteral("it is not a font file that can be read")};
    for (const fonts::fontconfig::FaceName &face : file.faces) {
        // "Default" in the family list stands for the machine's default font:
        // a family of that name would be listed as that one.
        if (!installed.faceKeys.contains(fonts::faceKey(face)) &&
            face.family.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0)
            return {Discovery::Outcome::Found, face.family, file.firstStyle, {}, {}};
    }
    if (const auto record = recordedInstallOf(path))
        return {Discovery::Outcome::Installed, file.families.first(), file.firstStyle, record->path, {}};
    return result;
}

Discovery discoverFamily(const QString &path)
{
    return discoverFamily(path, fonts::fontconfig::facesOfFile(path), fonts::installedFacesNow());
}

QString unreadableReason(const QString &path)
{
    // Not blocking: a named pipe must not hang Open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return files::errorText(errno);
    struct stat info {};
    // Checks the descriptor, not the path, so the answer is about the file just opened. A folder
    // opens for reading as well and is turned away here.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular)
        return QStringLiteral("it is not a regular file");
    return {};
}

QString alreadyInstalledMessage(const QString &path)
{
    return QStringLiteral("Font \"%1\" may be already installed.").arg(QFileInfo(path).fileName());
}

QString unusableMessage(const QString &path, const QString &reason)
{
    // Both texts go into one arg call: with two calls in a row, a "%2" in the file name would be
    // taken for the second place.
    return QStringLiteral("Font \"%1\" cannot be opened: %2.").arg(QFileInfo(path).fileName(), reason);
}

QString installedByGlyphVaneMessage(const QString &path, const QString &installedAs)
{
    return QStringLiteral("Font \"%1\" is installed by Glyph Vane as %2; Uninstall Fonts removes it.")
        .arg(QFileInfo(path).fileName(), installedAs);
}

} // namespace gv::preview
