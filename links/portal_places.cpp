#include "links/portal_places.h"

#include <algorithm>

namespace gv::links {
namespace {

// Right of the designed width (700), so nothing shows at the designed size;
// that is also right of the header text's box (8 + 673).
constexpr int kFirstLeft = 700;
// The band's right end lies 4 pixels in from the window's.
constexpr int kBandInset = 4;
constexpr int kGap = 5;
const QRect kGroup(0, -3, 205, 66); // its top edge hides above the window: no frame line over the links
const QRect kBanner(0, 2, 473, 60);

} // namespace

PortalPlaces previewPortalPlaces(int clientWidth)
{
    const int needed = kGroup.width() + kGap + kBanner.width();
    const int lastRight = clientWidth - kBandInset - kGap;
    const int left = std::max(kFirstLeft, lastRight - needed);
    PortalPlaces places;
    places.group = kGroup.translated(left, 0);
    places.banner = kBanner.translated(left + kGroup.width() + kGap, 0);
    return places;
}

} // namespace gv::links
