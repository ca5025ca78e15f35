#pragma once
// Where the font list stands after it is refilled with the families
// installed now: the selected family and the top row follow their names.
#include <QStringList>

namespace gv::table {

struct ListPlace {
    int selected = -1; // -1: nothing selected
    int top = 0;       // the row shown first
};

// The place in after of the list before, whose selected row and top row are
// given (-1: none). A selected family that is gone leaves nothing selected;
// a top family that is gone gives way to the nearest one after it still
// listed, else the nearest before it. Names match without regard to case.
ListPlace placeAfterRefill(const QStringList &before, ListPlace place, const QStringList &after);

} // namespace gv::table
