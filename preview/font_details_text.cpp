/*
 * Turns the plain data of a font file into labelled lines, and those lines into plain text or
 * HTML. detailLines strings together fileLines, faceLines for each face and originLines, so a
 * caller that shows the parts as they arrive ends with the same lines. Each line keeps its whole
 * value beside the limit up to which it is shown; shownValue does the shortening for the HTML, and
 * wholeText reverses it for copied text. The remaining functions word single facts or match axis
 * positions to named instances.
 */
#include "preview/font_details_text.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace gv::preview {
namespace {

using fonts::details::FaceDetails;
using fonts::details::FileDetails;

// The C locale keeps a point as the decimal sign on every machine. Six significant digits give
// "62.5" for 62.5 and "100" for 100.0.
QString number(double value) { return QLocale::c().toString(value, 'g', 6); }

// Drops empty values, so callers can pass every field without testing it first. With link set,
// offeredLink decides what a click opens.
void add(QList<DetailLine> &lines, const QString &label, const QString &value, bool link = false)
{
    if (!value.isEmpty())
        lines.append(DetailLine{label, value, link ? fonts::details::offeredLink(value) : QString(),
                                fonts::details::kNameLimit});
}

void addLong(QList<DetailLine> &lines, const QString &label, const QString &value)
{
    if (!value.isEmpty())
        lines.append(DetailLine{label, value, QString(), fonts::details::kLongTextLimit});
}

// languages is null when nobody asked for them, which gives no line; an empty list means they were
// looked up and none was found, which gives "none".
void addFace(QList<DetailLine> &lines, const FaceDetails &face, bool showFormat, const QStringList *languages)
{
    const auto &n = face.names;
    add(lines, QStringLiteral("Full name"), n.fullName);
    add(lines, QStringLiteral("Family"), n.family);
    add(lines, QStringLiteral("Style"), n.subfamily);
    add(lines, QStringLiteral("Typographic family"), n.typographicFamily);
    add(lines, QStringLiteral("Typographic style"), n.typographicSubfamily);
    add(lines, QStringLiteral("PostScript name"), n.postScriptName);
    add(lines, QStringLiteral("Version"), n.version);
    add(lines, QStringLiteral("Unique ID"), n.uniqueId);
    if (showFormat)
        add(lines, QStringLiteral("Format"), face.format);
    add(lines, QStringLiteral("Glyphs"), QString::number(face.glyphCount));
    add(lines, QStringLiteral("Designer"), n.designer);
    add(lines, QStringLiteral("Designer URL"), n.designerUrl, true);
    add(lines, QStringLiteral("Manufacturer"), n.manufacturer);
    add(lines, QStringLiteral("Vendor code"), face.vendorCode);
    add(lines, QStringLiteral("Vendor URL"), n.vendorUrl, true);
    addLong(lines, QStringLiteral("Copyright"), n.copyright);
    addLong(lines, QStringLiteral("Trademark"), n.trademark);
    addLong(lines, QStringLiteral("Description"), n.description);
    addLong(lines, QStringLiteral("Licence"), n.licence);
    add(lines, QStringLiteral("Licence URL"), n.licenceUrl, true);
    // Tests whether a value is present, not whether it is zero: an fsType of 0 is put into words
    // too.
    if (face.fsType)
        add(lines, QStringLiteral("Embedding"),
            fonts::details::embeddingInWords(*face.fsType).join(QStringLiteral(", ")));
    for (const auto &axis : face.axes) {
        add(lines, QStringLiteral("Axis %1").arg(axis.tag),
            QStringLiteral("%1, %2 to %3, default %4")
                .arg(axis.name.isEmpty() ? axis.tag : axis.name, number(axis.minimum), number(axis.maximum),
                     number(axis.defaultValue)));
    }
    for (const auto &instance : face.instances) {
        add(lines, QStringLiteral("Instance"),
            QStringLiteral("%1 (%2)").arg(instance.name, positionInWords(face.axes, instance.coordinates)));
    }
    QStringList features;
    for (const auto &feature : face.features)
        features << (feature.name.isEmpty() ? feature.tag : QStringLiteral("%1 (%2)").arg(feature.tag, feature.name));
    add(lines, QStringLiteral("OpenType features"), features.join(QStringLiteral(", ")));
    if (languages)
        add(lines, QStringLiteral("Languages"),
            languages->isEmpty() ? QStringLiteral("none") : languages->join(QStringLiteral(", ")));
}

} // namespace

