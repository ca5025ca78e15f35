#pragma once
// libarchive, libzip and libdeflate, loaded when the first archive is
// opened rather than at start: with what they pull in (libxml2, libcrypto,
// nettle, lz4...) they cost every start, also the many that open no archive.
#include <QString>
#include <archive.h>
#include <archive_entry.h>
#include <libdeflate.h>
#include <locale.h>
#include <zip.h>

namespace gv::fonts::archives {

// Every function of the three libraries the archives use.
#define GV_ARCHIVE_LIBRARY_FUNCTIONS(F)                                                                                \
    F(archive_entry_filetype)                                                                                          \
    F(archive_entry_hardlink)                                                                                          \
    F(archive_entry_is_encrypted)                                                                                      \
    F(archive_entry_pathname)                                                                                          \
    F(archive_entry_pathname_utf8)                                                                                     \
    F(archive_entry_size)                                                                                              \
    F(archive_entry_size_is_set)                                                                                       \
    F(archive_error_string)                                                                                            \
    F(archive_format)                                                                                                  \
    F(archive_read_data)                                                                                               \
    F(archive_read_free)                                                                                               \
    F(archive_read_new)                                                                                                \
    F(archive_read_next_header)                                                                                        \
    F(archive_read_open_filename)                                                                                      \
    F(archive_read_support_filter_bzip2)                                                                               \
    F(archive_read_support_filter_gzip)                                                                                \
    F(archive_read_support_filter_xz)                                                                                  \
    F(archive_read_support_format_tar)                                                                                 \
    F(archive_read_support_format_zip)                                                                                 \
    F(libdeflate_alloc_decompressor)                                                                                   \
    F(libdeflate_crc32)                                                                                                \
    F(libdeflate_deflate_decompress_ex)                                                                                \
    F(libdeflate_free_decompressor)                                                                                    \
    F(zip_discard)                                                                                                     \
    F(zip_fclose)                                                                                                      \
    F(zip_fopen_index)                                                                                                 \
    F(zip_fread)                                                                                                       \
    F(zip_get_num_entries)                                                                                             \
    F(zip_open)                                                                                                        \
    F(zip_stat_index)                                                                                                  \
    F(zip_stat_init)

struct ArchiveLibraries {
// A declaration's name cannot be parenthesised.
#define GV_ARCHIVE_LIBRARY_POINTER(name) decltype(&::name) name = nullptr; // NOLINT(bugprone-macro-parentheses)
    GV_ARCHIVE_LIBRARY_FUNCTIONS(GV_ARCHIVE_LIBRARY_POINTER)
#undef GV_ARCHIVE_LIBRARY_POINTER
};

// Loads the libraries on the first call (from any thread) and keeps them
// for the process. nullptr, with why set, when one cannot be loaded.
const ArchiveLibraries *archiveLibraries(QString *why = nullptr);

// libarchive converts entry names through the calling thread's locale: in a
// C or other non-UTF-8 locale it hands a name's bytes back changed. Reading
// (and writing) them in C.UTF-8 on this thread for the object's life lets the
// bytes decide, whatever the user's locale.
class Utf8NamesOnThisThread {
public:
    Utf8NamesOnThisThread() : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr)))
    {
        if (m_locale != locale_t(nullptr))
            m_previous = uselocale(m_locale);
    }
    ~Utf8NamesOnThisThread()
    {
        if (m_locale != locale_t(nullptr)) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    Utf8NamesOnThisThread(const Utf8NamesOnThisThread &) = delete;
    Utf8NamesOnThisThread &operator=(const Utf8NamesOnThisThread &) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = locale_t(nullptr);
};

} // namespace gv::fonts::archives
