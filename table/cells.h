#pragma once
// The 224 character cells: which character each shows, its hint, and where
// where it starts before the first arrangement.
#include <QRect>
#include <QString>

namespace gv::table::cells {

inline constexpr int kCellCount = 224;
inline constexpr int kFirstCode = 32; // cell k shows the code 31 + k

// Cell numbers run from 1 (Item001) to 224 (Item224).
int cellCode(int k);
QString cellName(int k); // "Item001" ... "Item224"
QString cellText(int k); // the one character U+(31 + k)
// " A ", #65 style; the character as windows-1251 reads the byte, "Space"
// for the space, four digits from 127 on.
QString cellHint(int k);
// Geometry in the table's content before the first arrangement.
QRect startGeometry(int k);

// A size in points as a pixel height at dpi, to the nearest pixel.
int pointsToPixels(int points, double dpi);

} // namespace gv::table::cells
