#pragma once
// The arithmetic of arranging the cells in rows: squares of the cell size,
// 2 pixels apart, 4 from the table's edge, a row ending where the next left
// edge would pass the row limit W - s - p/2.
#include <QRect>
#include <vector>

namespace gv::table::cells {

inline constexpr int kMargin = 4;
inline constexpr int kGap = 2;

// Places of the 224 cells (index 0 is Item001) for the table's outer width,
// the first cell's width before the arrangement and the new cell size.
std::vector<QRect> arrangeCells(int tableWidth, int previousWidth, int cellSize);

} // namespace gv::table::cells
