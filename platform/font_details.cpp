/*
 * Reads what a font file says about itself and draws text samples from it, using FreeType for
 * faces, names and glyphs, HarfBuzz for layout features and shaping, and fontconfig for languages
 * and installed files. The path for details runs from readFontDetails through one OpenFace per
 * face to readFace, whose name lookups go through pickName and plainText. Samples take a separate
 * path: ownSampleText finds a text the face can show, and drawSample shapes and paints it. Both
 * paths share one mapped file per thread, so repeated calls on the same unchanged file do not map
 * it again.
 */
#include "platform/font_details.h"

#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/freetype_library.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H

// Needs fontconfig's and FreeType's types first.
#include <fontconfig/fcfreetype.h>

namespace gv::fonts::details {
namespace {

// A hostile collection or variable font may claim any number of faces.
constexpr int kMaxFaces = 1000;
// Bounds the named instances listed per variable face, as each costs a name lookup and a
// coordinate list.
constexpr int kMaxInstances = 1000;
// Serves twice: drawSample shapes at most this many code points, and shownCharacters collects at
// most this many distinct ones.
constexpr int kMaxSampleCharacters = 200;
// In logical pixels; drawSample multiplies it by the device pixel ratio.
constexpr int kMaxSampleWidth = 8000;

constexpr int kPlatformUnicode = 0;
constexpr int kPlatformMacintosh = 1;
constexpr int kPlatformWindows = 3;
// A primary language is the low ten bits of a Windows language ID: 0x0409 & 0x3FF is 0x009, and so
// is 0x0809 & 0x3FF.
constexpr int kEnglish = 0x09;
constexpr int kEnglishUnitedStates = 0x0409;

// The last font file read, mapped once: a collection's faces and their
// samples would otherwise each map the whole file, fault its pages in and
// unmap it again (most of the time of a large CJK collection). A changed
// file is mapped anew.
struct MappedFontFile {
    QString path;
    // Taken with fstat from the open descriptor, so it describes the very file that is mapped even
    // if the path is replaced meanwhile.
    struct stat identity {};
    QFile file;
    // Points into the mapping that file owns, so it is valid only as long as this object lives.
    const uchar *data = nullptr;
};

// Returns null when the path is no regular file, is empty, or cannot be opened or mapped; OpenFace
// then lets FreeType try the path itself.
std::shared_ptr<MappedFontFile> mappedFontFile(const QString &path)
{
    // One entry per thread, so no lock is needed. It keeps its file mapped until the thread maps
    // another one, and holders of the shared pointer keep a replaced mapping alive for as long as
    // they need it.
    thread_local std::shared_ptr<MappedFontFile> last;
    auto mapped = std::make_shared<MappedFontFile>();
    mapped->path = path;
    mapped->file.setFileName(path);
    // Opened first and then asked, so what is mapped is the file looked at
    // (but a pipe is never opened: that waits for a writer).
    if (!QFileInfo(path).isFile() || !mapped->file.open(QIODevice::ReadOnly) ||
        ::fstat(mapped->file.handle(), &mapped->identity) != 0 || !S_ISREG(mapped->identity.st_mode) ||
        mapped->identity.st_size <= 0)
        return {};
    // On a match the file just opened is dropped and the standing mapping is shared; the path is
    // compared too, so two names of one file do not share an entry.
    if (last && last->path == path && files::sameUnchangedFile(last->identity, mapped->identity))
        return last;
    mapped->data = mapped->file.map(0, mapped->identity.st_size);
    if (!mapped->data)
        return {};
    // Replaced only once the new mapping has succeeded, so a failed call leaves the earlier entry
    // in place.
    last = mapped;
    return mapped;
}

// An opened face together with the memory it reads from. Members are initialised in the order they
// are declared and destroyed in reverse, so mapped must stay first: opened reads its data, and
// face and error are taken from opened.
struct OpenFace {
    std::shared_ptr<MappedFontFile> mapped; // outlives the face made from it
    FreeTypeFace opened;
    FT_Face face = nullptr;
    FT_Error error = 0;
    // Does not throw on an unreadable font: callers have to check face for null, and error then
    // holds FreeType's reason.
    OpenFace(const QString &path, FT_Long index)
        : mapped(mappedFontFile(path)),
          opened(mapped ? FreeTypeFace::fromMemory(mapped->data, qint64(mapped->identity.st_size), index)
                        : FreeTypeFace::fromFile(QFile::encodeName(path), index)),
          face(opened.get()), error(opened.error())
    {
    }
};

// The user's name records: the exact Windows language IDs first where the
// primary language alone is not enough (Chinese scripts).
QList<int> exactLanguageIds(const QLocale &locale)
{
    // Other languages need no exact list, as the primary language comparison in rank tells them
    // apart well enough.
    if (locale.language() != QLocale::Chinese)
        return {};
    // Either the script or the territory is enough to choose the traditional list. The primary
    // part cannot tell the two apart: 0x0404 & 0x3FF and 0x0804 & 0x3FF are both 4.
    if (locale.script() == QLocale::TraditionalHanScript || locale.territory() == QLocale::Taiwan ||
        locale.territory() == QLocale::HongKong || locale.territory() == QLocale::Macao)
        return {0x0404, 0x0C04, 0x1404};
    return {0x0804, 0x1004};
}

// Lower is better; -1 for a record we cannot decode.
int rank(const RawName &record, const QLocale &locale)
{
    // Decoding first keeps an unreadable record from winning: pickName passes over negative ranks
    // and can fall back to a worse but readable one.
    if (decodeName(record).isNull())
        return -1;
    switch (record.platformId) {
    case kPlatformWindows: {
        // With a German locale, 0x0407 and the Austrian 0x0C07 both reduce to 0x07 and rank 1,
        // 0x0409 ranks 2, 0x0809 ranks 3 and a French 0x040C ranks 4.
        if (exactLanguageIds(locale).contains(record.languageId))
            return 0;
        const int primary = record.languageId & 0x3FF;
        const int wanted = windowsPrimaryLanguage(locale);
        // A wanted value of 0 means the locale's language is not in the table, so it must not be
        // compared with a record.
        if (wanted != 0 && primary == wanted)
            return 1;
        if (record.languageId == kEnglishUnitedStates)
            return 2;
        if (primary == kEnglish)
            return 3;
        return 4;
    }
    case kPlatformUnicode: return 5;
    // Language 0 is English among Macintosh records, so it goes before the other languages of that
    // platform.
    case kPlatformMacintosh: return record.languageId == 0 ? 6 : 7;
    default: return -1;
    }
}

// Copies each record's bytes, so the list does not depend on the face's memory afterwards. A
// record FreeType fails to load is left out and the rest are still read.
QList<RawName> rawNames(FT_Face face)
{
    QList<RawName> records;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name{};
        if (FT_Get_Sfnt_Name(face, i, &name) != 0)
            continue;
        records.append(RawName{name.platform_id, name.encoding_id, name.language_id, name.name_id,
                               QByteArray(reinterpret_cast<const char *>(name.string), int(name.string_len))});
    }
    return records;
}

// For names shown on one line: line breaks become spaces and runs of white space collapse.
QString shortName(const QList<RawName> &records, int nameId, const QLocale &locale)
{
    return plainText(pickName(records, nameId, locale), kWholeText);
}

// For texts such as a licence or a description, where the line breaks carry the paragraphs.
QString longText(const QList<RawName> &records, int nameId, const QLocale &locale)
{
    return plainText(pickName(records, nameId, locale), kWholeText, true);
}

// The numbers are the name IDs of the font's name table. An ID without a readable record leaves
// its field empty, which is not an error.
FaceNames faceNames(const QList<RawName> &records, const QLocale &locale)
{
    FaceNames n;
    n.copyright = longText(records, 0, locale);
    n.family = shortName(records, 1, locale);
    n.subfamily = shortName(records, 2, locale);
    n.uniqueId = shortName(records, 3, locale);
    n.fullName = shortName(records, 4, locale);
    n.version = shortName(records, 5, locale);
    n.postScriptName = shortName(records, 6, locale);
    n.trademark = longText(records, 7, locale);
    n.manufacturer = shortName(records, 8, locale);
    n.designer = shortName(records, 9, locale);
    n.description = longText(records, 10, locale);
    n.vendorUrl = shortName(records, 11, locale);
    n.designerUrl = shortName(records, 12, locale);
    n.licence = longText(records, 13, locale);
    n.licenceUrl = shortName(records, 14, locale);
    n.typographicFamily = shortName(records, 16, locale);
    n.typographicSubfamily = shortName(records, 17, locale);
    n.sampleText = shortName(records, 19, locale);
    return n;
}

QString faceFormat(FT_Face face)
{
    const char *name = FT_Get_Font_Format(face);
    QString format = QString::fromLatin1(name ? name : "");
    // FreeType gives the same "CFF" for a bare CFF font and for one wrapped in an OpenType file;
    // only the container test tells them apart.
    if (format == QLatin1String("CFF") && FT_IS_SFNT(face))
        return QStringLiteral("OpenType (CFF outlines)");
    if (format.isEmpty())
        return QStringLiteral("unknown");
    return format;
}

// A tag as its four bytes are, spaces kept: DejaVu's " RQD" is not "RQD",
// and shaping with the shown tag must find the font's feature. A byte
// outside printable ASCII shows as U+FFFD.
QString tagText(FT_ULong tag)
{
    QString text;
    // Goes from the highest byte to the lowest: 0x20525144 gives 0x20, 0x52, 0x51, 0x44, which is
    // " RQD".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = char16_t((tag >> shift) & 0xFF);
        text += byte >= 0x20 && byte <= 0x7E ? QChar(byte) : QChar(QChar::ReplacementCharacter);
    }
    return text;
}

