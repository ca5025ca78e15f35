#pragma once
// The program's settings file and its three sections, each declared once:
// key names, defaults, and how a value is read back.
#include "platform/ini_file.h"

#include <QPoint>
#include <QSize>
#include <QString>

namespace gv::settings {

// The files the program keeps in its working directory.
inline const QString kSettingsFileName = QStringLiteral("./GlyphVane.conf");
inline const QString kFavouritesFileName = QStringLiteral("FavFonts.qgv");
inline const QString kFoldersFileName = QStringLiteral("Folders.qgv");

inline const QString kYes = QStringLiteral("Yes");

// [Global]: which window the program opens first.
struct GlobalSection {
    QString installed;  // "Yes" once either window has been closed
    QString currentApp; // "GlyphVane" or "Prev": the window closed last
};
inline const QString kCurrentAppTable = QStringLiteral("GlyphVane");
inline const QString kCurrentAppPreview = QStringLiteral("Prev");

GlobalSection readGlobal(const IniFile &ini);
// True when the settings were written by an earlier run (Installed is exactly "Yes").
bool hasStoredState(const IniFile &ini);

// [GlyphVane]: the character-table window.
struct TableSection {
    // Outer size and position: the client area plus a 9 x 28 frame.
    int width = 688;
    int height = 614;
    int left = 0;
    int top = 0;
    QString activeFont;
    int fontListRow = 0;
    int favouritesRow = 0;
    QString sample = QStringLiteral("Type Sample Text Here");
    int fontSize = 32;
    int cellSize = 50;
    int tableScroll = 0;
    bool showTable = false;
};

// Absent keys read as the defaults. This copy remembers the file and the
// section as read, for the close.
TableSection readTableSection(const IniFile &ini);
// What the table window's close stores: [Global] naming the table, then the section.
// One change of the file (IniFile::update), whatever the number of keys.
// Another running copy may have changed the section since this copy read it
// (readTableSection) or last stored it: a key this copy did not change then
// keeps the other copy's value (see writeClosingKeys).
void storeTableClose(IniFile &ini, const TableSection &section);

// [PrevOptions]: the preview window.
struct PreviewSection {
    QString sampleText = QStringLiteral("Sample Text");
    QPoint position;
    QSize size;
    int fontNameSize = 10;
    int fileNameSize = 10;
    int sampleTextSize = 20;
};

// Reads the stored section into section and returns true when Active is
// "Yes"; absent keys keep the values section came with. This copy
// remembers the file and section as it leaves them, for the close.
bool readPreviewSection(const IniFile &ini, PreviewSection &section);
// What the preview window's close stores: Active=Yes and every key of
// section, then [Global] naming the preview.
// One change of the file that keeps another copy's changes, as the table's.
void storePreviewClose(IniFile &ini, const PreviewSection &section);

// Where the open and save dialogs start, kept in [PrevOptions].
inline const QString kDefaultDialogFolder = QStringLiteral("/tmp");
QString readInitialOpenDir(const IniFile &ini);
void writeInitialOpenDir(IniFile &ini, const QString &folder);
QString readInitialSaveDir(const IniFile &ini);
void writeInitialSaveDir(IniFile &ini, const QString &folder);

} // namespace gv::settings
