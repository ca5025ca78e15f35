#include "preview/font_details_text.h"

#include <QLocale>

namespace gv::preview {
namespace {

using fonts::details::FaceDetails;
using fonts::details::FileDetails;

QString number(double value) { return QLocale::c().toString(value, 'g', 6); }

void add(QList<DetailLine> &lines, const QString &label, const QString &value, bool link = false)
{
    if (!value.isEmpty())
        lines.append(DetailLine{label, value, link && fonts::details::isOfferedLink(value)});
}

void addFace(QList<DetailLine> &lines, const FaceDetails &face, const QStringList *languages)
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
    add(lines, QStringLiteral("Format"), face.format);
    add(lines, QStringLiteral("Glyphs"), QString::number(face.glyphCount));
    add(lines, QStringLiteral("Designer"), n.designer);
    add(lines, QStringLiteral("Designer URL"), n.designerUrl, true);
    add(lines, QStringLiteral("Manufacturer"), n.manufacturer);
    add(lines, QStringLiteral("Vendor code"), face.vendorCode);
    add(lines, QStringLiteral("Vendor URL"), n.vendorUrl, true);
    add(lines, QStringLiteral("Copyright"), n.copyright);
    add(lines, QStringLiteral("Trademark"), n.trademark);
    add(lines, QStringLiteral("Description"), n.description);
    add(lines, QStringLiteral("Licence"), n.licence);
    add(lines, QStringLiteral("Licence URL"), n.licenceUrl, true);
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
    const QLocale english(QLocale::English);
    QString text = QStringLiteral("%1 bytes").arg(english.toString(bytes));
    if (bytes >= 1024)
        text += QStringLiteral(" (%1)").arg(english.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat));
    return text;
}

QString positionInWords(const QList<fonts::details::VariationAxis> &axes, const QList<double> &coordinates)
{
    QStringList parts;
    for (qsizetype i = 0; i < coordinates.size(); ++i)
        parts << QStringLiteral("%1 %2").arg(i < axes.size() ? axes[i].tag : QStringLiteral("?"),
                                             number(coordinates[i]));
    return parts.join(QStringLiteral(", "));
}

QString pathInArchive(const QString &extracted, const QString &shownPath, const QString &otherExtracted)
{
    // The entry's own path is what the extracted path and the shown path end with.
    const QStringList from = extracted.split(u'/');
    const QStringList shown = shownPath.split(u'/');
    qsizetype common = 0;
    while (common < from.size() - 1 && common < shown.size() - 1 &&
           from.at(from.size() - 1 - common) == shown.at(shown.size() - 1 - common))
        ++common;
    const QString folder = from.mid(0, from.size() - common).join(u'/') + u'/';
    const QString archive = shown.mid(0, shown.size() - common).join(u'/');
    if (common == 0 || !otherExtracted.startsWith(folder))
        return otherExtracted.section(u'/', -1);
    return archive + u'/' + otherExtracted.mid(folder.size());
}

QString featureCaption(const fonts::details::OpenTypeFeature &feature)
{
    const QString name = feature.name.isEmpty() ? fonts::details::registeredFeatureName(feature.tag) : feature.name;
    return name.isEmpty() ? feature.tag : QStringLiteral("%1 %2").arg(feature.tag, name);
}

QList<DetailLine> detailLines(const FileDetails &file, const QMap<int, QStringList> &languages,
                              const FileOrigin &origin)
{
    QList<DetailLine> lines;
    if (origin.shownPath.isEmpty()) {
        add(lines, QStringLiteral("File"), file.path);
    } else {
        add(lines, QStringLiteral("File"), origin.shownPath);
        add(lines, QStringLiteral("Extracted to"), file.path);
    }
    add(lines, QStringLiteral("Size"), sizeInWords(file.size));
    add(lines, QStringLiteral("Format"), file.format);
    add(lines, QStringLiteral("Error"), file.error);
    for (const FaceDetails &face : file.faces) {
        if (file.faces.size() > 1)
            lines.append(
                DetailLine{QString(), QStringLiteral("Face %1 of %2").arg(face.faceIndex + 1).arg(file.faces.size())});
        const auto found = languages.constFind(face.faceIndex);
        addFace(lines, face, found == languages.constEnd() ? nullptr : &found.value());
    }
    if (!origin.licenceFile.isEmpty()) {
        lines.append(DetailLine{QString(), QStringLiteral("Licence file in the archive")});
        add(lines, QStringLiteral("Licence file"),
            origin.shownPath.isEmpty() ? origin.licenceFile
                                       : pathInArchive(file.path, origin.shownPath, origin.licenceFile));
        add(lines, QStringLiteral("Licence text"),
            origin.licenceText.isEmpty() ? QStringLiteral("(the file cannot be read or is empty)")
                                         : origin.licenceText);
    }
    return lines;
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
        QString value = line.value.toHtmlEscaped();
        if (line.link) {
            value = QStringLiteral("<a href=\"%1\">%2</a>").arg(value, value);
        }
        if (line.label.isEmpty()) {
            html += QStringLiteral("<h3>%1</h3>").arg(value);
        } else {
            html += QStringLiteral("<p style=\"white-space: pre-wrap; margin: 2px 0\"><b>%1:</b> %2</p>")
                        .arg(line.label.toHtmlEscaped(), value);
        }
    }
    return html;
}

} // namespace gv::preview