// fvar's values are 32-bit 16.16 numbers; FreeType 2.12 hands a named
// instance's negative coordinates over as unsigned ones (slnt -10 as 65526).
double fromFixed(FT_Fixed value) { return double(std::int32_t(std::uint32_t(value))) / 65536.0; }

// One mapped copy of the file for HarfBuzz to read every face's layout tables from.
struct HarfBuzzBlob {
    // Null when HarfBuzz could not read the file; readFeatures then lists no features and the
    // other details still stand.
    hb_blob_t *handle;
    explicit HarfBuzzBlob(const QString &path)
        : handle(hb_blob_create_from_file_or_fail(QFile::encodeName(path).constData()))
    {
    }
    ~HarfBuzzBlob() { hb_blob_destroy(handle); }
    // A copy would release the same handle a second time.
    HarfBuzzBlob(const HarfBuzzBlob &) = delete;
    HarfBuzzBlob &operator=(const HarfBuzzBlob &) = delete;
};

// A hostile font may list any number of features; real ones list a few hundred at most.
constexpr unsigned kMaxFeatureRecords = 4000;

// Lists the face's substitution and positioning features as one set, each tag once, with the label
// the font itself gives where there is one. The name records have to come from the same face, as
// the labels are IDs into them.
void readFeatures(hb_blob_t *blob, int index, const QList<RawName> &records, const QLocale &locale,
                  FaceDetails &details)
{
    if (!blob)
        return;
    // The face holds its own reference to the blob, so releasing it here leaves the shared blob
    // usable for the next face.
    const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face(hb_face_create(blob, unsigned(index)),
                                                                      hb_face_destroy);
    for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        // Without a count pointer the call only reports how many feature records the table has.
        const unsigned total = hb_ot_layout_table_get_feature_tags(face.get(), table, 0, nullptr, nullptr);
        std::vector<hb_tag_t> tags(std::min(total, kMaxFeatureRecords));
        unsigned count = unsigned(tags.size());
        // Here count is both input and output: it goes in as the room in tags and comes back as
        // the number written.
        hb_ot_layout_table_get_feature_tags(face.get(), table, 0, &count, tags.data());
        for (unsigned i = 0; i < count; ++i) {
            const QString tag = tagText(tags[i]);
            // A table usually repeats a tag for several scripts and languages, and kern can stand
            // in both tables, so known tags are looked up before one is added.
            auto known = std::find_if(details.features.begin(), details.features.end(),
                                      [&](const OpenTypeFeature &f) { return f.tag == tag; });
            if (known == details.features.end()) {
                details.features.append(OpenTypeFeature{tag, QString()});
                // Appending may move the list's storage, so the iterator is taken again instead of
                // being kept from the search.
                known = details.features.end() - 1;
            }
            hb_ot_name_id_t label = HB_OT_NAME_ID_INVALID;
            // The first label that yields a text is kept; later records of the same tag are asked
            // only while the name is still empty. The tags were fetched from offset 0, so i is
            // also the feature's index in the table.
            if (known->name.isEmpty() &&
                hb_ot_layout_feature_get_name_ids(face.get(), table, i, &label, nullptr, nullptr, nullptr, nullptr) &&
                label != HB_OT_NAME_ID_INVALID)
                known->name = shortName(records, int(label), locale);
        }
    }
    // Puts the result in tag order, whichever table a feature came from; a tag beginning with a
    // space sorts before the lettered ones.
    std::sort(details.features.begin(), details.features.end(),
              [](const OpenTypeFeature &a, const OpenTypeFeature &b) { return a.tag < b.tag; });
}

