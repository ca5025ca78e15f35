/*
 * Lets tests reach the table window's controls one by one or in ordered groups. The single lookups
 * pass a class and a fixed name to findControl; characterCell builds its name from a number, and
 * portalLink takes its name from the link table. characterCells and charsetSampleBoxes are made of
 * such single lookups, so an index in their arrays stands for a place in a fixed order. Nothing is
 * stored between calls, so the arrays hold the pointers found at the time of the call.
 */
#pragma once
// The character-table window's controls, found by their objectNames.
#include "links/link_table.h"
#include "links/portal_links.h"
#include "table/cells.h"
#include "table/table_controls.h"
#include "table/table_window.h"
#include "tests/support/find_control.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <array>

namespace gv::test {

inline QLabel *titleBand(const gv::table::TableWindow *window) { return findControl<QLabel>(window, "titleBand"); }
inline gv::links::ClickableLabel *banner(const gv::table::TableWindow *window)
{
    return findControl<gv::links::ClickableLabel>(window, "banner");
}
inline QGroupBox *portalGroup(const gv::table::TableWindow *window)
{
    return findControl<QGroupBox>(window, "portalGroup");
}
inline gv::table::DoubleClickTextEdit *fontNameBar(const gv::table::TableWindow *window)
{
    return findControl<gv::table::DoubleClickTextEdit>(window, "fontNameBar");
}
inline gv::table::ShapeFrame *tableFrame(const gv::table::TableWindow *window)
{
    return findControl<gv::table::ShapeFrame>(window, "tableFrame");
}
inline gv::table::ScrollBox *cellTable(const gv::table::TableWindow *window)
{
    return findControl<gv::table::ScrollBox>(window, "cellTable");
}
inline gv::table::DoubleClickLabel *fontListCaption(const gv::table::TableWindow *window)
{
    return findControl<gv::table::DoubleClickLabel>(window, "fontListCaption");
}
inline gv::table::DoubleClickLabel *favouritesCaption(const gv::table::TableWindow *window)
{
    return findControl<gv::table::DoubleClickLabel>(window, "favouritesCaption");
}
// Shares its type with favouritesList; the name string is what separates the two lists.
inline gv::table::ListBox *fontList(const gv::table::TableWindow *window)
{
    return findControl<gv::table::ListBox>(window, "fontList");
}
inline gv::table::ListBox *favouritesList(const gv::table::TableWindow *window)
{
    return findControl<gv::table::ListBox>(window, "favouritesList");
}
inline QPlainTextEdit *sampleEdit(const gv::table::TableWindow *window)
{
    return findControl<QPlainTextEdit>(window, "sampleEdit");
}
// This box and the five below share sampleEdit's type, and charsetSampleBoxes gathers them through
// these functions.
inline QPlainTextEdit *ansiSample(const gv::table::TableWindow *window)
{
    return findControl<QPlainTextEdit>(window, "ansiSample");
}
inline QPlainTextEdit *macSample(const gv::table::TableWindow *window)
{
    return findControl<QPlainTextEdit>(window, "macSample");
}
inline QPlainTextEdit *oemSample(const gv::table::TableWindow *window)
{
    return findControl<QPlainTextEdit>(window, "oemSample");
}
inline QPlainTextEdit *symbolSample(const gv::table::TableWindow *window)
{
    return findControl<QPlainTextEdit>(window, "symbolSample");
}
inline QPlainTextEdit *russianSample(const gv::table::TableWindow *window)
{
    return findControl<QPlainTextEdit>(window, "russianSample");
}
inline QPlainTextEdit *defaultCharsetSample(const gv::table::TableWindow *window)
{
    return findControl<QPlainTextEdit>(window, "defaultCharsetSample");
}
// The tests change the cells' font size by setting this bar's value; fontSizeValue is the label
// that shows the resulting number.
inline QScrollBar *fontSizeBar(const gv::table::TableWindow *window)
{
    return findControl<QScrollBar>(window, "fontSizeBar");
}
inline QLabel *fontSizeValue(const gv::table::TableWindow *window)
{
    return findControl<QLabel>(window, "fontSizeValue");
}
inline QScrollBar *cellSizeBar(const gv::table::TableWindow *window)
{
    return findControl<QScrollBar>(window, "cellSizeBar");
}
inline QLabel *cellSizeValue(const gv::table::TableWindow *window)
{
    return findControl<QLabel>(window, "cellSizeValue");
}
inline QPushButton *installFontsButton(const gv::table::TableWindow *window)
{
    return findControl<QPushButton>(window, "installFontsButton");
}
inline QMenu *contextMenu(const gv::table::TableWindow *window) { return findControl<QMenu>(window, "contextMenu"); }
inline QAction *showHideTableAction(const gv::table::TableWindow *window)
{
    return findControl<QAction>(window, "showHideTableAction");
}
inline QAction *generateHtmlTableAction(const gv::table::TableWindow *window)
{
    return findControl<QAction>(window, "generateHtmlTableAction");
}
inline QAction *fontDetailsAction(const gv::table::TableWindow *window)
{
    return findControl<QAction>(window, "fontDetailsAction");
}

// Cell k, 1 to 224.
inline gv::table::CharacterCell *characterCell(const gv::table::TableWindow *window, int k)
{
    // The number is padded to three digits: k = 34 gives Item034.
    const QString name = gv::table::cells::cellName(k);
    // qPrintable yields a pointer into a temporary byte array that lives until this statement
    // ends, so findControl may read the name during the call but must not keep it.
    return findControl<gv::table::CharacterCell>(window, qPrintable(name));
}

// The cells in their order.
inline std::array<gv::table::CharacterCell *, gv::table::cells::kCellCount>
characterCells(const gv::table::TableWindow *window)
{
    std::array<gv::table::CharacterCell *, gv::table::cells::kCellCount> cells{};
    // Cells count from 1 and the array from 0, so cell 224 lands in cells[223]. One call makes
    // kCellCount lookups; characterCell is enough for a single cell.
    for (int k = 1; k <= gv::table::cells::kCellCount; ++k)
        cells[size_t(k - 1)] = characterCell(window, k);
    return cells;
}

// The sample boxes ansiSample to defaultCharsetSample in character-set order.
inline std::array<QPlainTextEdit *, 6> charsetSampleBoxes(const gv::table::TableWindow *window)
{
    // A caller that walks the array knows a box by its position alone, so a swapped pair here
    // would match a box with another character set's text.
    return {ansiSample(window),   macSample(window),     oemSample(window),
            symbolSample(window), russianSample(window), defaultCharsetSample(window)};
}

// The link labels in the order of the link group.
inline gv::links::ClickableLabel *portalLink(const gv::table::TableWindow *window, size_t index)
{
    // index counts from 0 and must lie inside the link table, as it is used as a subscript
    // directly.
    return findControl<gv::links::ClickableLabel>(window, gv::links::portalLinkTable()[index].objectName);
}

} // namespace gv::test
