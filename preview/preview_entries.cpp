/*
 * Turns an entry into a cursor range in the text edit: the entry is looked up by its text in a
 * PreviewText snapshot, and the range found there is mapped to document positions. A snapshot fits
 * only until the text changes.
 */
#include "preview/preview_entries.h"

#include <QTextCursor>
#include <QTextEdit>

namespace gv::preview {

void selectRange(QTextEdit &preview, const PreviewText &text, int start, int length)
{
    // In a text of 100 characters, start 90 and length 20 end at 100. Only the end is limited, so
    // start must already lie inside the text.
    const int end = std::min(start + length, int(text.text().size()));
    QTextCursor cursor(preview.document());
    cursor.setPosition(text.toDocument(start));
    cursor.setPosition(text.toDocument(end), QTextCursor::KeepAnchor);
    preview.setTextCursor(cursor);
    preview.ensureCursorVisible();
}

bool showEntry(QTextEdit &preview, const FontEntry &entry, const QString &sample)
{
    const PreviewText text(*preview.document());
    const TextRange through = entryThroughSample(text, entry, sample);
    if (!through.found())
        return false;
    // This wider selection is there for its scrolling; the next call replaces it with the name
    // alone.
    selectRange(preview, text, through.start, through.length);
    selectRange(preview, text, through.start, int(entry.family.size()));
    return true;
}

void resizeKeepingSelection(QTextEdit &preview, const QList<FontEntry> &entries, const QString &sample,
                            PreviewLine line, int spinValue)
{
    if (entries.isEmpty())
        return;
    const QTextCursor kept = preview.textCursor();
    resizeLines(*preview.document(), entries, sample, line, spinValue);
    QTextCursor restored(preview.document());
    // Resizing changes formats, not characters, so the old positions still fit. Setting the anchor
    // first keeps a backward selection backward.
    restored.setPosition(kept.anchor());
    restored.setPosition(kept.position(), QTextCursor::KeepAnchor);
    preview.setTextCursor(restored);
    preview.ensureCursorVisible();
}

bool deleteEntryLines(QTextEdit &preview, const FontEntry &entry)
{
    const PreviewText text(*preview.document());
    const TextRange lines = wholeEntry(text, entry);
    if (!lines.found())
        return false;
    QTextCursor cut(preview.document());
    cut.setPosition(text.toDocument(lines.start));
    cut.setPosition(text.toDocument(lines.start + lines.length), QTextCursor::KeepAnchor);
    preview.setTextCursor(cut);
    preview.textCursor().removeSelectedText();
    return true;
}

} // namespace gv::preview