// Needs details.faceIndex to be set already, as the instances' indices are built from it. A face
// without variations leaves both lists empty.
void readVariations(FT_Face face, const QList<RawName> &records, const QLocale &locale, FaceDetails &details)
{
    if (!FT_HAS_MULTIPLE_MASTERS(face))
        return;
    FT_MM_Var *mm = nullptr;
    // On success FreeType hands over an allocated description, which has to go back through
    // FT_Done_MM_Var below; everything kept from it is copied first.
    if (FT_Get_MM_Var(face, &mm) != 0 || !mm)
        return;
    for (FT_UInt a = 0; a < mm->num_axis; ++a) {
        const FT_Var_Axis &axis = mm->axis[a];
        QString name = shortName(records, int(axis.strid), locale);
        // The name record comes first because it can be in the user's language; the axis's own
        // name is the fallback.
        if (name.isEmpty() && axis.name)
            name = plainText(QString::fromLatin1(axis.name), kWholeText);
        details.axes.append(VariationAxis{tagText(axis.tag), name, fromFixed(axis.minimum), fromFixed(axis.def),
                                          fromFixed(axis.maximum)});
    }
    const FT_UInt instances = std::min<FT_UInt>(mm->num_namedstyles, kMaxInstances);
    for (FT_UInt i = 0; i < instances; ++i) {
        const FT_Var_Named_Style &style = mm->namedstyle[i];
        NamedInstance instance;
        instance.name = shortName(records, int(style.strid), locale);
        // One value per axis, in the order of details.axes, so position n in both lists belongs to
        // the same axis.
        for (FT_UInt a = 0; a < mm->num_axis; ++a)
            instance.coordinates.append(fromFixed(style.coords[a]));
        // FreeType's index form for a named instance: the instance, counted from 1, in the upper
        // bits and the face in the lower sixteen. The third instance (i = 2) of face 1 gives 3 *
        // 65536 + 1 = 196609; an upper part of 0 would mean the plain face.
        instance.faceIndex = int(((i + 1) << 16) | FT_UInt(details.faceIndex));
        details.instances.append(instance);
    }
    FT_Done_MM_Var(freeTypeLibrary(), mm);
}

// Gathers everything known about one open face. The face index is set and the name records are
// read first, because the later steps use them; the result does not refer to the face afterwards.
FaceDetails readFace(FT_Face face, hb_blob_t *blob, int index, const QLocale &locale)
{
    FaceDetails details;
    details.faceIndex = index;
    const QList<RawName> records = rawNames(face);
    details.names = faceNames(records, locale);
    details.format = faceFormat(face);
    details.glyphCount = int(face->num_glyphs);
    // FreeType marks a missing OS/2 table with version 0xFFFF, so the pointer alone does not prove
    // that the values were read.
    if (const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
        details.fsType = os2->fsType;
        QString vendor;
        // The characters are signed: without the step through unsigned char, a byte such as 0xE9
        // would be sign-extended and become U+FFE9.
        for (const FT_Char c : os2->achVendID)
            vendor += QChar(char16_t(static_cast<unsigned char>(c)));
        details.vendorCode = plainText(vendor, 4).trimmed();
    }
    readVariations(face, records, locale, details);
    // Only fonts in an SFNT container have the GSUB and GPOS tables that readFeatures looks for.
    if (FT_IS_SFNT(face))
        readFeatures(blob, index, records, locale, details);
    return details;
}

// Characters that change the direction of the text around them; shown raw, one in a font's name
// could reorder what stands next to it.
bool isBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Characters that would be invisible or upset the display. plainText deals with NUL, tabs and line
// breaks before it asks, so those never reach this test from there. Joiners such as U+200D are not
// listed, as some scripts need them.
bool isHiddenControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || isBidiControl(c) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
           c == 0xFFFE || c == 0xFFFF;
}

// Adds a glyph's coverage to image at (x, y), the most covered wins.
void blit(QImage &image, const FT_Bitmap &bitmap, int left, int top)
{
    for (int row = 0; row < int(bitmap.rows); ++row) {
        // Clipped pixel by pixel, since a glyph may reach beyond the image on any side, for
        // instance with a negative left bearing.
        const int y = top + row;
        if (y < 0 || y >= image.height())
            continue;
        // The pitch is signed and may be negative for a bitmap stored bottom up, so the offset is
        // computed in a signed type.
        const unsigned char *source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        uchar *target = image.scanLine(y);
        for (int col = 0; col < int(bitmap.width); ++col) {
            const int x = left + col;
            if (x < 0 || x >= image.width())
                continue;
            int coverage = 0;
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_GRAY: coverage = source[col]; break;
            // Eight pixels to a byte, the leftmost in the highest bit: column 10 is in byte 1
            // under the mask 0x80 >> 2 = 0x20.
            case FT_PIXEL_MODE_MONO: coverage = (source[col / 8] & (0x80 >> (col % 8))) ? 255 : 0; break;
            // Of a colour glyph only the alpha byte is used, so it is drawn as a silhouette in the
            // ink colour.
            case FT_PIXEL_MODE_BGRA: coverage = source[col * 4 + 3]; break;
            default: break;
            }
            // Taking the larger value keeps overlapping glyphs from erasing each other: 200 under
            // 100 stays 200, and a glyph's empty corners change nothing.
            target[x] = uchar(std::max(int(target[x]), coverage));
        }
    }
}

} // namespace

// Returns the low ten bits that Windows language IDs of this language share, or 0 for a language
// not listed, which rank takes as no match.
int windowsPrimaryLanguage(const QLocale &locale)
{
    // The array's size has to follow the number of entries: more do not compile, while fewer would
    // leave zeroed pairs at the end.
    static const std::array<std::pair<QLocale::Language, int>, 40> ids{{
        {QLocale::Arabic, 0x01},    {QLocale::Bulgarian, 0x02},
        {QLocale::Catalan, 0x03},   {QLocale::Chinese, 0x04},
        {QLocale::Czech, 0x05},     {QLocale::Danish, 0x06},
        {QLocale::German, 0x07},    {QLocale::Greek, 0x08},
        {QLocale::English, 0x09},   {QLocale::Spanish, 0x0A},
        {QLocale::Finnish, 0x0B},   {QLocale::French, 0x0C},
        {QLocale::Hebrew, 0x0D},    {QLocale::Hungarian, 0x0E},
        {QLocale::Icelandic, 0x0F}, {QLocale::Italian, 0x10},
        {QLocale::Japanese, 0x11},  {QLocale::Korean, 0x12},
        {QLocale::Dutch, 0x13},     {QLocale::NorwegianBokmal, 0x14},
        {QLocale::Polish, 0x15},    {QLocale::Portuguese, 0x16},
        {QLocale::Romanian, 0x18},  {QLocale::Russian, 0x19},
        {QLocale::Croatian, 0x1A},  {QLocale::Slovak, 0x1B},
        {QLocale::Albanian, 0x1C},  {QLocale::Swedish, 0x1D},
        {QLocale::Thai, 0x1E},      {QLocale::Turkish, 0x1F},
        {QLocale::Urdu, 0x20},      {QLocale::Indonesian, 0x21},
        {QLocale::Ukrainian, 0x22}, {QLocale::Belarusian, 0x23},
        {QLocale::Slovenian, 0x24}, {QLocale::Estonian, 0x25},
        {QLocale::Latvian, 0x26},   {QLocale::Lithuanian, 0x27},
        {QLocale::Persian, 0x29},   {QLocale::Vietnamese, 0x2A},
    }};
    for (const auto &[language, id] : ids) {
        if (language == locale.language())
            return id;
    }
    return 0;
}

