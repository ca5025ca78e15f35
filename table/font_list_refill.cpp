/*
 * Carries a list's selected and top rows over to a refilled list by looking up the old rows' names
 * in the new one.
 */
#include "table/font_list_refill.h"

#include "table/font_lists.h"

namespace gv::table {
namespace {

int rowOf(const QStringList &before, int row, const QStringList &after)
{
    return row >= 0 && row < before.size() ? indexOfIgnoringCase(after, before.at(row)) : -1;
}

} // namespace

ListPlace placeAfterRefill(const QStringList &before, ListPlace place, const QStringList &after)
{
    ListPlace now;
    now.selected = rowOf(before, place.selected, after);
    if (place.top < 0 || place.top >= before.size())
        return now;
    // From A, B, C, D with C on top: if C is gone, D becomes the top; if D is gone too, B does.
    for (int row = place.top; row < before.size(); ++row) {
        if (const int found = rowOf(before, row, after); found >= 0) {
            now.top = found;
            return now;
        }
    }
    for (int row = place.top - 1; row >= 0; --row) {
        if (const int found = rowOf(before, row, after); found >= 0) {
            now.top = found;
            return now;
        }
    }
    return now;
}

} // namespace gv::table
