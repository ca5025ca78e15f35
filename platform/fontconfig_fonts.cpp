#include "platform/fontconfig_fonts.h"

#include "platform/freetype_library.h"
#include "platform/unique_fd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>
// after fontconfig.h, which it needs
#include <fontconfig/fcfreetype.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <hb.h>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace gv::fonts::fontconfig {
namespace {

struct FontSetDeleter {
    void operator()(FcFontSet *set) const { FcFontSetDestroy(set); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

QString firstFamily(FcPattern *pattern)
{
    FcChar8 *family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch || !family)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(family));
}

QString firstStyle(FcPattern *pattern)
{
    FcChar8 *style = nullptr;
    if (FcPatternGetString(pattern, FC_STYLE, 0, &style) != FcResultMatch || !style)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(style));
}

int integerOf(FcPattern *pattern, const char *object)
{
    int value = -1;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : -1;
}

FaceName faceNameOf(FcPattern *pattern)
{
    return {firstFamily(pattern), firstStyle(pattern), integerOf(pattern, FC_WEIGHT), integerOf(pattern, FC_SLANT),
            integerOf(pattern, FC_WIDTH)};
}

// A font's bytes are read into one buffer kept from file to file: FreeType
// maps a file it opens by path and unmaps it on close, and an unmapping costs
// every processor a flush of its address cache, which made it the costly
// part of reading a font's names. A file larger than this (a big collection)
// is left to the mapping, which reads only what it needs and keeps nothing.
constexpr off_t kReadWholeLimit = off_t(8) * 1024 * 1024;

enum class Read { Whole, TooLarge, Failed };

// Not blocking: a named pipe is no font and must not hang us.
Read readWholeFile(const QByteArray &file, QByteArray &into)
{
    const UniqueFd fd(::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid())
        return Read::Failed;
    struct stat info {};
    Read outcome = Read::Failed;
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        if (info.st_size > kReadWholeLimit) {
            outcome = Read::TooLarge;
        } else {
            into.resize(qsizetype(info.st_size));
            qsizetype done = 0;
            while (done < into.size()) {
                const ssize_t got = ::read(fd.get(), into.data() + done, size_t(into.size() - done));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                done += got;
            }
            into.resize(done);
            outcome = done > 0 ? Read::Whole : Read::Failed;
        }
    }
    return outcome;
}

// Whether the file's table directory lists no name table: a font made
// without one. FreeType leaves out of its view a table cut off or lying
// outside the file, so the directory itself is asked, through HarfBuzz.
bool listsNoNameTable(const QByteArray &file)
{
    hb_blob_t *blob = hb_blob_create_from_file_or_fail(file.constData());
    if (!blob)
        return false;
    hb_face_t *face = hb_face_create(blob, 0);
    unsigned count = hb_face_get_table_tags(face, 0, nullptr, nullptr); // at most 65,535
    std::vector<hb_tag_t> tags(count);
    hb_face_get_table_tags(face, 0, &count, tags.data());
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return count > 0 &&
           std::find(tags.begin(), tags.begin() + count, HB_TAG('n', 'a', 'm', 'e')) == tags.begin() + count;
}

// fontconfig names a face whose names it cannot read after its file, so a
// damaged file would pass for a family of its own; FreeType has the last
// word: the first face must open with glyphs and a family name (or no name
// table at all, as fc-scan and hb-view take it), and its first mapped glyph
// must load.
bool isDrawable(FT_Face face, const QByteArray &file)
{
    const bool named = face->family_name && *face->family_name;
    if (face->num_glyphs <= 0 || (!named && !(FT_IS_SFNT(face) && listsNoNameTable(file))))
        return false;
    FT_UInt glyph = 0;
    FT_Get_First_Char(face, &glyph);
    return FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0;
}

void addFace(FileFaces &result, FcPattern *pattern, bool first)
{
    const QString family = firstFamily(pattern);
    const QString style = firstStyle(pattern);
    if (first)
        result.firstStyle = style;
    if (!family.isEmpty() && !result.families.contains(family))
        result.families << family;
    const FaceName face = faceNameOf(pattern);
    if (!family.isEmpty() && !result.faces.contains(face))
        result.faces << face;
}

