#pragma once
// The portal's two addresses: the only place they are written down.
#include <QStringView>

namespace gv::links {

// The portal's host, without scheme or trailing slash. The header shows it,
// the banner opens it, and every link opens it followed by its path.
inline constexpr QStringView portalBaseAddress = u"www.glyphvane.example";

// A second address of the portal, shown only in the banner's hint.
inline constexpr QStringView portalBannerAddress = u"portal.glyphvane.example";

} // namespace gv::links
