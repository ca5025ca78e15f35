/*
 * Builds an archive from a list of items with libarchive's writer, in one pass from the first
 * entry to the closing records. The format comes first, then the compression filter and the
 * options, and only then is the file opened and each item written as a header followed by its
 * data. Links, devices and fifos exist only as entries in the archive; none is created on disk.
 * Refusals by libarchive are reported as failures of the running test.
 */
#include "tests/support/archive_maker.h"

#include "platform/archive_libraries.h"

#include <QFile>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace gv::test {

// Both zip formats share a suffix, as they differ only in how the data is stored. A value outside
// the enumerators gives an empty string.
QString archiveSuffix(ArchiveFormat format)
{
    switch (format) {
    case ArchiveFormat::Zip:
    case ArchiveFormat::ZipStored: return QStringLiteral(".zip");
    case ArchiveFormat::Tar: return QStringLiteral(".tar");
    case ArchiveFormat::TarGz: return QStringLiteral(".tar.gz");
    case ArchiveFormat::TarXz: return QStringLiteral(".tar.xz");
    case ArchiveFormat::TarBz2: return QStringLiteral(".tar.bz2");
    }
    return {};
}

void writeArchive(const QString &path, ArchiveFormat format, const QList<ArchiveItem> &items, const char *passphrase,
                  const char *zipNameCodePage)
{
    // A name given in UTF-8 reaches its code page whatever the locale tests run in.
    const gv::fonts::archives::Utf8NamesOnThisThread utf8Names;
    archive *a = archive_write_new();
    if (format == ArchiveFormat::Zip || format == ArchiveFormat::ZipStored)
        archive_write_set_format_zip(a);
    else
        archive_write_set_format_pax_restricted(a);
    if (format == ArchiveFormat::ZipStored) {
        EXPECT_EQ(archive_write_set_options(a, "zip:compression=store"), ARCHIVE_OK) << archive_error_string(a);
    }
    if (format == ArchiveFormat::TarGz)
        archive_write_add_filter_gzip(a);
    if (format == ArchiveFormat::TarXz)
        archive_write_add_filter_xz(a);
    if (format == ArchiveFormat::TarBz2)
        archive_write_add_filter_bzip2(a);
    // This option and the encryption below are addressed to the zip writer, so both arguments must
    // stay null for the tar formats, or the checks fail.
    if (zipNameCodePage != nullptr) {
        EXPECT_EQ(archive_write_set_options(a, ("zip:hdrcharset=" + QByteArray(zipNameCodePage)).constData()),
                  ARCHIVE_OK)
            << archive_error_string(a);
    }
    if (passphrase != nullptr) {
        EXPECT_EQ(archive_write_set_options(a, "zip:encryption=zipcrypt"), ARCHIVE_OK) << archive_error_string(a);
        archive_write_set_passphrase(a, passphrase);
    }
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK)
        << archive_error_string(a);
    for (const ArchiveItem &item : items) {
        archive_entry *entry = archive_entry_new();
        // The name is passed as a C string, so it ends at its first zero byte.
        archive_entry_copy_pathname(entry, item.name.constData());
        // Folders get 0644 as well, so their entries carry no search bit.
        archive_entry_set_perm(entry, 0644);
        switch (item.kind) {
        case ArchiveItem::Kind::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The size must be known before the header is written, because it limits how much data
            // the entry then accepts. No other kind sets it, so data belongs to Kind::File.
            archive_entry_set_size(entry, item.data.size());
            break;
        case ArchiveItem::Kind::Folder: archive_entry_set_filetype(entry, AE_IFDIR); break;
        case ArchiveItem::Kind::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_copy_symlink(entry, item.target.constData());
            break;
        case ArchiveItem::Kind::Hardlink:
            // libarchive has no file type for hard links: a regular entry becomes one through its
            // link target.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_copy_hardlink(entry, item.target.constData());
            break;
        case ArchiveItem::Kind::CharDevice:
            archive_entry_set_filetype(entry, AE_IFCHR);
            archive_entry_set_rdev(entry, makedev(1, 3));
            break;
        case ArchiveItem::Kind::Fifo: archive_entry_set_filetype(entry, AE_IFIFO); break;
        }
        // Results get more negative as they get worse, so a warning passes here while
        // ARCHIVE_FAILED and ARCHIVE_FATAL do not.
        EXPECT_GE(archive_write_header(a, entry), ARCHIVE_WARN) << archive_error_string(a);
        if (!item.data.isEmpty()) {
            EXPECT_EQ(archive_write_data(a, item.data.constData(), size_t(item.data.size())), item.data.size());
        }
        archive_entry_free(entry);
    }
    // Closing writes the end of the archive, such as a zip's central directory, so errors can
    // still surface after the last item.
    EXPECT_EQ(archive_write_close(a), ARCHIVE_OK) << archive_error_string(a);
    archive_write_free(a);
}

} // namespace gv::test
