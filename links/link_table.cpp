/*
 * Holds the fixed data of the link labels in one table and answers lookups from it.
 * portal_links.cpp makes a label from each entry, and linkPath picks the path that belongs to the
 * given window.
 */
#include "links/link_table.h"

#include "links/portal_links.h"
#include "links/portal_settings.h"

namespace gv::links {

using namespace Qt::StringLiterals;

// The table is built on the first call, so it is ready even during static initialisation. An
// entry's position is also its label's position in PortalControls::texts, so reordering entries
// moves the labels there.
const std::array<PortalLinkEntry, 7> &portalLinkTable()
{
    // Entries are filled by position: each pair of paths and each pair of rectangles has the
    // character-table window first, then the preview. For Forums the paths differ: "/Forums/" in
    // the first, "/Forums.php" in the second. Rectangles are x, y, width and height inside the
    // group box.
    static const std::array<PortalLinkEntry, 7> table{{
        {PortalLink::Humor,
         "humorLink",
         u"Юмор"_s,
         u" Анекдоты отовсюду"_s,
         u"/Humor.php"_s,
         u"/Humor.php"_s,
         {75, 21, 55, 17},
         {75, 21, 55, 17},
         Qt::AlignHCenter},
        {PortalLink::TipsAndTricks,
         "tipsAndTricksLink",
         u"Tips&Tricks"_s,
         u"Советы по программам"_s,
         u"/Tips&Tricks.php"_s,
         u"/Tips&Tricks.php"_s,
         {132, 21, 65, 17},
         {132, 21, 65, 17},
         Qt::AlignLeft},
        {PortalLink::NoticeBoard,
         "noticeBoardLink",
         u"Доска объявлений"_s,
         u"Универсальная доска объявлений"_s,
         u"/LivingRoom.php"_s,
         u"/LivingRoom.php"_s,
         {57, 34, 101, 17},
         {63, 34, 101, 17},
         Qt::AlignLeft},
        {PortalLink::UsefulLinks,
         "usefulLinksLink",
         u"Каталог ссылок"_s,
         u"Каталог ссылок на различные ресурсы Интернета"_s,
         u"/UsefulLinks.php"_s,
         u"/UsefulLinks.php"_s,
         {5, 47, 94, 17},
         {6, 47, 100, 17},
         Qt::AlignHCenter},
        {PortalLink::Forums,
         "forumsLink",
         u"Конференции"_s,
         u"Тематические форумы"_s,
         u"/Forums/"_s,
         u"/Forums.php"_s,
         {112, 47, 97, 17},
         {111, 47, 89, 17},
         Qt::AlignHCenter},
        {PortalLink::Commerce,
         "commerceLink",
         u"Коммерческая рассылка"_s,
         u"Рассылка коммерческих объявлений на ваш E-mail"_s,
         u"/Commerce/"_s,
         u"/Commerce/"_s,
         {13, 8, 200, 17},
         {30, 8, 152, 17},
         Qt::AlignHCenter},
        {PortalLink::Downloads,
         "downloadsLink",
         u"Downloads"_s,
         u"Софт, клипарты, исходники, документация, музыка."_s,
         u"/Downloads/"_s,
         u"/Downloads/"_s,
         {20, 21, 57, 17},
         {20, 21, 57, 17},
         Qt::AlignLeft},
    }};
    return table;
}

QString linkPath(PortalLink link, PortalWindow window)
{
    for (const PortalLinkEntry &e : portalLinkTable())
        if (e.link == link)
            return window == PortalWindow::CharacterTable ? e.tablePath : e.previewPath;
    // PortalLink::Banner has no entry and ends here, so its address is the base address alone.
    return {};
}

QString bannerHint() { return u"Информационно-развлекательный портал "_s + portalBannerAddress.toString(); }

} // namespace gv::links
