#pragma once
// The character-table window's fixed sizes and fonts, shared by its building
// (table_window_ui.cpp) and its handlers (table_window.cpp).
#include "platform/font_substitutes.h"

#include <QFont>

namespace gv::table::design {

using fonts::designFont;

inline constexpr int kClientWidth = 679;
inline constexpr int kClientHeight = 586;
// The stored outer size counts a frame of 9 by 28 pixels around the client
// area (688 x 614 around 679 x 586), whatever frame the window manager draws,
// so a stored size gives the same client area on every desktop.
inline constexpr int kFrameWidth = 9;
inline constexpr int kFrameHeight = 28;
inline constexpr int kCellFontPixels = 43; // 32 points at 96 pixels per inch

} // namespace gv::table::design
