// Cell size, arrangement and cell font size in the window.
#include "tests/table/table_test_support.h"

#include "table/cell_layout.h"

#include <QLabel>
#include <QScrollBar>

using namespace gv::table;

using namespace gv::test;

namespace {

void expectLayout(gv::table::TableWindow *form, const std::vector<QRect> &places)
{
    for (size_t i = 0; i < places.size(); ++i)
        ASSERT_EQ(form->characterCells[i]->geometry(), places[i]) << "cell " << i + 1;
}

} // namespace

TEST(Arrangement, TheCellSizeBarArrangesWithThePreviousWidth)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    form->cellSizeBar->setValue(32);
    EXPECT_EQ(form->characterCells[223]->geometry(), QRect(242, 922, 32, 32));
    form->arrangeCells();
    EXPECT_EQ(form->characterCells[223]->geometry(), QRect(242, 820, 32, 32));
    expectLayout(form, gv::table::cells::arrangeCells(328, 32, 32));
    EXPECT_EQ(form->fontSizeValue->text(), QStringLiteral("32"));
    EXPECT_EQ(form->cellSizeValue->text(), QStringLiteral("32"));
    for (int size : {0, 295, 129, 1})
        form->cellSizeBar->setValue(size);
    EXPECT_EQ(form->characterCells[0]->geometry(), QRect(4, 4, 1, 1));
    EXPECT_EQ(form->cellSizeValue->text(), QStringLiteral("1"));
}

TEST(Arrangement, StartUpWithAStoredCellSizeArrangesTwice)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nCellSize=32\nShowTable=Yes\n");
    gv::table::TableWindow *form = gv::app::createTableWindow();
    expectLayout(form, gv::table::cells::arrangeCells(328, 32, 32));
}

TEST(Arrangement, AHiddenTableIsStillArrangedAndTheLabelsSet)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFontSize=24\nShowTable=No\n");
    gv::table::TableWindow *form = gv::app::createTableWindow();
    ASSERT_FALSE(form->tableShown());
    form->cellSizeBar->setValue(70);
    expectLayout(form, gv::table::cells::arrangeCells(328, 50, 70));
    EXPECT_EQ(form->fontSizeValue->text(), QStringLiteral("24"));
    EXPECT_EQ(form->cellSizeValue->text(), QStringLiteral("70"));
}

TEST(Arrangement, ScrollPositionIsKeptOrClampedToTheNewEnd)
{
    gv::table::TableWindow *form = shownTableWindow();
    gv::table::ScrollBox *box = form->cellTable;
    box->setVerticalPosition(1000);
    ASSERT_EQ(box->verticalPosition(), 1000);
    form->cellSizeBar->setValue(295);
    EXPECT_EQ(box->verticalPosition(), 1000);
    EXPECT_EQ(box->verticalRange(), 4 + 223 * 297 + 295 - box->visibleHeight());
    EXPECT_EQ(box->horizontalScrollBar()->value(), 0);
    form->cellSizeBar->setValue(20);
    const int extent = form->characterCells[223]->geometry().bottom() + 1;
    EXPECT_EQ(box->verticalRange(), qMax(0, extent - box->visibleHeight()));
    EXPECT_EQ(box->verticalPosition(), qMin(1000, box->verticalRange()));
    form->cellSizeBar->setValue(0);
    EXPECT_EQ(box->verticalRange(), 0);
    EXPECT_EQ(box->verticalPosition(), 0);
    // The content scrolls, the cells keep their content coordinates.
    form->cellSizeBar->setValue(50);
    box->setVerticalPosition(500);
    EXPECT_EQ(form->characterCells[223]->geometry(), gv::table::cells::arrangeCells(328, 0, 50).back());
    EXPECT_EQ(box->content()->y(), -500);
}

TEST(Arrangement, MessagesWaitingWhenItStartsAreHandledFirst)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    // A queued change of the bar runs a whole nested arrangement first; the
    // outer one then reads the new size and the nested one's cell width.
    QMetaObject::invokeMethod(
        form->cellSizeBar, [form] { form->cellSizeBar->setValue(100); }, Qt::QueuedConnection);
    form->arrangeCells();
    expectLayout(form, gv::table::cells::arrangeCells(328, 100, 100));
}

TEST(Arrangement, FontSizeBarSetsEveryCellsPixelHeight)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nShowTable=No\n");
    gv::table::TableWindow *form = gv::app::createTableWindow();
    const double dpi = form->logicalDpiY();
    for (int points : {24, 250, 1, 33}) {
        form->fontSizeBar->setValue(points);
        for (gv::table::CharacterCell *cell : form->characterCells)
            ASSERT_EQ(cell->font().pixelSize(), gv::table::cells::pointsToPixels(points, dpi)) << points;
        EXPECT_EQ(form->fontSizeValue->text(), QString::number(points));
    }
    // Qt has no 0-pixel font: size 0 is drawn 1 pixel high.
    form->fontSizeBar->setValue(0);
    EXPECT_EQ(form->fontSizeValue->text(), QStringLiteral("0"));
    EXPECT_EQ(form->characterCells[100]->font().pixelSize(), 1);
    // Name and merging are untouched by the size.
    EXPECT_EQ(form->characterCells[100]->font().family(), drawnFamilyFor(QStringLiteral("MS Sans Serif")));
    EXPECT_TRUE(form->characterCells[100]->font().styleStrategy() & QFont::NoFontMerging);
    // A value outside the bar is clamped by it.
    form->fontSizeBar->setValue(400);
    EXPECT_EQ(form->fontSizeValue->text(), QStringLiteral("250"));
}
