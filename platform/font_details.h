#pragma once
// What a font file says about itself: its name records, format, variation
// axes and named instances, OpenType features, glyph count and embedding
// permissions, read through FreeType and HarfBuzz as plain data for the
// details window.
#include <QColor>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace gv::fonts::details {

// The name records the window shows, each chosen by pickName's order and
// made plain by plainText, whole: the window shortens what it shows, and
// copies the whole text. Empty when the font has none.
struct FaceNames {
    QString family;               // name ID 1
    QString subfamily;            // 2
    QString uniqueId;             // 3
    QString fullName;             // 4
    QString version;              // 5
    QString postScriptName;       // 6
    QString trademark;            // 7
    QString manufacturer;         // 8
    QString designer;             // 9
    QString description;          // 10
    QString vendorUrl;            // 11
    QString designerUrl;          // 12
    QString licence;              // 13
    QString licenceUrl;           // 14
    QString typographicFamily;    // 16
    QString typographicSubfamily; // 17
    QString copyright;            // 0
    QString sampleText;           // 19
};

struct VariationAxis {
    QString tag; // "wght"
    QString name;
    double minimum = 0;
    double defaultValue = 0;
    double maximum = 0;
    bool operator==(const VariationAxis &) const = default;
};

struct NamedInstance {
    QString name;
    QList<double> coordinates; // one per axis, in axis order
    int faceIndex = 0;         // FreeType's index of the instance: (instance << 16) | face
};

// A feature tag of the font's GSUB or GPOS table.
struct OpenTypeFeature {
    QString tag;  // "liga", "ss01"
    QString name; // the font's own name for it (stylistic sets, character variants), else empty
    bool operator==(const OpenTypeFeature &) const = default;
};

struct FaceDetails {
    int faceIndex = 0;
    FaceNames names;
    QString vendorCode; // OS/2 achVendID, trimmed; empty without OS/2
    QString format;     // "TrueType", "OpenType (CFF outlines)", "Type 1"...
    int glyphCount = 0;
    std::optional<std::uint16_t> fsType; // none without an OS/2 table
    QList<VariationAxis> axes;           // empty for a font that does not vary
    QList<NamedInstance> instances;
    QList<OpenTypeFeature> features; // GSUB's and GPOS's, each tag once, sorted
};

struct FileDetails {
    QString path;
    qint64 size = 0;
    QString format;    // the first face's format, "collection of N faces" or "variable"
    int faceCount = 0; // the faces it claims, as many as are read at most
    QList<FaceDetails> faces;
    QString error; // why nothing could be read; empty when faces were read
};

// The Windows language ID (low 10 bits: the primary language) a locale's
// name records carry; 0 when there is none we know.
int windowsPrimaryLanguage(const QLocale &locale);

// One raw name record as FreeType gives it.
struct RawName {
    int platformId = 0;
    int encodingId = 0;
    int languageId = 0;
    int nameId = 0;
    QByteArray bytes;
};
// The record of nameId the window shows: Windows Unicode in the user's
// language, then English, then any language, then the Unicode platform,
// then Macintosh Roman (English first). Decoded but not yet made plain;
// empty when there is none.
QString pickName(const QList<RawName> &records, int nameId, const QLocale &locale);
// A record's bytes as text: UTF-16BE for Windows and Unicode records, Mac
// Roman for Macintosh Roman ones; empty for encodings we do not decode.
QString decodeName(const RawName &record);

// A name made safe to show as plain text: control characters and bidi
// controls become U+FFFD, line breaks and tabs spaces (line breaks stay
// with keepLineBreaks), and text past limit characters is cut with an
// ellipsis. Never interpreted.
QString plainText(const QString &raw, int limit = 1000, bool keepLineBreaks = false);
constexpr int kNameLimit = 1000;
constexpr int kLongTextLimit = 10000; // description, licence, copyright
// A name record holds at most 64 KB, so this keeps any of them whole.
constexpr int kWholeText = 1 << 16;

