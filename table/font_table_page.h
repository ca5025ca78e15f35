#pragma once
// The HTML character table of a font: the page's bytes and its writing.
#include <QByteArray>
#include <QString>

namespace gv {

// The whole page for fontName, lines ending in CR LF.
QByteArray fontTablePage(const QString &fontName);
// Writes FontTable.html beside the executable (or the per-user fallback) and
// opens it in the default browser. Throws PlatformError("Cannot create file <path>").
void writeAndOpenFontTable(const QString &fontName);

} // namespace gv