namespace {

// glibc's MACINTOSH parts from Apple's table in two bytes: 0xC6 is Greek
// Delta there rather than INCREMENT, and 0xF0 a private-use code of glibc's
// own rather than Apple's U+F8FF. Name records are read by Apple's table.
QString decodeMacRoman(const QByteArray &bytes)
{
    QString text = decode(bytes, CodePage::MacRoman); // one character per byte
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (uchar(bytes[i]) == 0xC6)
            text[i] = QChar(u'\u2206');
        else if (uchar(bytes[i]) == 0xF0)
            text[i] = QChar(u'\uF8FF');
    }
    return text;
}

} // namespace

// A null result means that the record's encoding is not handled here, and rank relies on that to
// pass it over.
QString decodeName(const RawName &record)
{
    // Windows records in other encodings, such as the legacy East Asian ones, are not read as
    // UTF-16 and end in the null result below.
    const bool utf16 = record.platformId == kPlatformUnicode ||
                       (record.platformId == kPlatformWindows &&
                        (record.encodingId == 0 || record.encodingId == 1 || record.encodingId == 10));
    if (utf16) {
        // The storage starts uninitialised and the loop fills all of it. An odd last byte is
        // dropped: 5 bytes give 2 characters, from the pairs at 0 and 2.
        QString text(record.bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i + 1 < record.bytes.size(); i += 2) {
            // The high byte comes first: 0x00 0x41 is "A". The unsigned casts keep a byte of 0x80
            // or more from spreading its sign bit over the other half.
            text[i / 2] = QChar(char16_t((static_cast<unsigned char>(record.bytes[i]) << 8) |
                                         static_cast<unsigned char>(record.bytes[i + 1])));
        }
        return text;
    }
    if (record.platformId == kPlatformMacintosh && record.encodingId == 0)
        return decodeMacRoman(record.bytes);
    return {};
}

// Finds the best record for the locale and decodes it, or returns a null string when none is
// readable. With a German locale, a German record (rank 1) is taken over an American one (rank 2)
// wherever it stands in the list.
QString pickName(const QList<RawName> &records, int nameId, const QLocale &locale)
{
    const RawName *best = nullptr;
    int bestRank = 0;
    for (const RawName &record : records) {
        if (record.nameId != nameId)
            continue;
        const int r = rank(record, locale);
        // The strict comparison lets the first of several equally ranked records win.
        if (r >= 0 && (!best || r < bestRank)) {
            best = &record;
            bestRank = r;
        }
    }
    return best ? decodeName(*best) : QString();
}

