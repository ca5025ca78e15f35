#include "preview/preview_text.h"

#include "documents/rtf_writer.h"
#include "platform/font_substitutes.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace gv::preview {

QString nameKey(const FontEntry &entry) { return entry.family + kCrLf + entry.shownPath(); }

QString sampleKey(const FontEntry &entry, const QString &sample) { return entry.shownPath() + kCrLf + sample; }

int effectivePointSize(int spinValue) { return std::max(spinValue, 1); }

QTextCharFormat previewFormat(const QString &family, int spinValue)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    format.setFontPointSize(effectivePointSize(spinValue));
    return format;
}

QTextCharFormat surroundingFormat(int spinValue)
{
    // A family the machine has: see "Qt's font database" in docs/architecture.md.
    QTextCharFormat format = previewFormat(fonts::drawableFamily(kPreviewFontFamily), spinValue);
    format.setProperty(documents::kNamedFamilyProperty, kPreviewFontFamily);
    return format;
}

void setPreviewBaseFont(QTextDocument &document, int spinValue)
{
    QFont base(fonts::drawableFamily(kPreviewFontFamily));
    base.setPointSize(effectivePointSize(spinValue));
    document.setDefaultFont(base);
    document.setProperty(documents::kNamedDefaultFamilyProperty, kPreviewFontFamily);
}

PreviewText::PreviewText(const QTextDocument &document)
{
    const QString raw = document.toRawText();
    m_text.reserve(raw.size() + raw.size() / 16);
    for (const QChar ch : raw) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator) {
            m_breakStarts.push_back(int(m_text.size()));
            m_text += kCrLf;
        } else {
            m_text += ch;
        }
    }
}

int PreviewText::find(const QString &needle) const { return int(m_text.indexOf(needle, 0, Qt::CaseSensitive)); }

int PreviewText::toDocument(int position) const
{
    // Each break that ends at or before position stands for one character
    // less; a position between CR and LF lands after the break.
    const auto whole = std::upper_bound(m_breakStarts.begin(), m_breakStarts.end(), position - 2);
    return position - int(whole - m_breakStarts.begin());
}

int PreviewText::fromDocument(int documentPosition) const
{
    // The k-th break (from 0) sits at document position breakStart - k.
    int lo = 0;
    int hi = int(m_breakStarts.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m_breakStarts[mid] - mid < documentPosition)
            lo = mid + 1;
        else
            hi = mid;
    }
    return documentPosition + lo;
}

int PreviewText::afterLineBreaks(int position, int count) const
{
    auto it = std::lower_bound(m_breakStarts.begin(), m_breakStarts.end(), position);
    if (m_breakStarts.end() - it < count)
        return int(m_text.size());
    return *(it + (count - 1)) + 2;
}

void appendPreviewEntry(QTextDocument &document, const FontEntry &entry, const QString &sample,
                        const PreviewSizes &sizes, const std::function<void()> &afterFileLine)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    const auto line = [&cursor](const QString &text, const QTextCharFormat &format) {
        cursor.insertText(text, format);
        cursor.insertBlock(cursor.blockFormat(), format);
    };
    // One edit block per entry: the preview lays the entry out once, not per line.
    cursor.beginEditBlock();
    line(entry.family, surroundingFormat(sizes.fontName));
    line(entry.shownPath(), surroundingFormat(sizes.fileName));
    if (afterFileLine)
        afterFileLine();
    // The sample is what a preview is for: drawn in this file's own face
    // only, a character the face lacks as its own missing-glyph box, as the
    // table draws its cells. Borrowing from other fonts would also make Qt
    // search every installed family for each missing character.
    QTextCharFormat sampleFormat = previewFormat(entry.family, sizes.sampleText);
    sampleFormat.setFontStyleStrategy(QFont::NoFontMerging);
    if (!entry.style.isEmpty())
        sampleFormat.setFontStyleName(entry.style);
    line(sample, sampleFormat);
    line(kSeparator, surroundingFormat(sizes.fontName));
    cursor.setBlockCharFormat(surroundingFormat(sizes.fontName));
    cursor.endEditBlock();
}

void setPointSize(QTextDocument &document, const PreviewText &text, int start, int length, int spinValue)
{
    QTextCursor cursor(&document);
    cursor.setPosition(text.toDocument(start));
    cursor.setPosition(text.toDocument(start + length), QTextCursor::KeepAnchor);
    QTextCharFormat size;
    size.setFontPointSize(effectivePointSize(spinValue));
    cursor.mergeCharFormat(size);
}

void resizeLines(QTextDocument &document, const QList<FontEntry> &entries, const QString &sample, PreviewLine line,
                 int spinValue)
{
    // Only character formats change, so one snapshot of the text serves every entry.
    const PreviewText text(document);
    for (const FontEntry &entry : entries) {
        switch (line) {
        case PreviewLine::FontName: {
            const int at = text.find(nameKey(entry));
            if (at >= 0)
                setPointSize(document, text, at, int(entry.family.size()), spinValue);
            break;
        }
        case PreviewLine::FileName: {
            const int at = text.find(sampleKey(entry, sample));
            if (at >= 0)
                setPointSize(document, text, at, int(entry.shownPath().size()), spinValue);
            break;
        }
        case PreviewLine::SampleText: {
            const int at = text.find(sampleKey(entry, sample));
            if (at >= 0)
                setPointSize(document, text, at + int(entry.shownPath().size()) + 2, int(sample.size()), spinValue);
            break;
        }
        }
    }
}

TextRange entryThroughSample(const PreviewText &text, const FontEntry &entry, const QString &sample)
{
    const int at = text.find(nameKey(entry));
    if (at < 0)
        return {};
    return {at, int(entry.family.size() + entry.shownPath().size() + 2 + sample.size() + 2)};
}

TextRange entryName(const PreviewText &text, const FontEntry &entry)
{
    const int at = text.find(nameKey(entry));
    if (at < 0)
        return {};
    return {at, int(entry.family.size())};
}

TextRange wholeEntry(const PreviewText &text, const FontEntry &entry)
{
    const int at = text.find(nameKey(entry));
    if (at < 0)
        return {};
    return {at, text.afterLineBreaks(at, 4) - at};
}

} // namespace gv::preview
