#include "links/portal_links.h"

#include "platform/seams.h"

#include <QGroupBox>
#include <QMouseEvent>

namespace gv::links {

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// Placeholder until the portal elements are built; the windows can already call it.
PortalControls buildPortalLinks(QWidget *form, PortalWindow)
{
    PortalControls c;
    c.Label11 = new QLabel(form);
    c.Label11->setObjectName(QStringLiteral("Label11"));
    c.banner = new ClickableLabel(form);
    c.GroupBox2 = new QGroupBox(form);
    c.GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    for (auto &t : c.texts)
        t = new ClickableLabel(c.GroupBox2);
    return c;
}

QString portalAddress(PortalLink, PortalWindow) { return QStringLiteral("portal.example"); }

void openPortalLink(PortalLink link, PortalWindow window) { seams().shellOpen(portalAddress(link, window)); }

} // namespace gv::links
