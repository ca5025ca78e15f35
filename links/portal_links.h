#pragma once
// The portal elements both windows carry: the header text, the banner, and
// the seven link labels, each opening a page of the portal in the browser.
#include <QLabel>
#include <QString>
#include <array>

class QGroupBox;
class QWidget;

namespace gv::links {

enum class PortalWindow { CharacterTable, Preview };

// The clickable portal elements: the banner, then the seven link labels in
// the order of portalLinkTable().
enum class PortalLink { Banner, Humor, TipsAndTricks, NoticeBoard, UsefulLinks, Forums, Commerce, Downloads };

// A label that reports a click.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

struct PortalControls {
    QLabel *header = nullptr; // header text over the dark band
    ClickableLabel *banner = nullptr;
    QGroupBox *group = nullptr;              // the box holding the link labels
    std::array<ClickableLabel *, 7> texts{}; // in the order of portalLinkTable()
};

// Creates the portal elements as children of parent, at their places for that window.
// Call it after making the header band, so the header text lies over the band.
// The window connects each element's clicked() to its own handler.
PortalControls buildPortalLinks(QWidget *parent, PortalWindow window);

// The address a click opens; the banner opens the banner address alone.
QString portalAddress(PortalLink link, PortalWindow window);
// Opens portalAddress(link, window) through the shell, which takes an
// address without a scheme for a web address.
void openPortalLink(PortalLink link, PortalWindow window);

} // namespace gv::links
