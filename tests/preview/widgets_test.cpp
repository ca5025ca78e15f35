// The preview window's small drawn controls and its anchoring rule.
#include "preview/anchors.h"
#include "preview/progress_gauge.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace gv::preview;

TEST(Anchors, AnchoredEdgesKeepTheirDistanceToTheParentsEdges)
{
    const QSize designed(692, 598);
    const QSize wider(900, 700); // 208 wider, 102 higher
    const QRect r(16, 336, 667, 222);
    const Anchors leftTop = Anchors(Anchor::Left) | Anchor::Top;
    EXPECT_EQ(anchoredGeometry(r, designed, wider, leftTop), r);
    EXPECT_EQ(anchoredGeometry(r, designed, wider, kAllSides), QRect(16, 336, 875, 324));
    EXPECT_EQ(anchoredGeometry(r, designed, wider, leftTop | Anchor::Right), QRect(16, 336, 875, 222));
    EXPECT_EQ(anchoredGeometry(QRect(9, 570, 72, 25), designed, wider, Anchors(Anchor::Left) | Anchor::Bottom),
              QRect(9, 672, 72, 25));
    EXPECT_EQ(
        anchoredGeometry(QRect(9, 570, 72, 25), designed, QSize(700, 400), Anchors(Anchor::Left) | Anchor::Bottom),
        QRect(9, 372, 72, 25));
}

TEST(ProgressGauge, PositionIsHeldWithinZeroAndTheMaximum)
{
    ProgressGauge g;
    EXPECT_EQ(g.maxValue(), 100);
    EXPECT_EQ(g.progress(), 0);
    g.setMaxValue(3);
    g.addProgress(1);
    EXPECT_EQ(g.percentDone(), 33);
    g.addProgress(5);
    EXPECT_EQ(g.progress(), 3);
    g.setProgress(-2);
    EXPECT_EQ(g.progress(), 0);
    g.setProgress(2);
    g.setMaxValue(1);
    EXPECT_EQ(g.progress(), 1);
    // An empty maximum is an empty bar, not a busy indicator or a division by zero.
    g.setMaxValue(0);
    g.addProgress(1);
    EXPECT_EQ(g.progress(), 0);
    EXPECT_EQ(g.percentDone(), 0);
}

TEST(ProgressGauge, FilledPartIsBlackAndTheRestBlue)
{
    ProgressGauge g;
    g.resize(200, 18);
    g.setMaxValue(4);
    g.setProgress(1);
    const QImage img = g.grab().toImage();
    EXPECT_EQ(img.pixelColor(5, 2), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(190, 2), QColor(Qt::blue));
}
