#pragma once
// Archives written by the tests themselves, hostile ones included, through
// libarchive's writer: names are stored exactly as given.
#include <QByteArray>
#include <QList>
#include <QString>

namespace gv::test {

// ZipStored: a zip whose files are stored as they are, not deflated.
enum class ArchiveFormat { Zip, ZipStored, Tar, TarGz, TarXz, TarBz2 };

struct ArchiveItem {
    enum class Kind { File, Folder, Symlink, Hardlink, CharDevice, Fifo };
    QByteArray name; // raw bytes, stored as they are
    QByteArray data = {};
    Kind kind = Kind::File;
    QByteArray target = {}; // of a link
};

// Writes items into a new archive at path; passphrase encrypts a zip's files.
// zipNameCodePage ("CP866") writes a zip's names, given in UTF-8, in that
// code page without the UTF-8 mark, as old Windows tools did.
// Fails the current test when libarchive refuses.
void writeArchive(const QString &path, ArchiveFormat format, const QList<ArchiveItem> &items,
                  const char *passphrase = nullptr, const char *zipNameCodePage = nullptr);

// The suffix a file of that format carries (".zip", ".tar.gz"...).
QString archiveSuffix(ArchiveFormat format);

} // namespace gv::test
