// The preview's banner and link group as the window widens.
#include "links/portal_places.h"

#include <gtest/gtest.h>

using gv::links::previewPortalPlaces;

TEST(PortalPlaces, GroupAndBannerNeverMeetTheHeaderTheSampleRowOrEachOther)
{
    const QRect header(8, 4, 673, 58);
    const int bandBottom = 66; // the sample row starts at 87
    for (const int width : {700, 1000, 1300, 1368, 1372, 1380, 1600, 2560}) {
        const auto places = previewPortalPlaces(width);
        EXPECT_FALSE(places.group.intersects(places.banner)) << width;
        EXPECT_FALSE(places.group.intersects(header)) << width;
        EXPECT_FALSE(places.banner.intersects(header)) << width;
        EXPECT_LE(places.group.bottom(), bandBottom) << width;
        EXPECT_LE(places.banner.bottom(), bandBottom) << width;
        EXPECT_EQ(places.banner.size(), QSize(473, 60)) << width;
        EXPECT_EQ(places.group.size(), QSize(205, 66)) << width;
    }
}

TEST(PortalPlaces, BothShowWholeOnceTheWindowIsWideEnough)
{
    const struct {
        int width;
        int groupLeft;
        int bannerLeft;
    } cases[] = {
        {700, 700, 910},   // past the designed width: nothing shows at the designed size
        {1300, 700, 910},  // the banner's right part cut off by the window's edge
        {1380, 700, 910},  // the banner's picture (468 wide) whole
        {1392, 700, 910},  // both whole, at the band's right end
        {1600, 908, 1118}, // and they follow that end
    };
    for (const auto &c : cases) {
        const auto places = previewPortalPlaces(c.width);
        EXPECT_EQ(places.group.left(), c.groupLeft) << c.width;
        EXPECT_EQ(places.banner.left(), c.bannerLeft) << c.width;
    }
    for (const int width : {1380, 1600})
        EXPECT_LE(previewPortalPlaces(width).banner.left() + 468, width) << width;
    for (const int width : {1392, 1600})
        EXPECT_LE(previewPortalPlaces(width).banner.right(), width - 4) << width;
}
