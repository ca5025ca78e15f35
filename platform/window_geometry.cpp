#include "platform/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace gv {

namespace {

// One axis, in 64 bits as stored values may be anything an int holds: the
// extent kept to [minimum, available]; a start that must move goes where
// the whole extent lies within the area.
void fitAxis(qint64 start, qint64 extent, qint64 minimum, qint64 areaStart, qint64 areaExtent, bool keepStart,
             int &fittedStart, int &fittedExtent)
{
    const qint64 e = std::max(minimum, std::min(extent, areaExtent));
    const qint64 s = keepStart ? start : std::max(areaStart, std::min(start, areaStart + areaExtent - e));
    fittedStart = static_cast<int>(s);
    fittedExtent = static_cast<int>(e);
}

} // namespace

QRect fitToScreens(QPoint storedPos, QSize storedSize, QSize minimum, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return QRect(storedPos, minimum);
    QRect area = screens.first();
    bool onAScreen = false;
    for (const QRect &s : screens) {
        if (s.contains(storedPos)) {
            area = s;
            onAScreen = true;
            break;
        }
    }
    int x = 0, y = 0, w = 0, h = 0;
    fitAxis(storedPos.x(), storedSize.width(), minimum.width(), area.x(), area.width(), onAScreen, x, w);
    fitAxis(storedPos.y(), storedSize.height(), minimum.height(), area.y(), area.height(), onAScreen, y, h);
    return QRect(x, y, w, h);
}

QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (QScreen *s : QGuiApplication::screens()) {
        if (s != QGuiApplication::primaryScreen())
            areas << s->availableGeometry();
    }
    return areas;
}

} // namespace gv
