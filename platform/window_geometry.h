#pragma once
// Stored window geometry made one the screens can show: a damaged or foreign
// settings file must not open a window of gigabytes, nor one nobody can see.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace gv {

// The window's rectangle from a stored position and size. The size is kept
// between minimum and the available area of the screen at the stored
// position (the first screen when none holds it); where that area is
// smaller than minimum, minimum wins. A position on a screen stays, so the
// window's corner and title can be reached; one off every screen is moved
// so the window lies wholly on the first screen. screens are available
// areas, the primary's first; with none, the window gets minimum.
QRect fitToScreens(QPoint storedPos, QSize storedSize, QSize minimum, const QList<QRect> &screens);

// The available desktop areas of the screens, the primary's first.
QList<QRect> availableScreenAreas();

} // namespace gv
