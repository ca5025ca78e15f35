#pragma once
// The HTML page of the saved preview: one block per opened font.
#include "preview/preview_text.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace gv {

// The page's bytes in windows-1251 (as it declares), each line followed by
// CR LF. listCount is the number shown in the title (the font list's entries).
QByteArray previewPage(const QList<preview::FontEntry> &fonts, int listCount, const QString &sampleText);

} // namespace gv
