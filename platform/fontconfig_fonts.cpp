#include "platform/fontconfig_fonts.h"

#include <QFile>
#include <QHash>
#include <sys/stat.h>
#include <fontconfig/fontconfig.h>
// after fontconfig.h, which it needs
#include <fontconfig/fcfreetype.h>
#include <memory>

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

QStringList queryFamiliesOfFile(const QByteArray &file)
{
    FontSetPtr faces(FcFontSetCreate());
    int count = 0;
    // -1: every face and every named instance.
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8 *>(file.constData()), static_cast<unsigned>(-1), nullptr,
                       &count, faces.get());
    QStringList families;
    for (int i = 0; i < faces->nfont; ++i) {
        const QString family = firstFamily(faces->fonts[i]);
        if (!family.isEmpty() && !families.contains(family))
            families << family;
    }
    return families;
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
    QStringList families;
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

QStringList familiesOfFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QByteArray file = QFile::encodeName(path);
    auto &cache = queriedFiles();
    FileStamp stamp;
    if (!stampOf(file, &stamp)) {
        cache.remove(path);
        return queryFamiliesOfFile(file);
    }
    const auto known = cache.constFind(path);
    if (known != cache.cend() && known->stamp == stamp)
        return known->families;
    QStringList families = queryFamiliesOfFile(file);
    if (cache.size() >= kMaxQueriedFiles)
        cache.clear();
    cache.insert(path, {stamp, families});
    return families;
}

void reinitialize()
{
    queriedFiles().clear();
    FcInitReinitialize();
}

bool bringUpToDate()
{
    FcConfig *before = FcConfigGetCurrent();
    FcInitBringUptoDate();
    return FcConfigGetCurrent() != before;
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
