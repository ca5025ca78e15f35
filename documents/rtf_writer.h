#pragma once
// RTF out of a rich-text document, for the saved preview (Rich Text and Word).
#include <QByteArray>
#include <QTextFormat>

class QTextDocument;

namespace gv::documents {

// A run drawn with an installed substitute for a family the machine lacks
// carries the family's own name here (a QString); the RTF names that one.
inline constexpr int kNamedFamilyProperty = QTextFormat::UserProperty + 1;
// The same for a document whose default font is such a substitute: the
// family's own name as this dynamic property of the document (a QString),
// which names every run without a family of its own.
inline constexpr char kNamedDefaultFamilyProperty[] = "namedDefaultFamily";

// The whole document as RTF: a font table, each run's font and size, bold,
// italic and underline, each paragraph's first-line indent, and every line
// break as a paragraph. Characters outside ASCII are written as \uN with a
// windows-1251 fallback byte, so old readers still get Cyrillic text.
// dpi converts the layout's pixels (indents) to twips.
QByteArray documentToRtf(const QTextDocument &document, int dpi = 96);

} // namespace gv::documents
