#include "platform/font_archives.h"

#include "platform/archive_libraries.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/font_paths.h"
#include "platform/xdg_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gv::fonts::archives {
namespace {

constexpr int kNameMax = 255;       // bytes of one part of a path (NAME_MAX)
constexpr int kEntryPathMax = 1024; // bytes of a whole entry path, well inside PATH_MAX
constexpr int kEntryLinesMax = 10;  // lines about single entries per archive
constexpr size_t kReadBlock = size_t(64) * 1024;

bool endsWithAny(const QString &name, std::initializer_list<const char *> suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](const char *suffix) { return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive); });
}

bool isWanted(const QString &fileName)
{
    return isFontFileName(fileName) || fileName.endsWith(QLatin1String(".pfm"), Qt::CaseInsensitive) ||
           isLicenceFileName(fileName);
}

// Files a Mac adds to the zips it makes: resource forks named like the fonts.
bool isMacMetadata(const QString &entryPath)
{
    return entryPath.startsWith(QLatin1String("__MACOSX/")) ||
           entryPath.section(QLatin1Char('/'), -1).startsWith(QLatin1String("._"));
}

QString randomSuffix()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))]);
    return suffix;
}

// Loaded by extractAt before anything here reads an archive.
const ArchiveLibraries &lib() { return *archiveLibraries(); }

const QRegularExpression &heldName()
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+-[A-Za-z0-9]{6}$"));
    return re;
}
// A folder not yet locked: made under this name, locked, then renamed.
const QRegularExpression &stagedName()
{
    static const QRegularExpression re(QStringLiteral("^\\.new-[0-9]+-[A-Za-z0-9]{6}$"));
    return re;
}