// Makes text from a font or file fit to show: controls are replaced, white space is tidied and the
// length is limited. The limit counts characters, a surrogate pair as one, and the ellipsis of a
// cut text comes on top of it.
QString plainText(const QString &raw, int limit, bool keepLineBreaks)
{
    QString text;
    text.reserve(std::min<qsizetype>(raw.size(), limit + 1));
    int kept = 0;
    bool cut = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        char32_t c = raw[i].unicode();
        bool pair = false;
        // A valid pair is judged as one character; a surrogate without its partner becomes U+FFFD
        // below.
        if (QChar::isHighSurrogate(c) && i + 1 < raw.size() && raw[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(raw[i], raw[i + 1]);
            pair = true;
        } else if (QChar::isSurrogate(c)) {
            c = QChar::ReplacementCharacter;
        }
        // Reached only while input is left, so a text of exactly the limit is not marked: with
        // limit 4, "ABCD" stays as it is and "ABCDE" becomes "ABCD" with an ellipsis.
        if (kept >= limit) {
            cut = true;
            break;
        }
        if (c == 0)
            continue; // padding some makers leave at the end
        // The line feed that follows is turned into the break, so a CR LF pair yields one break,
        // not two.
        if (c == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n')
            continue;
        if (c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029) {
            text += keepLineBreaks ? QChar(u'\n') : QChar(u' ');
        } else if (c == u'\t') {
            text += QChar(u' ');
        } else if (isHiddenControl(c)) {
            text += QChar(QChar::ReplacementCharacter);
        } else if (pair) {
            text += raw[i];
            text += raw[i + 1];
        } else {
            text += QChar(char16_t(c));
        }
        // Steps over the low half, which has been dealt with together with the high one.
        if (pair)
            ++i;
        ++kept;
    }
    // Tidied before the ellipsis is added, so that it follows the last word directly and not a
    // space.
    text = keepLineBreaks ? text.trimmed() : text.simplified();
    if (cut)
        text += QChar(0x2026);
    return text;
}

QStringList embeddingInWords(std::uint16_t fsType)
{
    // The usage bits exclude each other; where a font sets several, the
    // least restrictive one counts.
    QStringList words;
    // Tested from the least restrictive bit on: 0x000C has both 0x0008 and 0x0004 set and counts
    // as editable. The two tests after this chain are independent, so 0x0104 gives "preview and
    // print only" and "no subsetting".
    if (fsType & 0x0008)
        words << QStringLiteral("editable");
    else if (fsType & 0x0004)
        words << QStringLiteral("preview and print only");
    else if (fsType & 0x0002)
        words << QStringLiteral("restricted: no embedding");
    else
        words << QStringLiteral("installable");
    if (fsType & 0x0100)
        words << QStringLiteral("no subsetting");
    if (fsType & 0x0200)
        words << QStringLiteral("bitmap only");
    return words;
}

// Decides whether an address found in a font may be shown as a link, and returns what to open or
// an empty string. Web addresses come back unchanged; a mail address is rebuilt from its checked
// part. Any other scheme is refused.
QString offeredLink(const QString &address)
{
    if (address.isEmpty() || address != address.trimmed())
        return {};
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    // QUrl gives the scheme in lower case, so an address written with HTTP in capitals matches
    // too.
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QString() : address;
    if (scheme == QLatin1String("mailto")) {
        // One address, nothing a mail program could read as a parameter.
        static const QRegularExpression bare(
            QStringLiteral(R"(^[^\s@?&%,;:<>"'()\[\]\\/]+@[^\s@?&%,;:<>"'()\[\]\\/]+$)"));
        // Decoded before the check, so an escaped character is judged as what it stands for: %2C
        // turns into a comma and is refused. The path does not include a query, so a subject or
        // further recipients given there are dropped.
        const QString to = url.path(QUrl::FullyDecoded);
        return bare.match(to).hasMatch() ? QStringLiteral("mailto:") + to : QString();
    }
    return {};
}

bool isOfferedLink(const QString &address) { return !offeredLink(address).isEmpty(); }

// Collects all the faces for callers that want them at once. The batched overload leaves
// file.faces empty, so the list gathered by the callback is put in at the end.
FileDetails readFontDetails(const QString &path, const QLocale &locale)
{
    QList<FaceDetails> faces;
    FileDetails file = readFontDetails(path, locale, [&faces](const FileDetails &, QList<FaceDetails> read) {
        faces += std::move(read);
        // True asks for the next batch.
        return true;
    });
    file.faces = std::move(faces);
    return file;
}

// Hands the faces to onFaces in index order as they are read: the first one alone and at once, the
// others in batches. When onFaces returns false, reading stops. If the file cannot be read, the
// error is set and onFaces is not called.
FileDetails readFontDetails(const QString &path, const QLocale &locale, const FacesRead &onFaces, int batchMilliseconds)
{
    FileDetails file;
    file.path = path;
    const QFileInfo info(path);
    if (!info.isFile()) {
        file.error = QStringLiteral("The file does not exist or is not a regular file.");
        return file;
    }
    file.size = info.size();
    const OpenFace first(path, 0);
    if (!first.face) {
        file.error = first.error == FT_Err_Unknown_File_Format
                         ? QStringLiteral("FreeType does not know this file's format.")
                         : QStringLiteral("FreeType cannot read this file (error %1).").arg(first.error);
        return file;
    }
    // Holds the claimed count between 1 and the limit: a claim of 5000 is read as 1000 faces. The
    // format text below still states the number the file claims.
    const int faceCount = int(std::clamp<FT_Long>(first.face->num_faces, 1, kMaxFaces));
    const HarfBuzzBlob blob(path);
    QList<FaceDetails> batch{readFace(first.face, blob.handle, 0, locale)};
    const QString format = batch.first().format;
    // The first face's format and axes stand for the whole file; a collection is described as such
    // even if its faces are variable.
    if (first.face->num_faces > 1)
        file.format = QStringLiteral("%1 collection of %2 faces").arg(format).arg(first.face->num_faces);
    else if (!batch.first().axes.isEmpty())
        file.format = QStringLiteral("%1, variable").arg(format);
    else
        file.format = format;
    file.faceCount = faceCount;
    // The exchange hands the list over and leaves batch empty, ready for the next faces.
    if (!onFaces(file, std::exchange(batch, {})))
        return file;
    QElapsedTimer batchTime;
    batchTime.start();
    for (int index = 1; index < faceCount; ++index) {
        const OpenFace face(path, index);
        // A face that cannot be opened ends the reading without an error, and the faces delivered
        // before it stand. So fewer faces than file.faceCount may arrive.
        if (!face.face)
            break;
        batch.append(readFace(face.face, blob.handle, index, locale));
        // Checked after each face, so a batch holds at least one, and a single slow face goes out
        // by itself.
        if (batchTime.elapsed() >= batchMilliseconds) {
            if (!onFaces(file, std::exchange(batch, {})))
                return file;
            batchTime.restart();
        }
    }
    // The faces read since the last delivery; the answer no longer matters, as nothing is left to
    // stop.
    if (!batch.isEmpty())
        onFaces(file, std::move(batch));
    return file;
}

// Asks fontconfig which languages the face's characters cover. The list is empty when it cannot
// read the face.
QStringList languageTagsOfFace(const QString &path, int faceIndex)
{
    QStringList tags;
    int count = 0;
    // The query returns a new pattern that has to be destroyed here.
    FcPattern *pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8 *>(QFile::encodeName(path).constData()),
                                         faceIndex, nullptr, &count);
    if (!pattern)
        return tags;
    FcLangSet *languages = nullptr;
    // The language set belongs to the pattern and is not released separately; it must not be used
    // once the pattern is destroyed.
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) == FcResultMatch && languages) {
        // This set, unlike the one above, is a new one and ours to destroy; the tags are copied
        // into QStrings before that.
        FcStrSet *set = FcLangSetGetLangs(languages);
        FcStrList *list = FcStrListCreate(set);
        while (const FcChar8 *tag = FcStrListNext(list))
            tags << QString::fromUtf8(reinterpret_cast<const char *>(tag));
        FcStrListDone(list);
        FcStrSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    tags.sort();
    return tags;
}

// Turns a fontconfig tag into an English name and falls back to the tag itself, so the result is
// never empty for a non-empty tag.
QString languageName(const QString &tag)
{
    if (tag == QLatin1String("und-zsye"))
        return QStringLiteral("Emoji");
    if (tag == QLatin1String("und-zmth"))
        return QStringLiteral("Mathematical notation");
    // "zh-tw" splits into a language and a territory and becomes "Chinese (Taiwan)". A second part
    // that Qt does not know as a territory is shown as it is written.
    const QStringList parts = tag.split(u'-');
    const QLocale::Language language = QLocale::codeToLanguage(parts.first());
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return tag;
    QString name = QLocale::languageToString(language);
    if (parts.size() > 1) {
        const QLocale::Territory territory = QLocale::codeToTerritory(parts.at(1));
        name += QStringLiteral(" (%1)").arg(territory == QLocale::AnyTerritory ? parts.at(1)
                                                                               : QLocale::territoryToString(territory));
    }
    return name;
}

// Asks fontconfig's current configuration for the files that provide a family; the result is
// sorted, with each path once.
QStringList installedFilesOfFamily(const QString &family)
{
    QStringList files;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    // Limits the listing to the file property, the only one read below.
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    if (FcFontSet *set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8 *file = nullptr;
            // The string belongs to the font set, so it is decoded into a QString before the set
            // is destroyed.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file) {
                const QString path = QFile::decodeName(reinterpret_cast<const char *>(file));
                if (!files.contains(path))
                    files << path;
            }
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    files.sort();
    return files;
}

