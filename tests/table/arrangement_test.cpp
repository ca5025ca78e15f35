// Cell size, arrangement and cell font size in the window.
#include "tests/table/table_test_support.h"

#include "table/cell_layout.h"

#include <QLabel>
#include <QScrollBar>

using namespace gv::table;

using namespace gv::test;

namespace {

// Compares the window's cells with a computed layout, place i against cell i + 1. ASSERT_EQ leaves
// this helper at the first mismatch, but the calling test goes on.
void expectLayout(gv::table::TableWindow *form, const std::vector<QRect> &places)
{
    for (size_t i = 0; i < places.size(); ++i)
        ASSERT_EQ(characterCells(form)[i]->geometry(), places[i]) << "cell " << i + 1;
}

} // namespace

TEST(Arrangement, TheCellSizeBarArrangesWithThePreviousWidth)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    cellSizeBar(form)->setValue(32);
    // The limit for a left edge is 328 - 32 - 50 / 2 = 271, using the old width 50. Left edges go
    // up in steps of 34, so 4 + 7 * 34 = 242 is the last that fits: eight cells a row, with cell
    // 224 in row 28 at top 4 + 27 * 34 = 922.
    EXPECT_EQ(characterCell(form, 224)->geometry(), QRect(242, 922, 32, 32));
    form->arrangeCells();
    // A second pass halves the new width instead: the limit becomes 280, a ninth cell at 276 fits,
    // and cell 224 moves up to row 25 at top 820.
    EXPECT_EQ(characterCell(form, 224)->geometry(), QRect(242, 820, 32, 32));
    expectLayout(form, gv::table::cells::arrangeCells(328, 32, 32));
    EXPECT_EQ(fontSizeValue(form)->text(), QStringLiteral("32"));
    EXPECT_EQ(cellSizeValue(form)->text(), QStringLiteral("32"));
    for (int size : {0, 295, 129, 1})
        cellSizeBar(form)->setValue(size);
    EXPECT_EQ(characterCell(form, 1)->geometry(), QRect(4, 4, 1, 1));
    EXPECT_EQ(cellSizeValue(form)->text(), QStringLiteral("1"));
}

TEST(Arrangement, StartUpWithAStoredCellSizeArrangesTwice)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nCellSize=32\nShowTable=Yes\n");
    gv::table::TableWindow *form = gv::app::createTableWindow();
    // A single pass from the 50-pixel starting cells would leave eight in a row; the nine expected
    // here need an old width of 32.
    expectLayout(form, gv::table::cells::arrangeCells(328, 32, 32));
}

TEST(Arrangement, AHiddenTableIsStillArrangedAndTheLabelsSet)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFontSize=24\nShowTable=No\n");
    gv::table::TableWindow *form = gv::app::createTableWindow();
    ASSERT_FALSE(form->tableShown());
    cellSizeBar(form)->setValue(70);
    // The limit is 328 - 70 - 25 = 233 and the step 72, so the left edges are 4, 76, 148 and 220:
    // four cells a row.
    expectLayout(form, gv::table::cells::arrangeCells(328, 50, 70));
    EXPECT_EQ(fontSizeValue(form)->text(), QStringLiteral("24"));
    EXPECT_EQ(cellSizeValue(form)->text(), QStringLiteral("70"));
}

TEST(Arrangement, ScrollPositionIsKeptOrClampedToTheNewEnd)
{
    gv::table::TableWindow *form = shownTableWindow();
    gv::table::ScrollBox *box = cellTable(form);
    box->setVerticalPosition(1000);
    ASSERT_EQ(box->verticalPosition(), 1000);
    cellSizeBar(form)->setValue(295);
    EXPECT_EQ(box->verticalPosition(), 1000);
    // At size 295 a row holds one cell, so the last one starts at 4 + 223 * 297 and its 295 pixels
    // end the content.
    EXPECT_EQ(box->verticalRange(), 4 + 223 * 297 + 295 - box->visibleHeight());
    EXPECT_EQ(box->horizontalScrollBar()->value(), 0);
    cellSizeBar(form)->setValue(20);
    // QRect::bottom() is top + height - 1, so 1 is added to get the height the cells take up.
    const int extent = characterCell(form, 224)->geometry().bottom() + 1;
    EXPECT_EQ(box->verticalRange(), qMax(0, extent - box->visibleHeight()));
    EXPECT_EQ(box->verticalPosition(), qMin(1000, box->verticalRange()));
    // Cells of size 0 still lie 2 pixels apart but fill just two rows, so nothing is left to
    // scroll.
    cellSizeBar(form)->setValue(0);
    EXPECT_EQ(box->verticalRange(), 0);
    EXPECT_EQ(box->verticalPosition(), 0);
    // The content scrolls, the cells keep their content coordinates.
    cellSizeBar(form)->setValue(50);
    box->setVerticalPosition(500);
    // The old width is 0 here, from the step before, so six cells fit in a row instead of five.
    EXPECT_EQ(characterCell(form, 224)->geometry(), gv::table::cells::arrangeCells(328, 0, 50).back());
    EXPECT_EQ(box->content()->y(), -500);
}

TEST(Arrangement, MessagesWaitingWhenItStartsAreHandledFirst)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    // A queued change of the bar runs a whole nested arrangement first; the
    // outer one then reads the new size and the nested one's cell width.
    QMetaObject::invokeMethod(
        cellSizeBar(form), [form] { cellSizeBar(form)->setValue(100); }, Qt::QueuedConnection);
    // The queued change takes effect here only if arrangeCells handles waiting events; otherwise
    // the cells would still be 50 pixels wide.
    form->arrangeCells();
    expectLayout(form, gv::table::cells::arrangeCells(328, 100, 100));
}

TEST(Arrangement, FontSizeBarSetsEveryCellsPixelHeight)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nShowTable=No\n");
    gv::table::TableWindow *form = gv::app::createTableWindow();
    const double dpi = form->logicalDpiY();
    for (int points : {24, 250, 1, 33}) {
        fontSizeBar(form)->setValue(points);
        // At 96 dpi, 24 points are 32 pixels and 250 points are 333.
        for (gv::table::CharacterCell *cell : characterCells(form))
            ASSERT_EQ(cell->font().pixelSize(), gv::table::cells::pointsToPixels(points, dpi)) << points;
        EXPECT_EQ(fontSizeValue(form)->text(), QString::number(points));
    }
    // Qt has no 0-pixel font: size 0 is drawn 1 pixel high.
    fontSizeBar(form)->setValue(0);
    EXPECT_EQ(fontSizeValue(form)->text(), QStringLiteral("0"));
    EXPECT_EQ(characterCell(form, 101)->font().pixelSize(), 1);
    // Name and merging are untouched by the size.
    EXPECT_EQ(characterCell(form, 101)->font().family(), drawnFamilyFor(QStringLiteral("MS Sans Serif")));
    EXPECT_TRUE(characterCell(form, 101)->font().styleStrategy() & QFont::NoFontMerging);
    // A value outside the bar is clamped by it.
    fontSizeBar(form)->setValue(400);
    EXPECT_EQ(fontSizeValue(form)->text(), QStringLiteral("250"));
}