// Opens a folder below parent without following a link; -1 with errno set.
int openFolderAt(int parent, const QByteArray &name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A group of the user's own (Debian gives each user one) is no one else's.
bool othersCanWrite(const struct stat &info)
{
    return (info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && info.st_gid != ::getegid());
}

// Empty when only this user can change what lies in the folder: theirs, and
// no one else can write it.
QString whyNotPrivate(const struct stat &info)
{
    if (info.st_uid != ::geteuid())
        return QStringLiteral("the folder belongs to another user");
    if (othersCanWrite(info))
        return QStringLiteral("other users can write to the folder");
    return {};
}

// Opens folder by its real path one folder at a time from "/", never
// following a link: each folder above it one that only this user and root
// can change (a sticky one such as /tmp will do, as no one can rename what
// is ours in it), the folder itself private (whyNotPrivate). Its paths can
// then be handed to others safely. -1 and why otherwise.
int openPrivateFolder(const QString &folder, QString *realPath, QString *why)
{
    char *resolved = ::realpath(QFile::encodeName(folder).constData(), nullptr);
    if (resolved == nullptr) {
        *why = folder + QStringLiteral(": ") + files::errorText(errno);
        return -1;
    }
    const QByteArray real(resolved);
    ::free(resolved); // NOLINT(cppcoreguidelines-no-malloc): realpath's own
    QList<QByteArray> parts = real.split('/');
    parts.removeAll(QByteArray());
    // The folders above are only looked at (O_PATH): a home folder may be
    // searchable (0711) without being readable.
    UniqueFd current(::open("/", (parts.isEmpty() ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC));
    QByteArray at = "/";
    for (qsizetype i = 0;; ++i) {
        struct stat info {};
        if (current.get() < 0 || ::fstat(current.get(), &info) != 0) {
            *why = QFile::decodeName(at) + QStringLiteral(": ") + files::errorText(errno);
            return -1;
        }
        if (i == parts.size()) {
            *why = whyNotPrivate(info);
            if (!why->isEmpty()) {
                *why = QFile::decodeName(at) + QStringLiteral(": ") + *why;
                return -1;
            }
            *realPath = QFile::decodeName(at);
            const int fd = current.get();
            current.release();
            return fd;
        }
        if (info.st_uid != ::geteuid() && info.st_uid != 0) {
            *why = QFile::decodeName(at) + QStringLiteral(": the folder belongs to another user");
            return -1;
        }
        if (othersCanWrite(info) && (info.st_mode & S_ISVTX) == 0) {
            *why = QFile::decodeName(at) + QStringLiteral(": other users can write to the folder");
            return -1;
        }
        const int next = i + 1 < parts.size() ? ::openat(current.get(), parts[i].constData(),
                                                         O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                              : openFolderAt(current.get(), parts[i]);
        const int error = errno;
        current.reset(next);
        errno = error;
        at += (at.endsWith('/') ? "" : "/") + parts[i];
    }
}

// Removes everything in the folder open as fd, never following a link nor
// leaving its file system, so nothing outside it goes whatever was put there.
void removeContentsAt(int fd)
{
    struct stat self {};
    const int listed = ::dup(fd);
    DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (dir == nullptr) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    ::rewinddir(dir); // the copy shares its offset with fd, which may have been listed before
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        if (::strcmp(entry->d_name, ".") != 0 && ::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (::fstat(fd, &self) != 0)
        return;
    for (const QByteArray &name : names) {
        if (::unlinkat(fd, name.constData(), 0) == 0 || errno != EISDIR)
            continue;
        const UniqueFd folder(openFolderAt(fd, name));
        struct stat info {};
        if (folder.get() < 0 || ::fstat(folder.get(), &info) != 0 || info.st_dev != self.st_dev)
            continue;
        removeContentsAt(folder.get());
        ::unlinkat(fd, name.constData(), AT_REMOVEDIR);
    }
}

// Removes the folder name below parent with everything in it, when it is
// still the folder open as fd.
void removeFolderAt(int parent, const QByteArray &name, int fd)
{
    removeContentsAt(fd);
    struct stat mine {};
    struct stat there {};
    if (::fstat(fd, &mine) == 0 && ::fstatat(parent, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        files::sameFile(mine, there))
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

class ArchiveReader {
public:
    ArchiveReader() : m_a(lib().archive_read_new())
    {
        lib().archive_read_support_format_zip(m_a);
        lib().archive_read_support_format_tar(m_a);
        lib().archive_read_support_filter_gzip(m_a);
        lib().archive_read_support_filter_xz(m_a);
        lib().archive_read_support_filter_bzip2(m_a);
    }
    ~ArchiveReader() { lib().archive_read_free(m_a); }
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;
    archive *get() const { return m_a; }
    QString error() const
    {
        const char *text = lib().archive_error_string(m_a);
        return text != nullptr ? QString::fromUtf8(text) : QStringLiteral("unknown error");
    }

private:
    archive *m_a;
};

// Creates the extracted files under base: the folders of a file's path
// (never following a link) and the file itself, exclusively. An archive's
// files come folder by folder, so the last folder is kept open for the next.
class EntryFiles {
public:
    explicit EntryFiles(int base) : m_base(base) {}

    // The new file's descriptor, or -1 with errno set.
    int create(const QString &relativePath)
    {
        const qsizetype slash = relativePath.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0 && (m_folderFd.get() < 0 || relativePath.left(slash) != m_folder)) {
            m_folder = relativePath.left(slash);
            m_folderFd.reset(openFolders(m_folder));
            if (m_folderFd.get() < 0)
                return -1;
        }
        const int file =
            ::openat(slash >= 0 ? m_folderFd.get() : m_base, QFile::encodeName(relativePath.mid(slash + 1)).constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (file >= 0)
            ::fchmod(file, 0644); // whatever the umask took
        return file;
    }

private:
    // Makes and opens each folder of path in turn; -1 with errno set.
    int openFolders(const QString &path) const
    {
        int current = ::dup(m_base);
        for (const QString &part : path.split(QLatin1Char('/'))) {
            if (current < 0)
                return -1;
            const QByteArray name = QFile::encodeName(part);
            const bool made = ::mkdirat(current, name.constData(), 0700) == 0;
            const int next = !made && errno != EEXIST ? -1 : openFolderAt(current, name);
            if (made && next >= 0)
                ::fchmod(next, 0700); // whatever the umask took
            const int error = errno;
            ::close(current);
            errno = error;
            current = next;
        }
        return current;
    }

    const int m_base;
    QString m_folder;
    UniqueFd m_folderFd;
};

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

QString sizeText(qint64 bytes)
{
    if (bytes % (qint64(1) << 30) == 0)
        return QStringLiteral("%1 GiB").arg(bytes >> 30);
    if (bytes % (qint64(1) << 20) == 0)
        return QStringLiteral("%1 MiB").arg(bytes >> 20);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString parentOf(const QString &entryPath)
{
    const qsizetype slash = entryPath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : entryPath.left(slash);
}

struct Extracted {
    QString entryPath;
    QString path;
};

// The code page unzip would read a zip's names in that are not UTF-8, from
// the user's locale as the C library ranks its variables.
CodePage userZipNameCodePage()
{
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const QByteArray value = qgetenv(variable); !value.isEmpty())
            return zipNameCodePage(value);
    return zipNameCodePage({});
}

// Names a zip does not mark UTF-8 are in the DOS code page of the Windows
// that wrote it; a name that is valid UTF-8 is UTF-8 all the same (tools
// that never set the mark write it).
QString zipEntryName(const QByteArray &raw, CodePage legacy)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    return utf8.hasError() ? decode(raw, legacy) : text;
}

// A tar's name that is not UTF-8 stays so, and is refused.
QString entryName(archive_entry *entry, bool zip, CodePage zipLegacy)
{
    if (const char *utf8 = lib().archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    const char *raw = lib().archive_entry_pathname(entry);
    if (raw == nullptr)
        return QString(QChar::ReplacementCharacter);
    return zip ? zipEntryName(QByteArray(raw), zipLegacy) : QString::fromUtf8(raw);
}

struct ZipCloser {
    void operator()(zip_t *zip) const { lib().zip_discard(zip); }
};
struct InflaterFreer {
    void operator()(libdeflate_decompressor *inflater) const { lib().libdeflate_free_decompressor(inflater); }
};

// A zip's entries are compressed one by one, and inflating is most of an
// extraction: a second reader of the same file inflates the fonts ahead, on a
// thread of its own, while the main pass writes them out. The main pass still
// makes every decision (names, limits, files, messages) in the archive's order
// and only takes the bytes; whatever is in doubt (another entry under that
// number, name or size, an error, a large entry) it inflates itself. The
// reader takes each entry's compressed bytes whole (libzip) and inflates them
// in one call (libdeflate, twice zlib's speed), so the main pass waits for the
// entries the reader has planned rather than inflate them itself.
class InflateAhead {
public:
    InflateAhead(const QString &archivePath, const Limits &limits, CodePage zipLegacy)
        : m_largest(std::min(limits.totalBytes, kLargest)), m_entries(limits.entries), m_zipLegacy(zipLegacy)
    {
        if (!archivePath.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
            m_planned = true;
            return;
        }
        try {
            m_thread = std::thread([this, path = QFile::encodeName(archivePath)] { run(path); });
        } catch (const std::system_error &) {
            // No second reader: the main pass inflates every entry, as it can.
            m_planned = true;
        }
    }
    ~InflateAhead()
    {
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    InflateAhead(const InflateAhead &) = delete;
    InflateAhead &operator=(const InflateAhead &) = delete;

    // The main pass is at entry number index (counted from 1): it is left to
    // the main pass unless taken below, and what is held for earlier ones goes.
    void reach(qint64 index)
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_mainAt = index;
        for (auto it = m_slots.begin(); it != m_slots.end() && it->first < index;) {
            if (it->second.state == State::Inflating) {
                it->second.state = State::Unwanted;
                ++it;
            } else {
                it = m_slots.erase(it);
            }
        }
        m_changed.notify_all();
    }
    // The bytes of entry index, named name and of size bytes, when they were
    // inflated ahead whole; waits while they are planned or being inflated.
    bool take(qint64 index, const QString &name, qint64 size, QByteArray *bytes)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] {
            if (!m_planned)
                return false;
            const auto it = m_slots.find(index);
            if (it != m_slots.end())
                return it->second.state != State::Inflating;
            // Not begun: worth waiting for only while the reader is still to come to it.
            return index < m_aheadNext || !std::binary_search(m_plan.begin(), m_plan.end(), index);
        });
        const auto it = m_slots.find(index);
        if (it == m_slots.end())
            return false;
        const bool ready =
            it->second.state == State::Ready && it->second.name == name && it->second.bytes.size() == size;
        if (ready)
            *bytes = std::move(it->second.bytes);
        m_slots.erase(it);
        m_changed.notify_all();
        return ready;
    }

private:
    // Bytes of one entry held in memory, and how many entries ahead.
    static constexpr qint64 kLargest = qint64(8) << 20;
    static constexpr int kAhead = 2;

    enum class State { Inflating, Ready, Unwanted };
    struct Slot {
        State state = State::Inflating;
        QString name;
        QByteArray bytes;
    };
    struct PlannedEntry {
        qint64 index;
        QString name;
        zip_stat_t stat;
    };

    void run(const QByteArray &path)
    {
        try {
            inflateFonts(path);
        } catch (...) {
            // Out of memory: what it was inflating is left to the main pass.
            const std::lock_guard<std::mutex> guard(m_mutex);
            for (auto it = m_slots.begin(); it != m_slots.end();)
                it = it->second.state == State::Ready ? std::next(it) : m_slots.erase(it);
        }
        {
            // Whatever it did not begin is the main pass's.
            const std::lock_guard<std::mutex> guard(m_mutex);
            m_planned = true;
            m_aheadNext = std::numeric_limits<qint64>::max();
        }
        m_changed.notify_all();
    }

    void inflateFonts(const QByteArray &path)
    {
        const std::unique_ptr<zip_t, ZipCloser> zip(lib().zip_open(path.constData(), ZIP_RDONLY, nullptr));
        const std::unique_ptr<libdeflate_decompressor, InflaterFreer> inflater(lib().libdeflate_alloc_decompressor());
        if (!zip || !inflater)
            return;
        // libzip numbers the entries from 0 in the central directory's order,
        // the order the main pass meets them in unless the archive was made
        // oddly: then the names differ, and the main pass inflates its own.
        const qint64 count = std::min<qint64>(lib().zip_get_num_entries(zip.get(), 0), m_entries);
        constexpr zip_uint64_t kNeeded = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                         ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        std::vector<PlannedEntry> planned;
        for (qint64 index = 1; index <= count; ++index) {
            zip_stat_t stat;
            lib().zip_stat_init(&stat);
            if (lib().zip_stat_index(zip.get(), zip_uint64_t(index - 1), ZIP_FL_ENC_RAW, &stat) != 0 ||
                (stat.valid & kNeeded) != kNeeded || stat.encryption_method != ZIP_EM_NONE ||
                (stat.comp_method != ZIP_CM_DEFLATE && stat.comp_method != ZIP_CM_STORE) ||
                stat.size > zip_uint64_t(m_largest) ||
                // a compressed size no deflating gives for the size: the main pass's
                stat.comp_size > stat.size + stat.size / 8 + 1024)
                continue;
            const QString name = zipEntryName(QByteArray(stat.name), m_zipLegacy);
            if (name.endsWith(QLatin1Char('/')) || isArchiveFileName(name) || isMacMetadata(name) || !isWanted(name))
                continue;
            planned.push_back({index, name, stat});
        }
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            m_plan.reserve(planned.size());
            for (const PlannedEntry &entry : planned)
                m_plan.push_back(entry.index);
            m_planned = true;
        }
        m_changed.notify_all();

        std::vector<char> compressed;
        for (const PlannedEntry &entry : planned) {
            const qint64 index = entry.index;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stopping || index < m_mainAt || ready() < kAhead; });
                if (m_stopping)
                    return;
                m_aheadNext = index + 1;
                if (index < m_mainAt)
                    continue; // passed by the main pass
                m_slots[index].state = State::Inflating;
            }
            Slot done{State::Ready, entry.name, {}};
            const bool whole = inflateEntry(zip.get(), entry.stat, inflater.get(), compressed, &done.bytes);
            {
                const std::lock_guard<std::mutex> guard(m_mutex);
                const auto it = m_slots.find(index);
                if (whole && it != m_slots.end() && it->second.state == State::Inflating)
                    it->second = std::move(done);
                else if (it != m_slots.end())
                    m_slots.erase(it);
            }
            m_changed.notify_all();
        }
    }

    // Stricter than the main pass: the compressed bytes must end where the
    // archive says and give exactly the size and CRC it gives, else the main
    // pass inflates the entry and meets whatever is wrong with it.
    static bool inflateEntry(zip_t *zip, const zip_stat_t &stat, libdeflate_decompressor *inflater,
                             std::vector<char> &compressed, QByteArray *bytes)
    {
        const bool stored = stat.comp_method == ZIP_CM_STORE;
        if (stored && stat.comp_size != stat.size)
            return false;
        zip_file_t *file = lib().zip_fopen_index(zip, stat.index, ZIP_FL_COMPRESSED);
        if (file == nullptr)
            return false;
        *bytes = QByteArray(qsizetype(stat.size), Qt::Uninitialized);
        if (!stored)
            compressed.resize(stat.comp_size);
        char *into = stored ? bytes->data() : compressed.data();
        const zip_int64_t read = stat.comp_size == 0 ? 0 : lib().zip_fread(file, into, stat.comp_size);
        lib().zip_fclose(file);
        if (read < 0 || zip_uint64_t(read) != stat.comp_size)
            return false;
        size_t used = 0;
        if (!stored &&
            (lib().libdeflate_deflate_decompress_ex(inflater, compressed.data(), compressed.size(), bytes->data(),
                                                    size_t(bytes->size()), &used, nullptr) != LIBDEFLATE_SUCCESS ||
             used != compressed.size()))
            return false;
        return lib().libdeflate_crc32(0, bytes->constData(), size_t(bytes->size())) == stat.crc;
    }

    int ready() const
    {
        return int(std::count_if(m_slots.begin(), m_slots.end(),
                                 [](const auto &slot) { return slot.second.state == State::Ready; }));
    }

    const qint64 m_largest;
    const qint64 m_entries;
    const CodePage m_zipLegacy;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<qint64, Slot> m_slots; // by entry number
    qint64 m_mainAt = 0;
    bool m_planned = false;     // m_plan is complete
    std::vector<qint64> m_plan; // the entries to inflate ahead, in order
    qint64 m_aheadNext = 0;     // the first of them not begun
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

} // namespace

