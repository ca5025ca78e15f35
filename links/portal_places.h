#pragma once
// Where the preview window's banner and link group lie as the window's width
// changes. Their designed places lie past the designed width, over each
// other and below the title band; a wider window shows them side by side
// in the band instead, right of the header.
#include <QRect>

namespace gv::links {

struct PortalPlaces {
    QRect group;
    QRect banner;
};

// In a client area clientWidth wide: the group, then the banner, in the
// title band right of the designed width, at the band's right end once both
// fit there (until then the window's edge cuts the rest off).
PortalPlaces previewPortalPlaces(int clientWidth);

} // namespace gv::links