QString sizeInWords(qint64 bytes)
{
    // English whatever the user's locale, to match the English words around the number. 25952 /
    // 1024 is 25.34, shown with one decimal as 25.3 KB; below 1024 the bracket would only repeat
    // the byte count.
    const QLocale english(QLocale::English);
    QString text = QStringLiteral("%1 bytes").arg(english.toString(bytes));
    if (bytes >= 1024)
        text += QStringLiteral(" (%1)").arg(english.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat));
    return text;
}

// Follows the coordinates, not the axes: a coordinate beyond the last axis is shown with "?" as
// its tag, and axes without a coordinate are left out.
QString positionInWords(const QList<fonts::details::VariationAxis> &axes, const QList<double> &coordinates)
{
    QStringList parts;
    for (qsizetype i = 0; i < coordinates.size(); ++i)
        parts << QStringLiteral("%1 %2").arg(i < axes.size() ? axes[i].tag : QStringLiteral("?"),
                                             number(coordinates[i]));
    return parts.join(QStringLiteral(", "));
}

// Entry 0 is the defaults and entry i + 1 is instance i. With a default of wght 400 and instances
// at 400 and 700, position 700 gives 2. Position 400 gives 0, unless current is 1, which then
// stays: both entries lie there, and the user's choice should not jump.
int instanceAtPosition(const FaceDetails &face, const QList<double> &position, int current, double tolerance)
{
    const auto at = [&](const QList<double> &coordinates) {
        // Lists of different length never match, which also keeps the loop below inside both
        // lists.
        if (coordinates.size() != position.size())
            return false;
        for (qsizetype i = 0; i < position.size(); ++i) {
            if (std::abs(coordinates[i] - position[i]) > tolerance)
                return false;
        }
        return true;
    };
    QList<QList<double>> entries;
    QList<double> defaults;
    for (const auto &axis : face.axes)
        defaults << axis.defaultValue;
    entries << defaults;
    for (const auto &instance : face.instances)
        entries << instance.coordinates;
    if (current >= 0 && current < entries.size() && at(entries[current]))
        return current;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (at(entries[i]))
            return int(i);
    }
    return -1;
}

// For extracted "/tmp/x/Fonts/A.ttf" shown as "/home/a.zip/Fonts/A.ttf", the last two parts agree,
// so folder is "/tmp/x/" and archive is "/home/a.zip". The other file "/tmp/x/OFL.txt" then
// becomes "/home/a.zip/OFL.txt".
QString pathInArchive(const QString &extracted, const QString &shownPath, const QString &otherExtracted)
{
    // The entry's own path is what the extracted path and the shown path end with.
    const QStringList from = extracted.split(u'/');
    const QStringList shown = shownPath.split(u'/');
    qsizetype common = 0;
    // Counts equal parts from the end and stops before the first part of either path, so folder
    // and archive keep at least one part each.
    while (common < from.size() - 1 && common < shown.size() - 1 &&
           from.at(from.size() - 1 - common) == shown.at(shown.size() - 1 - common))
        ++common;
    const QString folder = from.mid(0, from.size() - common).join(u'/') + u'/';
    const QString archive = shown.mid(0, shown.size() - common).join(u'/');
    // Without a common ending there is no telling where the archive's tree begins, and a file
    // outside folder has no place in it: both give the bare file name.
    if (common == 0 || !otherExtracted.startsWith(folder))
        return otherExtracted.section(u'/', -1);
    return archive + u'/' + otherExtracted.mid(folder.size());
}

QString featureCaption(const fonts::details::OpenTypeFeature &feature)
{
    const QString name = feature.name.isEmpty() ? fonts::details::registeredFeatureName(feature.tag) : feature.name;
    return name.isEmpty() ? feature.tag : QStringLiteral("%1 %2").arg(feature.tag, name);
}

QList<DetailLine> fileLines(const FileDetails &file, const FileOrigin &origin)
{
    QList<DetailLine> lines;
    if (origin.shownPath.isEmpty()) {
        add(lines, QStringLiteral("File"), file.path);
    } else {
        add(lines, QStringLiteral("File"), origin.shownPath);
        add(lines, QStringLiteral("Extracted to"), file.path);
    }
    // Without a file there is no size to give, not "0 bytes".
    if (!file.path.isEmpty() && (file.error.isEmpty() || file.size > 0))
        add(lines, QStringLiteral("Size"), sizeInWords(file.size));
    add(lines, QStringLiteral("Format"), file.format);
    add(lines, QStringLiteral("Error"), file.error);
    return lines;
}

