#pragma once
// The text of the font details window, built from plain data: one line per
// fact, as plain text to copy and as HTML in which only offered addresses
// are links and everything else is escaped.
#include "platform/font_details.h"

#include <QList>
#include <QMap>
#include <QString>

namespace gv::preview {

struct DetailLine {
    QString label;                               // empty for a heading
    QString value;                               // whole
    QString link;                                // what a click on the value opens (offeredLink), else empty
    int shownLimit = fonts::details::kNameLimit; // characters shown of value
    bool operator==(const DetailLine &) const = default;
};

// Where a file extracted from an archive came from, and the licence file
// extracted from beside it; empty for any other file.
struct FileOrigin {
    QString shownPath;   // the archive's path and the path inside it
    QString licenceFile; // the extracted licence file
    QString licenceText; // its text, made plain
};

// A file's details, face by face. languages maps a face index to the
// names of the languages it covers, for the faces whose languages were
// asked for. Empty values are left out. The same as fileLines, the
// faceLines of each face and originLines, which a window still reading
// the faces shows as they come.
QList<DetailLine> detailLines(const fonts::details::FileDetails &file, const QMap<int, QStringList> &languages = {},
                              const FileOrigin &origin = {});
QList<DetailLine> fileLines(const fonts::details::FileDetails &file, const FileOrigin &origin);
QList<DetailLine> faceLines(const fonts::details::FileDetails &file, const fonts::details::FaceDetails &face,
                            const QStringList *languages);
QList<DetailLine> originLines(const fonts::details::FileDetails &file, const FileOrigin &origin);

// A value as the window shows it: cut at the line's shownLimit with an ellipsis.
QString shownValue(const DetailLine &line);
// Text copied from the window with each shortened value it holds made whole again.
QString wholeText(const QString &copied, const QList<DetailLine> &lines);

// "a.zip/Fonts/OFL.txt": where the archive held another file extracted with
// the font at extracted, which the archive holds as shownPath. The other
// file's name alone when it was not extracted beside it.
QString pathInArchive(const QString &extracted, const QString &shownPath, const QString &otherExtracted);

// "liga Standard ligatures", "ss01 Boxed Digits": the font's own name first.
QString featureCaption(const fonts::details::OpenTypeFeature &feature);

// "Label: value" lines; headings on lines of their own after a blank line.
QString detailsPlainText(const QList<DetailLine> &lines);
// The same text as HTML for a read-only browser, each value shortened to shownValue.
QString detailsHtml(const QList<DetailLine> &lines);

// "25,952 bytes (25.3 KB)".
QString sizeInWords(qint64 bytes);

// The named-instance box's entry for a position of the axes: current when
// the position is still there, else 0 (the axes' defaults), else 1 + the
// first instance there, else -1 (none). Values within tolerance are equal.
int instanceAtPosition(const fonts::details::FaceDetails &face, const QList<double> &position, int current,
                       double tolerance);

// "wght 900, wdth 125".
QString positionInWords(const QList<fonts::details::VariationAxis> &axes, const QList<double> &coordinates);

} // namespace gv::preview
