#include "table/cell_layout.h"

#include "table/cells.h"

namespace gv::table::cells {

std::vector<QRect> arrangeCells(int tableWidth, int previousWidth, int cellSize)
{
    const int s = cellSize;
    // x > W - s - p/2 tested in half pixels: 2x > 2W - 2s - p.
    const long long twiceLimit = 2LL * tableWidth - 2LL * s - previousWidth;
    std::vector<QRect> places(kCellCount);
    places[0] = QRect(kMargin, kMargin, s, s);
    int x = kMargin + s + kGap;
    int y = kMargin;
    for (int i = 1; i < kCellCount; ++i) {
        if (i >= 2)
            x += s + kGap;
        if (2LL * x > twiceLimit) {
            y += s + kGap;
            x = kMargin;
        }
        places[size_t(i)] = QRect(x, y, s, s);
    }
    return places;
}

} // namespace gv::table::cells