bool isArchiveFileName(const QString &fileName)
{
    return endsWithAny(fileName, {".zip", ".tar", ".tar.gz", ".tar.xz", ".tar.bz2"});
}

int licencePreference(const QString &fileName)
{
    const QString name = fileName.section(QLatin1Char('/'), -1);
    if (isFontFileName(name) || name.endsWith(QLatin1String(".pfm"), Qt::CaseInsensitive))
        return 0;
    QString stem = name;
    for (const char *suffix : {".txt", ".md"})
        if (stem.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            stem.chop(qsizetype(qstrlen(suffix)));
    static const char *const kLicences[] = {"OFL", "LICENSE", "LICENCE", "COPYING", "UFL"};
    for (const char *licence : kLicences)
        if (stem.compare(QLatin1String(licence), Qt::CaseInsensitive) == 0)
            return 3;
    for (const char *licence : kLicences)
        if (stem.startsWith(QLatin1String(licence), Qt::CaseInsensitive))
            return stem.contains(QLatin1String("FAQ"), Qt::CaseInsensitive) ? 1 : 2;
    return 0;
}

bool isLicenceFileName(const QString &fileName) { return licencePreference(fileName) > 0; }

QString safeEntryPath(const QString &entryPath, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why != nullptr)
            *why = reason;
        return QString();
    };
    const QString leaves = QStringLiteral("its path leads outside the archive's folder");
    const QString invalid = QStringLiteral("its name is not valid in the file system");
    QString path = entryPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A drive letter is as absolute as a leading slash.
    if (path.startsWith(QLatin1Char('/')) || (path.size() >= 2 && path[1] == QLatin1Char(':')))
        return refuse(leaves);
    QStringList kept;
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return refuse(leaves);
        if (QFile::encodeName(part).size() > kNameMax)
            return refuse(invalid);
        for (const QChar c : part)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter)
                return refuse(invalid);
        kept << part;
    }
    QString safe = kept.join(QLatin1Char('/'));
    if (safe.isEmpty() || QFile::encodeName(safe).size() > kEntryPathMax)
        return refuse(invalid);
    return safe;
}

