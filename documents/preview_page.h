#pragma once
// The HTML page of the saved preview: one block per opened font.
#include "documents/font_entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace gv::documents {

// The page's bytes in windows-1251 (as it declares), each line followed by
// CR LF. listCount is the number shown in the title (the font list's entries).
QByteArray previewPage(const QList<FontEntry> &fonts, int listCount, const QString &sampleText);

} // namespace gv::documents
