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
    QString label; // empty for a heading
    QString value;
    bool link = false; // value is an address offered as a link
    bool operator==(const DetailLine &) const = default;
};

// A file's details, face by face. languages maps a face index to the
// names of the languages it covers, for the faces whose languages were
// asked for. Empty values are left out.
QList<DetailLine> detailLines(const fonts::details::FileDetails &file, const QMap<int, QStringList> &languages = {});

// "Label: value" lines; headings on lines of their own after a blank line.
QString detailsPlainText(const QList<DetailLine> &lines);
// The same text as HTML for a read-only browser.
QString detailsHtml(const QList<DetailLine> &lines);

// "25,952 bytes (25.3 KB)".
QString sizeInWords(qint64 bytes);

// "wght 900, wdth 125".
QString positionInWords(const QList<fonts::details::VariationAxis> &axes, const QList<double> &coordinates);

} // namespace gv::preview