QList<DetailLine> faceLines(const FileDetails &file, const FaceDetails &face, const QStringList *languages)
{
    QList<DetailLine> lines;
    // The larger count, because file.faces may still be growing while faceCount already tells the
    // total. A single face gets no heading; face index 0 of three reads "Face 1 of 3".
    const int faces = std::max<int>(file.faceCount, int(file.faces.size()));
    if (faces > 1)
        lines.append(DetailLine{QString(), QStringLiteral("Face %1 of %2").arg(face.faceIndex + 1).arg(faces),
                                QString(), fonts::details::kNameLimit});
    // The file's format line says it once; a collection's face of another format says so.
    const bool otherFormat = !file.faces.isEmpty() && face.format != file.faces.first().format;
    addFace(lines, face, otherFormat, languages);
    return lines;
}

QList<DetailLine> detailLines(const FileDetails &file, const QMap<int, QStringList> &languages,
                              const FileOrigin &origin)
{
    QList<DetailLine> lines = fileLines(file, origin);
    for (const FaceDetails &face : file.faces) {
        // Looked up by face index, not by position in the list. A face without an entry passes
        // null and so gets no languages line.
        const auto found = languages.constFind(face.faceIndex);
        lines += faceLines(file, face, found == languages.constEnd() ? nullptr : &found.value());
    }
    lines += originLines(file, origin);
    return lines;
}

QList<DetailLine> originLines(const FileDetails &file, const FileOrigin &origin)
{
    QList<DetailLine> lines;
    if (!origin.licenceFile.isEmpty()) {
        lines.append(DetailLine{QString(), QStringLiteral("Licence file in the archive"), QString(),
                                fonts::details::kNameLimit});
        add(lines, QStringLiteral("Licence file"),
            origin.shownPath.isEmpty() ? origin.licenceFile
                                       : pathInArchive(file.path, origin.shownPath, origin.licenceFile));
        // Appended directly and without a limit: the licence text is shown whole, and an empty one
        // is replaced by a note instead of being dropped as add would do.
        lines.append(DetailLine{QStringLiteral("Licence text"),
                                origin.licenceText.isEmpty() ? QStringLiteral("(the file cannot be read or is empty)")
                                                             : origin.licenceText,
                                QString(), std::numeric_limits<int>::max()});
    }
    return lines;
}

QString shownValue(const DetailLine &line)
{
    if (line.value.size() <= line.shownLimit)
        return line.value;
    qsizetype cut = line.shownLimit;
    // A character outside the basic plane takes two code units. With a limit of 48 and its first
    // half at index 47, the cut moves to 47 so that no half is left before the ellipsis.
    if (cut > 0 && line.value.at(cut - 1).isHighSurrogate())
        --cut;
    return line.value.left(cut) + QChar(0x2026);
}

// Restores a value only where its shown form was copied entirely, ellipsis included; a selection
// that covers part of it stays as it was copied.
QString wholeText(const QString &copied, const QList<DetailLine> &lines)
{
    QString text = copied;
    for (const DetailLine &line : lines) {
        const QString shown = shownValue(line);
        if (shown != line.value)
            text.replace(shown, line.value);
    }
    return text;
}

QString detailsPlainText(const QList<DetailLine> &lines)
{
    QString text;
    for (const DetailLine &line : lines) {
        if (line.label.isEmpty())
            text += QStringLiteral("\n%1\n").arg(line.value);
        else
            text += QStringLiteral("%1: %2\n").arg(line.label, line.value);
    }
    return text;
}

QString detailsHtml(const QList<DetailLine> &lines)
{
    QString html;
    for (const DetailLine &line : lines) {
        // Shortened first and escaped after: cutting escaped text could split an entity such as
        // "&amp;" and would count its letters against the limit.
        QString value = shownValue(line).toHtmlEscaped();
        if (!line.link.isEmpty())
            value = QStringLiteral("<a href=\"%1\">%2</a>").arg(line.link.toHtmlEscaped(), value);
        if (line.label.isEmpty()) {
            html += QStringLiteral("<h3>%1</h3>").arg(value);
        } else {
            // pre-wrap keeps the line breaks and runs of spaces of long texts such as licences,
            // which HTML would otherwise fold into single spaces.
            html += QStringLiteral("<p style=\"white-space: pre-wrap; margin: 2px 0\"><b>%1:</b> %2</p>")
                        .arg(line.label.toHtmlEscaped(), value);
        }
    }
    return html;
}

} // namespace gv::preview