FileFaces queryFacesIn(const QByteArray &file, QByteArray &bytes)
{
    if (!freeTypeLibrary())
        return {};
    FreeTypeFace face;
    switch (readWholeFile(file, bytes)) {
    case Read::Failed: return {};
    case Read::Whole: face = FreeTypeFace::fromMemory(bytes.constData(), bytes.size(), 0); break;
    case Read::TooLarge: face = FreeTypeFace::fromFile(file, 0); break;
    }
    if (!face || !isDrawable(face.get(), file))
        return {};
    FileFaces result;
    // A file of one face with no variations holds one pattern, this face's;
    // any other has fontconfig walk its faces and named instances.
    if (face->num_faces == 1 && !FT_HAS_MULTIPLE_MASTERS(face.get())) {
        if (FcPattern *pattern =
                FcFreeTypeQueryFace(face.get(), reinterpret_cast<const FcChar8 *>(file.constData()), 0, nullptr)) {
            addFace(result, pattern, true);
            FcPatternDestroy(pattern);
        }
        return result;
    }
    FontSetPtr faces(FcFontSetCreate());
    int count = 0;
    // -1: every face and every named instance.
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8 *>(file.constData()), static_cast<unsigned>(-1), nullptr, &count,
                       faces.get());
    for (int i = 0; i < faces->nfont; ++i)
        addFace(result, faces->fonts[i], i == 0);
    return result;
}

FileFaces queryFacesOfFile(const QByteArray &file)
{
    static QByteArray bytes;
    FileFaces faces = queryFacesIn(file, bytes);
    // Most fonts are far smaller; a big one's buffer is not kept.
    constexpr qsizetype kKeptBytes = qsizetype(2) * 1024 * 1024;
    if (bytes.capacity() > kKeptBytes)
        bytes = QByteArray();
    return faces;
}

// Open Fonts asks for a file's families when it examines the file and again
// when it lists it; reading a font file is the costly part, so answers are
// kept while the file stays the same one, of the same size, unchanged
// since (to the nanosecond).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp &other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

bool stampOf(const QByteArray &file, FileStamp *stamp)
{
    struct stat info {};
    if (::stat(file.constData(), &info) != 0)
        return false;
    *stamp = {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    return true;
}

struct QueriedFile {
    FileStamp stamp;
    FileFaces faces;
};

QHash<QString, QueriedFile> &queriedFiles()
{
    static QHash<QString, QueriedFile> files;
    return files;
}

constexpr qsizetype kMaxQueriedFiles = 4096;

} // namespace

QStringList installedFaceFamilies()
{
    FcConfig *config = FcConfigGetCurrent();
    FcFontSet *system = FcConfigGetFonts(config, FcSetSystem);
    if (!system)
        return {};
    FcPattern *all = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // Listing by family merges faces that carry the same names.
    FontSetPtr listed(FcFontSetList(config, &system, 1, all, objects));
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    QStringList families;
    if (!listed)
        return families;
    families.reserve(listed->nfont);
    for (int i = 0; i < listed->nfont; ++i) {
        const QString family = firstFamily(listed->fonts[i]);
        if (!family.isEmpty())
            families << family;
    }
    return families;
}

QList<FaceName> installedFaceNames()
{
    FcConfig *config = FcConfigGetCurrent();
    FcFontSet *system = FcConfigGetFonts(config, FcSetSystem);
    if (!system)
        return {};
    FcPattern *all = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    const FontSetPtr listed(FcFontSetList(config, &system, 1, all, objects));
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    QList<FaceName> faces;
    for (int i = 0; listed && i < listed->nfont; ++i)
        faces.append(faceNameOf(listed->fonts[i]));
    return faces;
}

namespace {

// The reading (FreeType's library and the buffer are shared) and the kept
// answers serve Open's worker and the window's thread alike.
std::mutex &facesMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

FileFaces facesOfFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    const std::lock_guard<std::mutex> guard(facesMutex());
    const QByteArray file = QFile::encodeName(path);
    auto &cache = queriedFiles();
    FileStamp stamp;
    if (!stampOf(file, &stamp)) {
        cache.remove(path);
        return queryFacesOfFile(file);
    }
    const auto known = cache.constFind(path);
    if (known != cache.cend() && known->stamp == stamp)
        return known->faces;
    FileFaces faces = queryFacesOfFile(file);
    if (cache.size() >= kMaxQueriedFiles)
        cache.clear();
    cache.insert(path, {stamp, faces});
    return faces;
}

