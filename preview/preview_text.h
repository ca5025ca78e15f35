#pragma once
// The preview's entries: writing them, finding them by the text of their
// lines, and resizing one kind of line in every entry.
//
// Positions here count characters of the preview's plain text in which every
// line break is two characters (CR LF); PreviewText maps them to document
// positions.
#include "documents/font_entry.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <functional>
#include <vector>

class QTextDocument;

namespace gv::preview {

using documents::FontEntry;

struct PreviewSizes {
    int fontName = 10;   // line 1 and the separator
    int fileName = 10;   // line 2
    int sampleText = 20; // line 3
};

inline const QString kPreviewFontFamily = QStringLiteral("Arial");
inline const QString kCrLf = QStringLiteral("\r\n");
// Line 4 of every entry: 15 em dashes.
inline const QString kSeparator = QString(15, QChar(0x2014));

// The text of lines 1 and 2 of an entry.
QString nameKey(const FontEntry &entry);
// The text of lines 2 and 3 while the entry's sample line holds sample.
QString sampleKey(const FontEntry &entry, const QString &sample);

// The size a spin box value gives text: a value below 1 point gives 1 point,
// so that any value leaves the text measurable and the change reversible.
int effectivePointSize(int spinValue);

// A character format in family at a point size (after effectivePointSize).
QTextCharFormat previewFormat(const QString &family, int spinValue);
// The format of the lines around the sample: kPreviewFontFamily, drawn with
// the installed family fontconfig matches it to, still named
// kPreviewFontFamily in saved documents.
QTextCharFormat surroundingFormat(int spinValue);

// The preview's base font, kPreviewFontFamily at the font-name size, set as
// the document's default: drawn with the family fontconfig matches it to,
// named kPreviewFontFamily in saved documents. A missing family would cost a
// fallback search after each change of Qt's font database (docs/architecture.md).
void setPreviewBaseFont(QTextDocument &document, int spinValue);

// The plain text of a document with CR LF line breaks, and the mapping
// between its positions and the document's.
class PreviewText {
public:
    explicit PreviewText(const QTextDocument &document);

    const QString &text() const { return m_text; }
    // First occurrence of needle, exact and case-sensitive; -1 when absent.
    int find(const QString &needle) const;
    // A position inside a CR LF pair maps to the position after the break.
    int toDocument(int position) const;
    int fromDocument(int documentPosition) const;
    // The position just after the count-th line break at or after position,
    // or the text's end when fewer breaks follow.
    int afterLineBreaks(int position, int count) const;

private:
    QString m_text;
    std::vector<int> m_breakStarts; // positions of each CR in m_text
};

// Appends the four lines of entry to the end of document, each followed by a
// line break; afterFileLine runs between line 2 and line 3 (the font is loaded
// there, so that line 3 finds its family). Text typed after it is Arial at
// the font-name size.
void appendPreviewEntry(QTextDocument &document, const FontEntry &entry, const QString &sample,
                        const PreviewSizes &sizes, const std::function<void()> &afterFileLine = {});

// Sets the point size of [start, start + length) without touching the family.
void setPointSize(QTextDocument &document, const PreviewText &text, int start, int length, int spinValue);

enum class PreviewLine { FontName, FileName, SampleText };

// Resizes line of every entry found by its key; entries whose key is absent
// are skipped. sample is the sample text box's current text.
void resizeLines(QTextDocument &document, const QList<FontEntry> &entries, const QString &sample, PreviewLine line,
                 int spinValue);

// The range (plain-text start, length) that selects an entry's lines 1 to 3
// up to the end of the current sample text, and the range of its name alone.
struct TextRange {
    int start = -1;
    int length = 0;
    bool found() const { return start >= 0; }
};
TextRange entryThroughSample(const PreviewText &text, const FontEntry &entry, const QString &sample);
TextRange entryName(const PreviewText &text, const FontEntry &entry);
// Lines 1 to 4 of the entry with the break after each, as the preview holds
// them now (also after the sample text box was edited).
TextRange wholeEntry(const PreviewText &text, const FontEntry &entry);

} // namespace gv::preview
