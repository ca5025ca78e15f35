#pragma once
// The HTML character table of a font: the page's bytes and its writing.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace gv::documents {

inline const QString kFontTableFileName = QStringLiteral("FontTable.html");

// The whole page for fontName: 330 lines, each followed by CR LF.
QByteArray fontTablePage(const QString &fontName);

// The folders FontTable.html may go to, in order of preference: the
// executable's folder, then the program's folder in the user's data folder
// (an installed program's own folder is not writable by its user).
QStringList fontTablePageFolders();

// Writes the page into the first folder that takes it and returns its path.
// Throws PlatformError("Cannot create file <path>") with the last path tried
// when none does.
QString writeFontTablePage(const QString &fontName, const QStringList &folders);

// Writes FontTable.html and opens it in the default browser; nothing is
// opened when the page cannot be written.
void writeAndOpenFontTable(const QString &fontName);
void writeAndOpenFontTable(const QString &fontName, const QStringList &folders);

} // namespace gv::documents
