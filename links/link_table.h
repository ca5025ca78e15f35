#pragma once
// What each portal link label shows and where it leads, in both windows.
#include <QRect>
#include <QString>
#include <Qt>
#include <array>

namespace gv::links {

enum class PortalWindow;
enum class PortalLink;

struct PortalLinkEntry {
    PortalLink link;
    const char *objectName;
    QString caption;
    QString hint;
    QString tablePath;   // in the character-table window
    QString previewPath; // in the preview window
    QRect tableRect;     // in the link group of the character-table window
    QRect previewRect;   // in the link group of the preview window
    Qt::Alignment alignment;
};

// The seven link labels, in their order in the link group.
const std::array<PortalLinkEntry, 7> &portalLinkTable();

// The path a link adds to the base address; empty for the banner.
QString linkPath(PortalLink link, PortalWindow window);

// The banner's hint: the portal's description followed by the banner address.
QString bannerHint();

} // namespace gv::links
