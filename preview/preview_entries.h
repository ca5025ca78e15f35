#pragma once
// Selecting, resizing and deleting the preview's entries in the text edit
// that shows them. The window calls these when the font list's selection,
// a size box or the list's Delete changes.
#include "preview/preview_text.h"

#include <QList>
#include <QString>

class QTextEdit;

namespace gv::preview {

// Selects [start, start + length) of text in preview: the start first, then
// the length, so that the preview scrolls the selection's end into view. A
// length past the end of the text selects up to the end.
void selectRange(QTextEdit &preview, const PreviewText &text, int start, int length);

// Scrolls entry's lines up to the end of the sample into view and selects
// its name; false when the preview no longer holds the entry.
bool showEntry(QTextEdit &preview, const FontEntry &entry, const QString &sample);

// Resizes line of every entry and gives the user back the selection and
// the view on it.
void resizeKeepingSelection(QTextEdit &preview, const QList<FontEntry> &entries, const QString &sample,
                            PreviewLine line, int spinValue);

// Deletes entry's four lines (as the preview holds them now); false when
// they are gone already.
bool deleteEntryLines(QTextEdit &preview, const FontEntry &entry);

} // namespace gv::preview