namespace {

QStringList strings(FcStrList *list)
{
    QStringList result;
    if (!list)
        return result;
    while (FcChar8 *s = FcStrListNext(list))
        result << QFile::decodeName(reinterpret_cast<const char *>(s));
    FcStrListDone(list);
    return result;
}

bool sameOrBelow(const QString &folder, const QString &root)
{
    return folder == root ||
           (folder.startsWith(root) && (root.endsWith(QLatin1Char('/')) || folder.at(root.size()) == QLatin1Char('/')));
}

// Symbolic links resolved where the folder exists, so two spellings of one
// folder compare equal.
QString canonicalFolder(const QString &folder)
{
    const QString canonical = QDir(folder).canonicalPath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

} // namespace

QStringList familiesOfFile(const QString &path) { return facesOfFile(path).families; }

QString firstStyleOfFile(const QString &path) { return facesOfFile(path).firstStyle; }

QList<FaceName> faceNamesOfFile(const QString &path) { return facesOfFile(path).faces; }

QStringList fontFolders() { return strings(FcConfigGetFontDirs(FcConfigGetCurrent())); }

QStringList configuredFontFolders() { return strings(FcConfigGetConfigDirs(FcConfigGetCurrent())); }

QStringList configFileFolders()
{
    QStringList folders;
    for (const QString &file : strings(FcConfigGetConfigFiles(FcConfigGetCurrent()))) {
        const QString folder = QFileInfo(file).isDir() ? file : QFileInfo(file).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

bool scansFolder(const QString &folder)
{
    // The configuration as a program started now reads it, without its fonts:
    // its font folders are then the <dir>s it names, whether they exist yet
    // or not (FcConfigGetConfigDirs lists the folders of configuration files).
    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return false;
    const QStringList roots = strings(FcConfigGetFontDirs(config));
    FcConfigDestroy(config);
    const QString wanted = canonicalFolder(folder);
    for (const QString &root : roots) {
        if (sameOrBelow(wanted, canonicalFolder(root)))
            return true;
    }
    return false;
}

LoadedConfiguration::LoadedConfiguration(LoadedConfiguration &&other) noexcept
    : m_config(std::exchange(other.m_config, nullptr))
{
}

LoadedConfiguration &LoadedConfiguration::operator=(LoadedConfiguration &&other) noexcept
{
    std::swap(m_config, other.m_config);
    return *this;
}

LoadedConfiguration::~LoadedConfiguration()
{
    if (m_config != nullptr)
        FcConfigDestroy(static_cast<FcConfig *>(m_config));
}

LoadedConfiguration LoadedConfiguration::read()
{
    LoadedConfiguration loaded;
    loaded.m_config = FcInitLoadConfigAndFonts();
    return loaded;
}

void reinitialize(LoadedConfiguration loaded)
{
    {
        const std::lock_guard<std::mutex> guard(facesMutex());
        queriedFiles().clear();
    }
    // As FcInitReinitialize: the configuration in use takes its own reference.
    if (loaded.m_config != nullptr)
        FcConfigSetCurrent(static_cast<FcConfig *>(loaded.m_config));
    else
        FcInitReinitialize();
}

bool bringUpToDate()
{
    FcConfig *before = FcConfigGetCurrent();
    FcInitBringUptoDate();
    return FcConfigGetCurrent() != before;
}

QStringList bestMatchFamilies(const QString &family)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    QStringList families;
    FcChar8 *name = nullptr;
    for (int i = 0; match && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        families << QString::fromUtf8(reinterpret_cast<const char *>(name));
    if (match)
        FcPatternDestroy(match);
    return families;
}

QString anyInstalledFile()
{
    FcFontSet *system = FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem);
    if (!system)
        return {};
    for (int i = 0; i < system->nfont; ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(system->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
            return QFile::decodeName(reinterpret_cast<const char *>(file));
    }
    return {};
}

} // namespace gv::fonts::fontconfig
