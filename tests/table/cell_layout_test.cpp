/*
 * Checks arrangeCells, which lays 224 square cells in rows from the area's width, the cells'
 * previous width and their new size. The first cell starts at (4, 4) and neighbours stand size + 2
 * apart; a row takes cells while the left edge is at most width - size - previous / 2. Some tests
 * use worked figures, and the last one compares a wide range of inputs with closedFormCellsPerRow,
 * which computes the row length directly.
 */
#include "table/cell_layout.h"

#include "table/cells.h"

#include <gtest/gtest.h>

using namespace gv::table;

using gv::table::cells::arrangeCells;

namespace {

// Counts the leading cells that share the first one's top. It starts at 1, so places must not be
// empty.
int cellsInFirstRow(const std::vector<QRect> &places)
{
    int n = 1;
    while (n < int(places.size()) && places[size_t(n)].top() == places[0].top())
        ++n;
    return n;
}

// The closed form: 1 plus the largest k >= 0 with 4 + k(s + 2) <= W - s - p/2.
int closedFormCellsPerRow(int w, int p, int s)
{
    // Both sides are doubled to keep p / 2 whole. For 328, 28, 50 this gives 520 / 104 = 5, so six
    // a row; with p = 29 it is 519 / 104 = 4, so five.
    const int numerator = 2 * w - 2 * s - p - 8;
    const int denominator = 2 * s + 4;
    // The first cell goes in however narrow the area is. Without the test for a negative
    // numerator, w = 0, p = 0, s = 1 would give -10 / 6 = -1, a row length of 0, and the last test
    // divides by it.
    const int k = numerator < 0 ? 0 : numerator / denominator;
    return 1 + k;
}

} // namespace

TEST(CellLayout, WorkedExamples)
{
    const struct {
        int width, previous, size;
        int perRow, rows;
        QPoint last; // Item224
    } cases[] = {
        {328, 50, 50, 5, 45, {160, 2292}},
        {328, 28, 50, 6, 38, {56, 1928}},  // L = 264: a left edge equal to L stays in the row
        {328, 29, 50, 5, 45, {160, 2292}}, // L = 263.5
        {328, 50, 32, 8, 28, {242, 922}},
        {328, 32, 32, 9, 25, {242, 820}},
        {328, 128, 128, 2, 112, {134, 4 + 111 * 130}},
        {328, 129, 129, 1, 224, {4, 4 + 223 * 131}},
        {328, 295, 295, 1, 224, {4, 4 + 223 * 297}},
        {328, 50, 0, 150, 2, {150, 6}},
        {328, 0, 0, 163, 2, {124, 6}},
        {328, 20, 20, 14, 16, {4 + 13 * 22, 4 + 15 * 22}},
    };
    for (const auto &c : cases) {
        const auto places = arrangeCells(c.width, c.previous, c.size);
        ASSERT_EQ(places.size(), 224u);
        EXPECT_EQ(cellsInFirstRow(places), c.perRow) << c.size << " after " << c.previous;
        EXPECT_EQ(places.back().topLeft(), c.last) << c.size << " after " << c.previous;
        // Rounds up: 224 cells at five a row give 228 / 5 = 45 rows.
        EXPECT_EQ((224 + c.perRow - 1) / c.perRow, c.rows);
        EXPECT_EQ(places.front(), QRect(4, 4, c.size, c.size));
    }
}

TEST(CellLayout, FirstRowAtTheFormsValues)
{
    const auto places = arrangeCells(328, 50, 50);
    const int lefts[] = {4, 56, 108, 160, 212};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(places[size_t(i)], QRect(lefts[i], 4, 50, 50));
    EXPECT_EQ(places[5], QRect(4, 56, 50, 50));
}

TEST(CellLayout, AtCellSizeTwentyTheLastCellOfARowEndsAt310)
{
    const auto places = arrangeCells(328, 20, 20);
    EXPECT_EQ(places[13].right() + 1, 310);
}

TEST(CellLayout, MatchesTheClosedFormForEverySizeAndPreviousWidth)
{
    for (int width : {328, 200, 4, 0}) {
        for (int p = 0; p <= 295; ++p) {
            for (int s = 0; s <= 295; ++s) {
                const auto places = arrangeCells(width, p, s);
                const int n = closedFormCellsPerRow(width, p, s);
                for (int i = 1; i <= 224; ++i) {
                    const int j = (i - 1) % n;
                    const int r = (i - 1) / n;
                    const QRect expected(4 + j * (s + 2), 4 + r * (s + 2), s, s);
                    // A plain comparison with an early return: the loops reach over 78 million
                    // cells, and one mismatch is enough to report.
                    if (places[size_t(i - 1)] != expected) {
                        ADD_FAILURE() << "W " << width << " p " << p << " s " << s << " cell " << i;
                        return;
                    }
                }
            }
        }
    }
}