// What OS/2 fsType allows, in words: one of "installable", "editable",
// "preview and print only", "restricted: no embedding", then "no
// subsetting" and "bitmap only" when their bits are set.
QStringList embeddingInWords(std::uint16_t fsType);

// The link an address from a name table may be offered as: an http or
// https address as written, a mailto: address bare (its ?attach= and other
// parameters would have the mail program act on them); empty for anything
// else.
QString offeredLink(const QString &address);
bool isOfferedLink(const QString &address);

// Reads every face of path (and each variable face's named instances).
// Names follow locale's language. Never throws; a file FreeType cannot
// open gives an error and no faces.
FileDetails readFontDetails(const QString &path, const QLocale &locale = QLocale());
// The same, handing the faces over as they are read, with the file's
// details so far: the first face alone, the rest in batches read in about
// batchMilliseconds each. The faces go to onFaces, not into the result;
// onFaces returns false to stop reading.
using FacesRead = std::function<bool(const FileDetails &file, QList<FaceDetails> faces)>;
FileDetails readFontDetails(const QString &path, const QLocale &locale, const FacesRead &onFaces,
                            int batchMilliseconds = 50);

// fontconfig's language tags of one face ("en", "zh-tw"...), sorted;
// computed from the face's characters, so only call it on request.
QStringList languageTagsOfFace(const QString &path, int faceIndex);
// A language tag as people read it ("Chinese (Taiwan)"); the tag itself
// when Qt does not know it.
QString languageName(const QString &tag);

// The files of an installed family, as fontconfig names them, sorted.
QStringList installedFilesOfFamily(const QString &family);

// What a feature tag is for, as the OpenType registry names it ("Standard
// ligatures", "Stylistic set 1"); empty for a tag it does not list.
QString registeredFeatureName(const QString &tag);
// Whether shaping a horizontal line applies the feature unless told not to
// (liga, kern, ccmp, a script's own forms...).
bool isFeatureOnByDefault(const QString &tag);

// A feature turned on or off for a sample.
struct FeatureSetting {
    QString tag;
    bool on = true;
    bool operator==(const FeatureSetting &) const = default;
};
// The settings that differ from shaping's defaults, for features shown
// with on[i] as their state; the rest are left to the shaper, since a
// script's positional forms must not apply everywhere.
QList<FeatureSetting> changedFeatures(const QList<OpenTypeFeature> &features, const QList<bool> &on);

// The colours and the device pixels a sample is drawn with.
struct SampleStyle {
    QColor ink = Qt::black;
    QColor paper = Qt::white;
    qreal devicePixelRatio = 1;
};

// text drawn in one face (or named instance, or position of its axes, with
// features turned on or off) at pixelSize (device independent), one line
// shaped by HarfBuzz; a character the face lacks is drawn as its .notdef
// glyph, a box, as other programs do. A null image when the face cannot be
// opened.
QImage drawSample(const QString &path, int faceIndex, const QString &text, int pixelSize,
                  const QList<double> &axisPosition = {}, const QList<FeatureSetting> &features = {},
                  const SampleStyle &style = {});

// Whether the face lacks every character of text but spaces, so that its
// sample would be nothing but boxes.
bool lacksEveryCharacter(const QString &path, int faceIndex, const QString &text);
// A sample the face can draw whole: its own sample text (name ID 19), else
// a line in one of its languages, else letters it has; empty when it has
// none.
QString ownSampleText(const QString &path, int faceIndex, const QString &nameSample);

// A licence file's text to show: read as UTF-8 (anything else becomes
// U+FFFD), at most maxBytes of it, made plain by plainText with its line
// breaks and cut with an ellipsis when longer. Never interpreted; empty
// when it is not a readable regular file.
QString licenceFileText(const QString &path, qint64 maxBytes = qint64(64) * 1024);

} // namespace gv::fonts::details