// Returns an English description for a known feature tag and an empty string otherwise, so a
// caller can tell that it has only the tag to show.
QString registeredFeatureName(const QString &tag)
{
    // Built on the first call and kept; the numbered families ss and cv are computed below instead
    // of being listed.
    static const QHash<QString, QString> names{
        {"aalt", "Access all alternates"},
        {"abvm", "Above-base mark positioning"},
        {"blwm", "Below-base mark positioning"},
        {"c2sc", "Small capitals from capitals"},
        {"calt", "Contextual alternates"},
        {"case", "Case-sensitive forms"},
        {"ccmp", "Glyph composition/decomposition"},
        {"clig", "Contextual ligatures"},
        {"cpsp", "Capital spacing"},
        {"cswh", "Contextual swash"},
        {"curs", "Cursive positioning"},
        {"dlig", "Discretionary ligatures"},
        {"dnom", "Denominators"},
        {"expt", "Expert forms"},
        {"fina", "Terminal forms"},
        {"frac", "Fractions"},
        {"fwid", "Full widths"},
        {"halt", "Alternate half widths"},
        {"hist", "Historical forms"},
        {"hlig", "Historical ligatures"},
        {"hwid", "Half widths"},
        {"init", "Initial forms"},
        {"isol", "Isolated forms"},
        {"ital", "Italics"},
        {"jp78", "JIS78 forms"},
        {"jp83", "JIS83 forms"},
        {"jp90", "JIS90 forms"},
        {"jp04", "JIS2004 forms"},
        {"kern", "Kerning"},
        {"liga", "Standard ligatures"},
        {"lnum", "Lining figures"},
        {"locl", "Localized forms"},
        {"mark", "Mark positioning"},
        {"medi", "Medial forms"},
        {"mkmk", "Mark to mark positioning"},
        {"nalt", "Alternate annotation forms"},
        {"numr", "Numerators"},
        {"onum", "Oldstyle figures"},
        {"ordn", "Ordinals"},
        {"palt", "Proportional alternate widths"},
        {"pcap", "Petite capitals"},
        {"pnum", "Proportional figures"},
        {"pwid", "Proportional widths"},
        {"rclt", "Required contextual alternates"},
        {"rlig", "Required ligatures"},
        {"ruby", "Ruby notation forms"},
        {"salt", "Stylistic alternates"},
        {"sinf", "Scientific inferiors"},
        {"smcp", "Small capitals"},
        {"smpl", "Simplified forms"},
        {"subs", "Subscript"},
        {"sups", "Superscript"},
        {"swsh", "Swash"},
        {"titl", "Titling"},
        {"tnum", "Tabular figures"},
        {"trad", "Traditional forms"},
        {"twid", "Third widths"},
        {"unic", "Unicase"},
        {"valt", "Alternate vertical metrics"},
        {"vert", "Vertical alternates"},
        {"vkrn", "Vertical kerning"},
        {"vpal", "Proportional alternate vertical metrics"},
        {"vrt2", "Vertical alternates and rotation"},
        {"zero", "Slashed zero"},
    };
    static const QRegularExpression numbered(QStringLiteral("^(ss|cv)(\\d\\d)$"));
    const QRegularExpressionMatch match = numbered.match(tag);
    if (match.hasMatch()) {
        const int number = match.captured(2).toInt();
        // "ss05" gives "Stylistic set 5", while "ss00" and "ss21" fall outside the range and give
        // an empty string.
        if (match.captured(1) == QLatin1String("ss") && number >= 1 && number <= 20)
            return QStringLiteral("Stylistic set %1").arg(number);
        if (match.captured(1) == QLatin1String("cv") && number >= 1)
            return QStringLiteral("Character variant %1").arg(number);
        return {};
    }
    return names.value(tag);
}

// A tag missing from the set, such as smcp or ss01, counts as off. changedFeatures measures the
// user's choices against this.
bool isFeatureOnByDefault(const QString &tag)
{
    // HarfBuzz's horizontal defaults and the forms its script shapers apply.
    static const QSet<QString> onByDefault{
        "abvf", "abvm", "abvs", "akhn", "blwf", "blwm", "blws", "calt", "ccmp", "cfar", "cjct",
        "clig", "curs", "dist", "fin2", "fin3", "fina", "half", "haln", "init", "isol", "kern",
        "liga", "ljmo", "locl", "mark", "med2", "medi", "mkmk", "mset", "nukt", "pref", "pres",
        "pstf", "psts", "rclt", "rkrf", "rlig", "rphf", "rvrn", "stch", "tjmo", "vatu", "vjmo",
    };
    return onByDefault.contains(tag);
}

// Pairs features and switches by position and keeps only what differs from the default: liga on
// adds nothing, liga off and smcp on are both kept. Entries of the longer list without a partner
// are ignored.
QList<FeatureSetting> changedFeatures(const QList<OpenTypeFeature> &features, const QList<bool> &on)
{
    QList<FeatureSetting> changed;
    for (qsizetype i = 0; i < features.size() && i < on.size(); ++i) {
        if (on[i] != isFeatureOnByDefault(features[i].tag))
            changed.append(FeatureSetting{features[i].tag, on[i]});
    }
    return changed;
}

namespace {

using HarfBuzzFont = std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)>;

// Every character of text but spaces and controls, each once.
QList<char32_t> shownCharacters(const QString &text)
{
    QList<char32_t> characters;
    for (const char32_t c : text.toUcs4()) {
        // Format characters are left out as well, because a face may lack a glyph for a zero-width
        // character and still show the text in full.
        if (!QChar::isSpace(c) && QChar::category(c) != QChar::Other_Control &&
            QChar::category(c) != QChar::Other_Format && !characters.contains(c))
            characters.append(c);
        // The limit counts distinct characters, which also keeps the linear search for duplicates
        // short.
        if (characters.size() >= kMaxSampleCharacters)
            break;
    }
    return characters;
}

// How many of characters the face has, as the shaper looks them up.
int charactersOfFace(FT_Face face, const QList<char32_t> &characters)
{
    // The font holds its own reference to the face, so destroying it here leaves the caller's face
    // open.
    const HarfBuzzFont font(hb_ft_font_create_referenced(face), hb_font_destroy);
    int found = 0;
    for (const char32_t c : characters) {
        hb_codepoint_t glyph = 0;
        // Glyph 0 is the .notdef glyph, so a character mapped to it counts as missing.
        if (hb_font_get_nominal_glyph(font.get(), c, &glyph) && glyph != 0)
            ++found;
    }
    return found;
}

