/*
 * Checks the functions that turn a cell's number into its text, name, hint and starting place, and
 * the one that turns points into pixels. Cell k stands for code 31 + k, so the 224 cells cover 32
 * to 255. The text is the character with that code, while the hint shows what windows-1251 makes
 * of the same byte, so from code 128 on the two can differ.
 */
#include "table/cells.h"

#include <gtest/gtest.h>

using namespace gv::table;

using namespace gv::table::cells;

TEST(Cells, TextIsTheCodeThirtyOnePlusK)
{
    for (int k = 1; k <= kCellCount; ++k) {
        const QString text = cellText(k);
        ASSERT_EQ(text.size(), 1) << k;
        EXPECT_EQ(text.at(0).unicode(), 31 + k) << k;
    }
    EXPECT_EQ(cellName(1), QStringLiteral("Item001"));
    EXPECT_EQ(cellName(34), QStringLiteral("Item034"));
    EXPECT_EQ(cellName(224), QStringLiteral("Item224"));
}

TEST(Cells, HintNamesTheCharacterAndItsCode)
{
    // Codes up to 126 are written plain and those from 127 with a leading 0, as cells 95 and 96
    // show. Cell 1 spells out Space instead of showing the character.
    const struct {
        int k;
        const char16_t *hint;
    } cases[] = {
        {1, u"\" Space \", #32"},      {2, u"\" ! \", #33"},   {3, u"\" \" \", #34"},
        {34, u"\" A \", #65"},         {95, u"\" ~ \", #126"}, {96, u"\" \u007F \", #0127"},
        {97, u"\" \u0402 \", #0128"},  // windows-1251 reads 0x80 as Cyrillic Dje
        {121, u"\" \u0098 \", #0152"}, // a byte windows-1251 leaves undefined
        {129, u"\" \u00A0 \", #0160"}, // no-break space
        {142, u"\" \u00AD \", #0173"}, // soft hyphen
        {161, u"\" \u0410 \", #0192"}, // Cyrillic A, not Latin A-grave
        {224, u"\" \u044F \", #0255"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cellHint(c.k), QString::fromUtf16(c.hint)) << c.k;
}

TEST(Cells, FormGeometryBeforeTheFirstArrangement)
{
    // These places are off the arranged grid: cell 5 starts at (4, 60), while arrangeCells(328,
    // 50, 50) puts it at (212, 4). Cells 41 and 224 share one place until the cells are arranged.
    const struct {
        int k;
        QRect rect;
    } cases[] = {
        {1, {4, 4, 50, 50}},     {2, {56, 4, 50, 50}},     {4, {160, 4, 50, 50}},    {5, {4, 60, 50, 50}},
        {9, {5, 116, 50, 50}},   {16, {165, 171, 50, 50}}, {17, {3, 225, 50, 50}},   {24, {160, 241, 50, 50}},
        {29, {1, 257, 50, 50}},  {36, {160, 313, 50, 50}}, {40, {164, 321, 50, 50}}, {41, {9, 329, 50, 50}},
        {224, {9, 329, 50, 50}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(startGeometry(c.k), c.rect) << c.k;
}

TEST(Cells, PointsToPixelsRoundsToTheNearestPixel)
{
    // The result is points * dpi / 72, rounded: 32 * 96 / 72 = 42.67 gives 43, and 32 * 120 / 72 =
    // 53.33 gives 53. Size 0 stays 0 here, although the window draws it 1 pixel high.
    const struct {
        int points;
        double dpi;
        int pixels;
    } cases[] = {
        {32, 96, 43}, {24, 96, 32}, {0, 96, 0}, {1, 96, 1}, {250, 96, 333}, {32, 120, 53}, {10, 72, 10}, {9, 96, 12},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pointsToPixels(c.points, c.dpi), c.pixels) << c.points << " at " << c.dpi;
}