namespace {

// Extracts into the folder open as base, whose path is folder.
Extraction extractInto(const QString &archivePath, int base, const QString &folder, const Limits &limits,
                       const FontExtracted &onFont)
{
    Extraction result;
    int entryLines = 0;
    int moreEntryLines = 0;
    const auto skipped = [&](const QString &entryPath, const QString &why) {
        if (entryLines++ < kEntryLinesMax)
            result.problems << archivePath + QStringLiteral(": ") + entryPath + QStringLiteral(" not extracted: ") +
                                   why;
        else
            ++moreEntryLines;
    };
    qint64 total = 0; // expanded bytes of the entries, declared or met
    qint64 written = 0;
    // What this archive may still take of the limit; the fonts already extracted had theirs.
    const qint64 budget = std::max<qint64>(0, limits.totalBytes - limits.usedBytes);
    const QString pastLimit =
        (limits.usedBytes > 0 ? QStringLiteral("with the archives extracted before it, ") : QString()) +
        QStringLiteral("it expands past ") + sizeText(limits.totalBytes);
    const auto fail = [&](const QString &why) {
        removeContentsAt(base);
        result.fonts.clear();
        result.problems << archivePath + QStringLiteral(" not opened: ") + why;
        result.expandedBytes = std::min(total, budget);
        return result;
    };

    EntryFiles entryFiles(base);
    const ArchiveReader reader;
    archive *a = reader.get();
    if (lib().archive_read_open_filename(a, QFile::encodeName(archivePath).constData(), kReadBlock) != ARCHIVE_OK)
        return fail(QStringLiteral("it is damaged, truncated or not an archive: ") + reader.error());

    QList<Extracted> fonts;
    struct Licence {
        QString path;
        int preference = 0;
    };
    QMap<QString, Licence> licences; // folder in the archive -> its best extracted licence
    const CodePage zipLegacy = userZipNameCodePage();
    InflateAhead inflateAhead(archivePath, limits, zipLegacy);
    qint64 entries = 0;
    std::vector<char> buffer(kReadBlock);
    for (;;) {
        archive_entry *entry = nullptr;
        const int status = lib().archive_read_next_header(a, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return fail(QStringLiteral("the archive is damaged or truncated: ") + reader.error());
        if (++entries > limits.entries)
            return fail(QStringLiteral("it holds more than %1 entries").arg(limits.entries));

        inflateAhead.reach(entries);
        const QString named =
            entryName(entry, (lib().archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP, zipLegacy);
        const mode_t type = lib().archive_entry_filetype(entry);
        if (type == AE_IFDIR)
            continue;
        QString why;
        const QString entryPath = safeEntryPath(named, &why);
        if (entryPath.isEmpty()) {
            skipped(named, why);
            continue;
        }
        if (type == AE_IFLNK || lib().archive_entry_hardlink(entry) != nullptr) {
            skipped(entryPath, QStringLiteral("links are not extracted"));
            continue;
        }
        if (type != AE_IFREG) {
            skipped(entryPath, QStringLiteral("it is a device or another special file"));
            continue;
        }
        if (lib().archive_entry_size_is_set(entry))
            total += std::max<la_int64_t>(0, lib().archive_entry_size(entry));
        if (total > budget)
            return fail(pastLimit);
        if (lib().archive_entry_is_encrypted(entry)) {
            skipped(entryPath, QStringLiteral("it is encrypted"));
            continue;
        }
        if (isArchiveFileName(entryPath)) {
            skipped(entryPath, QStringLiteral("archives inside archives are not opened"));
            continue;
        }
        if (isMacMetadata(entryPath) || !isWanted(entryPath))
            continue;

        const int file = entryFiles.create(entryPath);
        if (file < 0) {
            skipped(entryPath, errno == EEXIST ? QStringLiteral("the archive holds two files of that name")
                                               : files::errorText(errno));
            continue;
        }
        UniqueFd closer(file);
        const qint64 declared = lib().archive_entry_size_is_set(entry) ? lib().archive_entry_size(entry) : 0;
        qint64 read = 0;
        // Sizes the archive declares were counted; what it hid is counted as it comes.
        QString failure;
        const auto write = [&](const char *data, qint64 n) {
            read += n;
            if (total + std::max<qint64>(0, read - declared) > budget)
                failure = pastLimit;
            else if (!writeAll(file, data, size_t(n)))
                failure = QStringLiteral("its files cannot be extracted: ") + files::errorText(errno);
            return failure.isEmpty();
        };
        QByteArray inflated;
        if (lib().archive_entry_size_is_set(entry) && inflateAhead.take(entries, named, declared, &inflated)) {
            if (!write(inflated.constData(), inflated.size()))
                return fail(failure);
        } else {
            for (;;) {
                const la_ssize_t n = lib().archive_read_data(a, buffer.data(), buffer.size());
                if (n == 0)
                    break;
                if (n < 0)
                    return fail(QStringLiteral("the archive is damaged or truncated: ") + reader.error());
                if (!write(buffer.data(), n))
                    return fail(failure);
            }
        }
        closer.reset(-1);
        total += std::max<qint64>(0, read - declared);
        written += read;
        const QString path = folder + QLatin1Char('/') + entryPath;
        if (const int preference = licencePreference(entryPath); preference > 0) {
            Licence &best = licences[parentOf(entryPath)];
            if (preference > best.preference)
                best = {path, preference};
        } else if (isFontFileName(entryPath)) {
            fonts.append({entryPath, path});
            if (onFont)
                onFont(path);
        }
    }
    if (moreEntryLines > 0)
        result.problems << archivePath + QStringLiteral(": %1 more entries not extracted").arg(moreEntryLines);

    // Case only breaks ties, as in a folder of fonts.
    std::sort(fonts.begin(), fonts.end(), [](const Extracted &x, const Extracted &y) {
        const int folded = QString::compare(x.entryPath, y.entryPath, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : x.entryPath < y.entryPath;
    });
    for (const Extracted &font : fonts) {
        // The nearest of the best: a folder's FAQ does not hide the licence above it.
        Licence licence;
        for (QString at = parentOf(font.entryPath);; at = parentOf(at)) {
            const Licence here = licences.value(at);
            if (here.preference > licence.preference)
                licence = here;
            if (at.isEmpty())
                break;
        }
        result.fonts.append({font.path, archivePath + QLatin1Char('/') + font.entryPath, licence.path});
    }
    result.expandedBytes = total;
    if (result.fonts.isEmpty())
        result.problems << archivePath + QStringLiteral(" not opened: it holds no font file");
    else
        result.writtenBytes = written;
    return result;
}

Extraction extractAt(const QString &archivePath, int base, const QString &folder, const Limits &limits,
                     const FontExtracted &onFont)
{
    const Utf8NamesOnThisThread utf8Names;
    if (QString why; archiveLibraries(&why) == nullptr) {
        Extraction refused;
        refused.problems << archivePath + QStringLiteral(" not opened: the archive libraries cannot be loaded: ") + why;
        return refused;
    }
    try {
        return extractInto(archivePath, base, folder, limits, onFont);
    } catch (...) {
        // The fonts already handed on go too, as with any failure of the archive.
        removeContentsAt(base);
        throw;
    }
}

} // namespace

Extraction extractFonts(const QString &archivePath, const QString &folder, const Limits &limits,
                        const FontExtracted &onFont)
{
    QString realPath;
    QString why;
    const UniqueFd base(openPrivateFolder(folder, &realPath, &why));
    if (base.get() < 0) {
        Extraction refused;
        refused.problems << archivePath + QStringLiteral(" not opened: its files cannot be extracted: ") + why;
        return refused;
    }
    return extractAt(archivePath, base.get(), folder, limits, onFont);
}

QString archivesRoot() { return userCacheFolder() + QStringLiteral("/glyphvane/archives"); }

// ------------------------------------------------------------ private folder

PrivateFolder::PrivateFolder(const QString &root)
{
    if (files::makeFolderPath(root, 0700) != 0) {
        m_error = QStringLiteral("cannot make folder ") + root;
        return;
    }
    QString realRoot;
    m_rootFd.reset(openPrivateFolder(root, &realRoot, &m_error));
    if (m_rootFd.get() < 0)
        return;
    // Locked before it gets the name a cleaner looks for; a cleaner may still
    // take the staged folder of a copy that was killed before the rename.
    for (int attempt = 0; attempt < 8 && m_fd.get() < 0; ++attempt) {
        const QString name = QString::number(::getpid()) + QLatin1Char('-') + randomSuffix();
        const QByteArray staged = QFile::encodeName(QStringLiteral(".new-") + name);
        if (::mkdirat(m_rootFd.get(), staged.constData(), 0700) != 0) {
            m_error = realRoot + QStringLiteral(": ") + files::errorText(errno);
            if (errno == EEXIST)
                continue;
            return;
        }
        const int fd = openFolderAt(m_rootFd.get(), staged);
        if (fd < 0)
            continue;
        struct stat made {};
        if (::fchmod(fd, 0700) != 0 || ::fstat(fd, &made) != 0 || !whyNotPrivate(made).isEmpty() ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
            ::renameat(m_rootFd.get(), staged.constData(), m_rootFd.get(), QFile::encodeName(name).constData()) != 0) {
            ::close(fd);
            continue;
        }
        m_fd.reset(fd);
        m_name = QFile::encodeName(name);
        m_path = realRoot + QLatin1Char('/') + name;
        m_error.clear();
    }
    if (m_fd.get() < 0 && m_error.isEmpty())
        m_error = realRoot + QStringLiteral(": no private folder could be made");
}

PrivateFolder::~PrivateFolder()
{
    if (m_fd.valid())
        removeFolderAt(m_rootFd.get(), m_name, m_fd.get());
}

PrivateFolder::State PrivateFolder::state() const
{
    struct stat mine {};
    if (m_fd.get() < 0 || ::fstat(m_fd.get(), &mine) != 0 || mine.st_nlink == 0)
        return State::Gone;
    // Others are handed its path: the path must still lead to it, and not through a link.
    struct stat named {};
    struct stat reached {};
    if (::fstatat(m_rootFd.get(), m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::stat(QFile::encodeName(m_path).constData(), &reached) != 0)
        return errno == ENOENT ? State::Gone : State::Replaced;
    return files::sameFile(mine, named) && files::sameFile(mine, reached) ? State::Intact : State::Replaced;
}

QString PrivateFolder::newSubfolder(int *fd)
{
    if (m_fd.get() < 0)
        return {};
    for (;;) {
        const QByteArray name = QByteArray::number(++m_next);
        if (::mkdirat(m_fd.get(), name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            m_error = m_path + QStringLiteral(": ") + files::errorText(errno);
            return {};
        }
        const int opened = openFolderAt(m_fd.get(), name);
        if (opened < 0 || ::fchmod(opened, 0700) != 0) {
            m_error = m_path + QStringLiteral(": ") + files::errorText(errno);
            if (opened >= 0)
                ::close(opened);
            ::unlinkat(m_fd.get(), name.constData(), AT_REMOVEDIR);
            return {};
        }
        if (fd != nullptr)
            *fd = opened;
        else
            ::close(opened);
        return m_path + QLatin1Char('/') + QLatin1String(name);
    }
}

void PrivateFolder::remove(const QString &path)
{
    const QString prefix = m_path + QLatin1Char('/');
    if (m_fd.get() < 0 || !path.startsWith(prefix))
        return;
    const QList<QByteArray> parts = QFile::encodeName(path.mid(prefix.size())).split('/');
    if (std::any_of(parts.begin(), parts.end(),
                    [](const QByteArray &part) { return part.isEmpty() || part == "." || part == ".."; }))
        return;
    UniqueFd folder(::dup(m_fd.get()));
    for (qsizetype i = 0; i + 1 < parts.size() && folder.get() >= 0; ++i)
        folder.reset(openFolderAt(folder.get(), parts[i]));
    if (folder.get() < 0 || ::unlinkat(folder.get(), parts.last().constData(), 0) == 0 || errno != EISDIR)
        return;
    const UniqueFd inside(openFolderAt(folder.get(), parts.last()));
    if (inside.get() >= 0)
        removeFolderAt(folder.get(), parts.last(), inside.get());
}

int removeAbandoned(const QString &root)
{
    QString realRoot;
    QString why;
    const UniqueFd rootFd(openPrivateFolder(root, &realRoot, &why));
    if (rootFd.get() < 0)
        return 0;
    std::vector<QByteArray> names;
    const int listed = ::dup(rootFd.get());
    if (DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed)) {
        ::rewinddir(dir);
        while (const dirent *entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
    } else if (listed >= 0) {
        ::close(listed);
    }
    int removed = 0;
    for (const QByteArray &name : names) {
        const bool held = heldName().match(QString::fromLatin1(name)).hasMatch();
        if (!held && !stagedName().match(QString::fromLatin1(name)).hasMatch())
            continue;
        const UniqueFd fd(openFolderAt(rootFd.get(), name));
        struct stat info {};
        if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || info.st_uid != ::geteuid() ||
            ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // A staged folder is empty unless its maker is about to lock it: only rmdir.
        if (held)
            removeFolderAt(rootFd.get(), name, fd.get());
        else
            ::unlinkat(rootFd.get(), name.constData(), AT_REMOVEDIR);
        ++removed;
    }
    return removed;
}

// --------------------------------------------------------- this process's use

namespace {

struct Opened {
    QString root;
    std::unique_ptr<PrivateFolder> folder;
    QHash<QString, QString> subfolderOf; // extracted font -> its archive's subfolder
    QHash<QString, int> fontsLeft;       // subfolder -> fonts still listed
    QHash<QString, qint64> bytesOf;      // subfolder -> bytes of the files in it
    qint64 heldBytes = 0;                // of all the subfolders

    void forget()
    {
        subfolderOf.clear();
        fontsLeft.clear();
        bytesOf.clear();
        heldBytes = 0;
        folder.reset();
    }
};

Opened &opened()
{
    static Opened state;
    return state;
}

// This process's folder, made when there is none (or it went); null and why
// when it cannot be, or was replaced under its name: then what it held goes
// through its descriptor, and the next call makes a new one.
PrivateFolder *privateFolder(QString *why)
{
    Opened &s = opened();
    const QString root = archivesRoot();
    if (s.folder && s.root == root) {
        switch (s.folder->state()) {
        case PrivateFolder::State::Intact: return s.folder.get();
        case PrivateFolder::State::Replaced:
            *why = s.folder->path() + QStringLiteral(": the folder was replaced by another");
            s.forget();
            return nullptr;
        case PrivateFolder::State::Gone: break;
        }
    }
    s.forget();
    s.root = root;
    files::makeFolderPath(root, 0700);
    removeAbandoned(root);
    auto folder = std::make_unique<PrivateFolder>(root);
    if (folder->path().isEmpty()) {
        *why = folder->error();
        return nullptr;
    }
    s.folder = std::move(folder);
    return s.folder.get();
}

} // namespace

Expansion expandArchives(const QStringList &paths, const FontExtracted &onFont, const Limits &limits)
{
    Expansion result;
    Opened &s = opened();
    Limits left = limits;
    left.usedBytes += s.heldBytes;
    for (const QString &path : paths) {
        if (!isArchiveFileName(path) || !QFileInfo(path).isFile()) {
            result.files << path;
            continue;
        }
        QString why;
        PrivateFolder *folder = privateFolder(&why);
        int fd = -1;
        const QString subfolder = folder != nullptr ? folder->newSubfolder(&fd) : QString();
        if (subfolder.isEmpty()) {
            result.messages << path + QStringLiteral(" not opened: its fonts cannot be extracted: ") +
                                   (folder != nullptr ? folder->error() : why);
            continue;
        }
        const UniqueFd subfolderFd(fd);
        Extraction extraction;
        try {
            extraction = extractAt(path, fd, subfolder, left, onFont);
        } catch (...) {
            folder->remove(subfolder);
            throw;
        }
        left.usedBytes += extraction.expandedBytes;
        result.messages << extraction.problems;
        if (extraction.fonts.isEmpty()) {
            folder->remove(subfolder);
            continue;
        }
        s.fontsLeft.insert(subfolder, int(extraction.fonts.size()));
        s.bytesOf.insert(subfolder, extraction.writtenBytes);
        s.heldBytes += extraction.writtenBytes;
        for (const ExtractedFont &font : extraction.fonts) {
            s.subfolderOf.insert(font.path, subfolder);
            result.files << font.path;
            result.extracted.insert(font.path, font);
        }
    }
    return result;
}

void release(const QString &path)
{
    Opened &s = opened();
    if (!s.subfolderOf.contains(path) || !s.folder)
        return;
    const QString subfolder = s.subfolderOf.take(path);
    s.folder->remove(path);
    if (--s.fontsLeft[subfolder] <= 0) {
        s.fontsLeft.remove(subfolder);
        s.heldBytes -= s.bytesOf.take(subfolder);
        s.folder->remove(subfolder);
    }
}

void releaseAll() { opened().forget(); }

} // namespace gv::fonts::archives
