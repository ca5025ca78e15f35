/*
 * Builds an HTML page that shows one font's characters 32 to 255 in a table, saves it and opens it
 * through the shell. The page is put together as bytes in memory, then offered to a list of
 * folders in order until one accepts it. The path that worked is what gets opened; if no folder
 * works, an exception leaves before anything is opened.
 */
#include "documents/font_table_page.h"

#include "documents/html_text.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/platform_error.h"
#include "platform/shell.h"
#include "platform/xdg_folders.h"

#include <QCoreApplication>
#include <QDir>

namespace gv::documents {
namespace {

constexpr int kCellsPerRow = 5;
constexpr int kRows = 45;
constexpr int kCharacterCells = 224; // codes 32 to 255; cell 225 fills the last row

// Cells count from 1, so code is 31 + cell: cell 2 gives 33 and cell 224 gives 255. Cell 1 would
// be a plain space, which HTML collapses, hence the non-breaking one. Codes above 127 go out as
// single raw bytes.
QByteArray cellContent(int cell)
{
    if (cell == 1 || cell > kCharacterCells)
        return "&nbsp;";
    const int code = 31 + cell;
    if (code == '>')
        return "&gt;";
    return QByteArray(1, char(code));
}

} // namespace

QByteArray fontTablePage(const QString &fontName)
{
    // Escaping comes first, so the ampersands of references added by the conversion are not
    // escaped again.
    const QByteArray name = windows1251WithReferences(escapeHtml(fontName));
    QByteArray page;
    page.reserve(qsizetype(20) * 1024 + 226 * name.size());
    const auto line = [&page](const QByteArray &text) {
        page += text;
        page += "\r\n";
    };

    line("<HTML><HEAD><TITLE>" + name + "</Title>");
    line("<STYLE type=\"text/javascript\">P{font-size: 60px;color: #000000;font-family: Verdana, Arial, Helvetica, "
         "sans-serif;}</STYLE>");
    line("<script type=\"text/javascript\">");
    line("var textsize=100");
    line("function ApplyStyle(){p_id.style.fontSize=textsize;}");
    line("function increase_fonts(){textsize=textsize+10; p_id.style.fontSize=textsize;}");
    line("function decrease_fonts(){textsize=textsize-10; p_id.style.fontSize=textsize;}");
    line("</script>");
    line("</Head><Body Onload=\"ApplyStyle()\">");
    line("");
    line("<Div Align=Center><Font Color=#AA0000 Size=+3>" + name + "</Font><BR>");
    line("<Form><Input Type=Button Value=\"&lt;&lt;\" OnClick=\"decrease_fonts(10)\">&nbsp;"
         "<Input Type=Button Value=\"&gt;&gt;\" OnClick=\"increase_fonts(10)\"></Form></Div>");
    line("<Table Id=p_id Width=90% Align=Center Border=1 CellPadding=5>");

    const QByteArray cellStart = "<TD Width=20% Align=Center VAlign=Middle><Font Face=\"" + name + "\">";
    for (int row = 0; row < kRows; ++row) {
        line("<TR>");
        // Columns start at 1 to match cellContent: row 44, column 5 is cell 225, the blank filler.
        for (int column = 1; column <= kCellsPerRow; ++column)
            line(cellStart + cellContent(row * kCellsPerRow + column) + "</Font></TD>");
        line("</TR>");
    }

    line("</Table>");
    line("</Body></HTML>");
    return page;
}

QStringList fontTablePageFolders()
{
    return {QCoreApplication::applicationDirPath(), userDataFolder() + QStringLiteral("/glyphvane")};
}

QString writeFontTablePage(const QString &fontName, const QStringList &folders)
{
    const QByteArray page = fontTablePage(fontName);
    QString path;
    for (const QString &folder : folders) {
        path = folder + QLatin1Char('/') + kFontTableFileName;
        // The result is not checked here: a folder that could not be made shows up as a failed
        // write, and the next one is tried.
        files::makeFolderPath(folder, 0700);
        if (writeFileAtomically(path, page))
            return path;
    }
    // Names the last folder's file; with an empty list the path is empty.
    throw PlatformError(cannotCreateFile(path));
}

void writeAndOpenFontTable(const QString &fontName, const QStringList &folders)
{
    shell::open(writeFontTablePage(fontName, folders));
}

void writeAndOpenFontTable(const QString &fontName) { writeAndOpenFontTable(fontName, fontTablePageFolders()); }

} // namespace gv::documents