// A line in each of the languages fontconfig names, for a face that has no
// sample of its own and lacks the user's text; the first one the face has
// whole is offered.
struct LanguageSample {
    const char *language; // fontconfig's tag, or its first part
    const char *text;
};
// The order is the order of preference: ownSampleText takes the first entry that fits, so a face
// with both Latin and Cyrillic letters gets the English line.
constexpr LanguageSample kLanguageSamples[] = {
    {"en", "The quick brown fox jumps over the lazy dog"},
    {"ru", "Съешь же ещё этих мягких французских булок"},
    {"el", "Γαζέες καὶ μυρτιὲς δὲν θὰ βρῶ πιὰ στὸ χρυσαφὶ ξέφωτο"},
    {"ar", "نص حكيم له سر قاطع وذو شأن عظيم"},
    {"fa", "سلام دنیا"},
    {"he", "שלום עולם"},
    {"hy", "Բարեւ աշխարհ"},
    {"ka", "გამარჯობა მსოფლიო"},
    {"th", "สวัสดีชาวโลก"},
    {"lo", "ສະບາຍດີ"},
    {"km", "សួស្តី​ពិភពលោក"},
    {"my", "မင်္ဂလာပါ"},
    {"hi", "नमस्ते दुनिया"},
    {"bn", "হ্যালো বিশ্ব"},
    {"pa", "ਸਤਿ ਸ੍ਰੀ ਅਕਾਲ"},
    {"gu", "નમસ્તે દુનિયા"},
    {"or", "ନମସ୍କାର"},
    {"ta", "வணக்கம் உலகம்"},
    {"te", "హలో ప్రపంచం"},
    {"kn", "ನಮಸ್ಕಾರ ಪ್ರಪಂಚ"},
    {"ml", "നമസ്കാരം ലോകം"},
    {"si", "ආයුබෝවන්"},
    {"bo", "བཀྲ་ཤིས་བདེ་ལེགས།"},
    {"am", "ሰላም ለዓለም"},
    {"chr", "ᎣᏏᏲ ᎡᎶᎯ"},
    {"ja", "いろはにほへと 色は匂へど"},
    {"ko", "안녕하세요 세계"},
    {"zh-cn", "你好，世界"},
    {"zh-tw", "你好，世界"},
    {"zh-hk", "你好，世界"},
    {"mn-mn", "Сайн байна уу"},
};

// The hyphen keeps short codes apart: "ka" matches "ka" and a tag beginning "ka-", but not "kaa".
bool namesLanguage(const QStringList &tags, const QString &language)
{
    return std::any_of(tags.begin(), tags.end(),
                       [&](const QString &tag) { return tag == language || tag.startsWith(language + u'-'); });
}

// Letters the face has, in the order of its character map.
QString lettersOfFace(FT_Face face)
{
    constexpr int kLetters = 24;
    QString letters;
    int count = 0;
    FT_UInt glyph = 0;
    // FreeType reports the end of the character map, or an empty one, with glyph 0.
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0 && count < kLetters;
         c = FT_Get_Next_Char(face, c, &glyph)) {
        if (c <= 0x10FFFF && QChar::isLetter(char32_t(c))) {
            letters += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
            ++count;
        }
    }
    return letters;
}

} // namespace

