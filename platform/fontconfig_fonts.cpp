#include "platform/fontconfig_fonts.h"

#include <QFile>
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

void reinitialize()
{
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
