/*
 * Builds the portal's widgets for either window and turns a link into the address to open.
 * buildPortalLinks makes the header, the banner, the group box and its labels from
 * portalLinkTable(); ClickableLabel only reports a click, and openPortalLink does the opening. The
 * Qt parent owns the widgets, so the pointers in PortalControls are borrowed.
 */
#include "links/portal_links.h"

#include "links/link_table.h"
#include "links/portal_settings.h"
#include "platform/font_substitutes.h"
#include "platform/shell.h"
#include "platform/text_colour.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>

// The banner lives in a static library: its resource must be pulled in by hand.
static void initBannerResource() { Q_INIT_RESOURCE(banner); }

namespace gv::links {

using namespace Qt::StringLiterals;
namespace {

const QColor headerColour(255, 223, 255);
const QColor groupBackground(55, 120, 179);
const QColor linkColour(216, 210, 255);

QLabel *makeHeader(QWidget *parent, PortalWindow window)
{
    auto *header = new QLabel(parent);
    header->setObjectName(u"portalHeader"_s);
    header->setTextFormat(Qt::PlainText);
    header->setText(portalBaseAddress.toString());
    QFont font(fonts::drawableFamily(u"Verdana"_s));
    font.setBold(true);
    // Font sizes are in pixels, like the fixed rectangles, so the text keeps its proportion to its
    // box whatever the screen's dots per inch.
    if (window == PortalWindow::CharacterTable) {
        font.setPixelSize(41);
        header->setGeometry(8, 6, 657, 58);
    } else {
        font.setPixelSize(43);
        header->setGeometry(8, 4, 673, 58);
    }
    header->setFont(font);
    setTextColour(header, headerColour);
    header->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return header; // no background of its own: the band shows through
}

ClickableLabel *makeBanner(QWidget *parent, PortalWindow window)
{
    // The resource must be registered first, or the path below finds nothing and the banner stays
    // blank.
    initBannerResource();
    auto *banner = new ClickableLabel(parent);
    banner->setPixmap(QPixmap(u":/links/banner.jpg"_s));
    if (window == PortalWindow::CharacterTable) {
        banner->setObjectName(u"banner"_s);
        banner->setGeometry(819, 36, 456, 60);
        // Here the picture is stretched to fill the label; in the preview it keeps its own size
        // and is placed at the top left.
        banner->setScaledContents(true);
    } else {
        banner->setObjectName(u"banner"_s);
        banner->setGeometry(757, 35, 473, 60);
        banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    banner->setCursor(Qt::PointingHandCursor);
    banner->setToolTip(bannerHint());
    return banner;
}

QGroupBox *makeGroup(QWidget *parent, PortalWindow window)
{
    auto *group = new QGroupBox(parent);
    group->setObjectName(u"portalGroup"_s);
    QPalette p = group->palette();
    p.setColor(QPalette::Window, groupBackground);
    group->setPalette(p);
    // A child widget does not paint its palette's window colour unless told to.
    group->setAutoFillBackground(true);
    if (window == PortalWindow::CharacterTable) {
        group->setGeometry(784, 118, 210, 66);
        group->setCursor(Qt::PointingHandCursor);
    } else {
        group->setGeometry(760, -3, 205, 66);
    }
    return group;
}

// The label is a child of the group, so the entry's rectangle counts from the group's corner, not
// the window's.
ClickableLabel *makeLink(QGroupBox *group, const PortalLinkEntry &entry, PortalWindow window)
{
    auto *label = new ClickableLabel(group);
    label->setObjectName(QString::fromLatin1(entry.objectName));
    // Plain text and no buddy: "&" is shown as it is, never as a mnemonic.
    label->setTextFormat(Qt::PlainText);
    label->setText(entry.caption);
    label->setToolTip(entry.hint);
    QFont font = fonts::designFont(11);
    font.setUnderline(true);
    label->setFont(font);
    setTextColour(label, linkColour);
    label->setAlignment(entry.alignment | Qt::AlignTop);
    label->setGeometry(window == PortalWindow::CharacterTable ? entry.tableRect : entry.previewRect);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The labels' boxes were measured for one bitmap font; a substitute face
// that is wider would cut captions off, so the whole group narrows instead.
void narrowLinksThatDoNotFit(const std::array<ClickableLabel *, 7> &links)
{
    // A caption exactly as wide as its box still fits: 57 pixels in a 57-pixel box pass, 58 do
    // not.
    const auto cutOff = [](const ClickableLabel *l) {
        return l->fontMetrics().horizontalAdvance(l->text()) > l->width();
    };
    if (std::none_of(links.begin(), links.end(), cutOff))
        return;
    for (ClickableLabel *l : links) {
        QFont narrow = l->font();
        narrow.setStretch(QFont::SemiCondensed);
        l->setFont(narrow);
    }
}

} // namespace

// A click counts on the release of the left button, and only inside the label, so dragging off
// before letting go cancels it. The signal comes last, after the base class has handled the event.
void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

PortalControls buildPortalLinks(QWidget *parent, PortalWindow window)
{
    PortalControls c;
    c.header = makeHeader(parent, window);
    c.banner = makeBanner(parent, window);
    c.group = makeGroup(parent, window);
    const auto &table = portalLinkTable();
    for (size_t i = 0; i < table.size(); ++i)
        c.texts[i] = makeLink(c.group, table[i], window);
    // Needs the complete array: it reads each pointer and measures the captions in the fonts and
    // boxes makeLink has set.
    narrowLinksThatDoNotFit(c.texts);
    // Made in this order, the group covers the banner where they overlap.
    return c;
}

// The base has no trailing slash and each path in the table starts with one, so the parts join
// directly: Humor gives the base followed by "/Humor.php".
QString portalAddress(PortalLink link, PortalWindow window)
{
    return portalBaseAddress.toString() + linkPath(link, window);
}

void openPortalLink(PortalLink link, PortalWindow window) { shell::open(portalAddress(link, window)); }

} // namespace gv::links