// Shapes the text with HarfBuzz, gathers the glyphs' coverage in a grey image and finally mixes
// ink and paper by it. Returns a null image when the face cannot be opened or sized. The face
// belongs to this call, so its size and axes do not affect other callers.
QImage drawSample(const QString &path, int faceIndex, const QString &text, int pixelSize,
                  const QList<double> &axisPosition, const QList<FeatureSetting> &features, const SampleStyle &style)
{
    const OpenFace opened(path, faceIndex);
    FT_Face face = opened.face;
    if (!face)
        return {};
    const qreal ratio = std::clamp<qreal>(style.devicePixelRatio, 1, 8);
    // The whole drawing is done in device pixels: size 20 at a ratio of 1.5 is drawn at 30.
    const int devicePixels = std::max(1, int(std::lround(pixelSize * ratio)));
    // A bitmap-only face refuses sizes it does not have; its first built-in size is then used, so
    // the sample may come out larger or smaller than asked.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(devicePixels)) != 0 &&
        (face->num_fixed_sizes == 0 || FT_Select_Size(face, 0)))
        return {};
    if (!axisPosition.isEmpty() && FT_HAS_MULTIPLE_MASTERS(face)) {
        std::vector<FT_Fixed> coords;
        // The values go by position, in the order of the face's axes, as 16.16 numbers: 1.5
        // becomes 98304.
        for (const double value : axisPosition)
            coords.push_back(FT_Fixed(std::lround(value * 65536.0)));
        FT_Set_Var_Design_Coordinates(face, FT_UInt(coords.size()), coords.data());
    }
    const FT_Int32 loadFlags = FT_LOAD_DEFAULT | FT_LOAD_COLOR;
    // Made after the size and the axes are set: HarfBuzz takes both from the face.
    const HarfBuzzFont font(hb_ft_font_create_referenced(face), hb_font_destroy);
    // The same flags are used to load the glyphs below, so the advances HarfBuzz lays out with
    // match the shapes that are drawn.
    hb_ft_font_set_load_flags(font.get(), loadFlags);
    const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
    // Cut as whole code points, so the limit cannot split a surrogate pair.
    QList<uint> characters = text.toUcs4();
    if (characters.size() > kMaxSampleCharacters)
        characters.resize(kMaxSampleCharacters);
    hb_buffer_add_utf32(buffer.get(), characters.constData(), int(characters.size()), 0, int(characters.size()));
    // Sets direction and script from the text itself, so Arabic is joined and laid out from right
    // to left.
    hb_buffer_guess_segment_properties(buffer.get());
    std::vector<hb_feature_t> settings;
    for (const FeatureSetting &setting : features) {
        const QByteArray tag = setting.tag.toLatin1();
        // Applies to the whole text; 0 switches off a feature that HarfBuzz would otherwise apply
        // by itself.
        settings.push_back(hb_feature_t{hb_tag_from_string(tag.constData(), int(tag.size())), setting.on ? 1U : 0U,
                                        HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    }
    hb_shape(font.get(), buffer.get(), settings.data(), unsigned(settings.size()));
    unsigned count = 0;
    const hb_glyph_info_t *glyphs = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer.get(), &count);

    // Advances and offsets are in 64ths of a pixel, hence the shifts by 6.
    hb_position_t width = 0;
    for (unsigned i = 0; i < count; ++i)
        width += positions[i].x_advance;
    const int ascent = int(face->size->metrics.ascender >> 6);
    // FreeType's descender is negative below the baseline: -320 becomes 320 >> 6 = 5 pixels.
    const int descent = int(-face->size->metrics.descender >> 6);
    const int margin = int(std::lround(4 * ratio));
    // An advance of 6400 at ratio 1 gives 100 pixels plus two margins of 4, so 108. The lower
    // bounds keep the image valid for a text without glyphs or a face with odd metrics.
    QImage coverage(std::clamp(int(width >> 6) + 2 * margin, 1, int(kMaxSampleWidth * ratio)),
                    std::max(1, ascent + descent + 2 * margin), QImage::Format_Grayscale8);
    // QImage does not clear its memory, and blit only ever raises values, so it has to start from
    // zero.
    coverage.fill(0);
    hb_position_t pen = margin * 64;
    const int baseline = margin + ascent;
    for (unsigned i = 0; i < count; ++i) {
        // A glyph that cannot be loaded or rendered draws nothing, but the pen still advances and
        // leaves its gap.
        if (FT_Load_Glyph(face, glyphs[i].codepoint, loadFlags) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            // Adding 32, half a pixel, rounds to the nearest one: a pen at 256 with an offset of
            // 40 is 328 >> 6 = 5.
            const int x = int((pen + positions[i].x_offset + 32) >> 6);
            // Font offsets grow upwards and image rows downwards, so the offset is subtracted.
            const int y = baseline - int((positions[i].y_offset + 32) >> 6);
            const FT_Bitmap &bitmap = face->glyph->bitmap;
            if (glyphs[i].codepoint == 0 && (bitmap.width == 0 || bitmap.rows == 0)) {
                // A missing character still shows where it is, whatever the
                // font's .notdef looks like.
                const int boxWidth = std::max(int(positions[i].x_advance >> 6) - 2 * margin, devicePixels / 2);
                // Three quarters of the ascent is about the height of a capital: an ascent of 24
                // gives a box 18 pixels high.
                QImage box(boxWidth, std::max(1, ascent * 3 / 4), QImage::Format_Grayscale8);
                box.fill(255);
                const int line = std::max(1, devicePixels / 16);
                // The box starts filled and its inside is cleared, leaving a frame of the line's
                // thickness. In a box too small for an inside, the count is held at 0.
                for (int row = line; row < box.height() - line; ++row)
                    std::fill_n(box.scanLine(row) + line, std::max(0, box.width() - 2 * line), uchar(0));
                // Only borrows the box's pixels, so the box has to live until blit returns. The
                // pitch is QImage's own line length, as its rows are padded and may be longer than
                // the width.
                FT_Bitmap frame{};
                frame.rows = unsigned(box.height());
                frame.width = unsigned(box.width());
                frame.pitch = int(box.bytesPerLine());
                frame.buffer = box.bits();
                frame.pixel_mode = FT_PIXEL_MODE_GRAY;
                blit(coverage, frame, x + margin / 2, baseline - box.height());
            } else {
                // bitmap_top is the distance from the baseline up to the bitmap's first row: with
                // y at 30 and a top of 20, drawing starts in row 10.
                blit(coverage, bitmap, x + face->glyph->bitmap_left, y - face->glyph->bitmap_top);
            }
        }
        pen += positions[i].x_advance;
        // The width may have been limited, so the loop ends once the pen has passed the right
        // edge.
        if ((pen >> 6) >= coverage.width())
            break;
    }
    // Ink over paper, both premultiplied, in the share each pixel is covered.
    QImage image(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb ink = style.ink.rgba();
    const QRgb paper = style.paper.rgba();
    // Format_ARGB32_Premultiplied expects colours already scaled by alpha: red 200 at alpha 128
    // becomes 100. Mixing unscaled values would let a transparent paper tint the glyphs' edges.
    const auto premultiplied = [](QRgb c, int channel) { return channel * qAlpha(c) / 255; };
    for (int y = 0; y < image.height(); ++y) {
        const uchar *from = coverage.constScanLine(y);
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int c = from[x];
            // Coverage 255 gives pure ink and 0 pure paper; the 127 rounds the division to the
            // nearest value. Ink 200 over paper 0 at coverage 128 gives 25727 / 255 = 100.
            const auto mix = [c](int a, int b) { return (a * c + b * (255 - c) + 127) / 255; };
            to[x] = qRgba(mix(premultiplied(ink, qRed(ink)), premultiplied(paper, qRed(paper))),
                          mix(premultiplied(ink, qGreen(ink)), premultiplied(paper, qGreen(paper))),
                          mix(premultiplied(ink, qBlue(ink)), premultiplied(paper, qBlue(paper))),
                          mix(qAlpha(ink), qAlpha(paper)));
        }
    }
    // Tells Qt that these are device pixels, so an image 200 wide at ratio 2 takes up 100 logical
    // pixels.
    image.setDevicePixelRatio(ratio);
    return image;
}

// True only when the face opened and has none of the visible characters. A text of nothing but
// spaces, or a face that cannot be read, gives false, so false does not mean that the text can be
// shown.
bool lacksEveryCharacter(const QString &path, int faceIndex, const QString &text)
{
    const QList<char32_t> characters = shownCharacters(text);
    if (characters.isEmpty())
        return false;
    const OpenFace opened(path, faceIndex);
    return opened.face && charactersOfFace(opened.face, characters) == 0;
}

// Looks for a text the face can show, in this order: the font's own sample, a line in a language
// it covers, and finally some letters from its character map. The result is empty when the face
// cannot be opened or has no letters.
QString ownSampleText(const QString &path, int faceIndex, const QString &nameSample)
{
    const OpenFace opened(path, faceIndex);
    if (!opened.face)
        return {};
    // A text without visible characters counts as not covered, so an empty name sample moves on to
    // the next choice.
    const auto hasWhole = [&](const QString &text) {
        const QList<char32_t> characters = shownCharacters(text);
        return !characters.isEmpty() && charactersOfFace(opened.face, characters) == int(characters.size());
    };
    if (hasWhole(nameSample))
        return nameSample;
    // Asked only now, because fontconfig has to examine the font for it and many calls end before
    // this.
    const QStringList languages = languageTagsOfFace(path, faceIndex);
    for (const LanguageSample &sample : kLanguageSamples) {
        QString text = QString::fromUtf8(sample.text);
        // Fontconfig's tag alone is not enough: the line may use characters beyond those it
        // requires for the language, so the face is checked for each of them.
        if (namesLanguage(languages, QString::fromLatin1(sample.language)) && hasWhole(text))
            return text;
    }
    return lettersOfFace(opened.face);
}

// Reads at most maxBytes of a licence file as UTF-8 and cleans it with plainText. A missing,
// linked or unreadable file gives a null string.
QString licenceFileText(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    // Tested before opening, as opening a pipe would wait for a writer.
    if (info.isSymLink() || !info.isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(maxBytes);
    const bool cut = !file.atEnd();
    // A sequence cut at the end stays in the decoder and is not shown.
    QStringDecoder decode(QStringDecoder::Utf8);
    // UTF-8 never yields more characters than it has bytes, so passing the byte limit as the
    // character limit does not shorten the text further.
    QString text = plainText(decode(bytes), int(maxBytes), true);
    // Marks a file longer than was read, unless the text already ends in an ellipsis.
    if (cut && !text.endsWith(QChar(0x2026)))
        text += QChar(0x2026);
    return text;
}

} // namespace gv::fonts::details
