// The preview window's small drawn controls and its anchoring rule.
#include "preview/anchors.h"
#include "preview/progress_gauge.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <gtest/gtest.h>
#include <tuple>

using namespace gv::preview;

TEST(Anchors, AnchoredEdgesKeepTheirDistanceToTheParentsEdges)
{
    const QSize designed(692, 598);
    const QSize wider(900, 700); // 208 wider, 102 higher
    const QRect r(16, 336, 667, 222);
    const Anchors leftTop = Anchors(Anchor::Left) | Anchor::Top;
    EXPECT_EQ(anchoredGeometry(r, designed, wider, leftTop), r);
    // Tied to both opposite edges, the rectangle grows with the parent: 667 + 208 = 875 wide and
    // 222 + 102 = 324 high.
    EXPECT_EQ(anchoredGeometry(r, designed, wider, kAllSides), QRect(16, 336, 875, 324));
    EXPECT_EQ(anchoredGeometry(r, designed, wider, leftTop | Anchor::Right), QRect(16, 336, 875, 222));
    // Tied to the bottom and not the top, it moves and keeps its height: 570 + 102 = 672.
    EXPECT_EQ(anchoredGeometry(QRect(9, 570, 72, 25), designed, wider, Anchors(Anchor::Left) | Anchor::Bottom),
              QRect(9, 672, 72, 25));
    // A smaller parent works the same way with a negative difference: 400 - 598 = -198, and 570 -
    // 198 = 372. The extra width has no effect without the right anchor.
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
    // 1 + 5 would be 6, so the position stops at the maximum of 3.
    g.addProgress(5);
    EXPECT_EQ(g.progress(), 3);
    g.setProgress(-2);
    EXPECT_EQ(g.progress(), 0);
    g.setProgress(2);
    // Lowering the maximum pulls the position down with it, from 2 to 1.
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
    // One quarter of 200 pixels is 50, so x = 5 lies in the filled part and x = 190 in the rest.
    // Both are far from the centred figure, whose white would spoil the colour check.
    g.resize(200, 18);
    g.setMaxValue(4);
    g.setProgress(1);
    const QImage img = g.grab().toImage();
    EXPECT_EQ(img.pixelColor(5, 2), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(190, 2), QColor(Qt::blue));
}

namespace {

// Where white shows: the bar's own colours, black and blue, have no red.
QRect figureBounds(const QImage &image)
{
    // Starts empty; uniting an empty QRect with a pixel gives just that pixel, so the bounds grow
    // from the first hit. An image without white returns an empty rectangle.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any red counts, so the blended pixels at the edges of smoothed characters belong to
            // the figure too.
            if (image.pixelColor(x, y).red() > 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

// The gauge draws its figure from pictures of single characters; it has to
// land where Qt's own text drawing in the bold font would put it.
TEST(ProgressGauge, FigureSitsWhereTheBoldTextWouldBeDrawn)
{
    // The figures have one, two and three digits, since the width affects the centring. 8 of 9 is
    // 88.9 percent and must read 88%, so the percentage is cut off, not rounded.
    for (const auto &[max, progress, figure] :
         {std::tuple{4, 2, "50%"}, std::tuple{3, 3, "100%"}, std::tuple{7, 0, "0%"}, std::tuple{9, 8, "88%"}}) {
        SCOPED_TRACE(figure);
        ProgressGauge g;
        g.resize(200, 18);
        g.setMaxValue(max);
        g.setProgress(progress);
        const QImage drawn = g.grab().toImage();

        QImage expected(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        // The reference needs no black part, because neither black nor blue has red and
        // figureBounds ignores both.
        expected.fill(Qt::blue);
        QPainter painter(&expected);
        QFont bold = g.font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::white);
        painter.drawText(expected.rect(), Qt::AlignCenter, QString::fromLatin1(figure));
        // The painter has to finish before the image is read.
        painter.end();

        const QRect got = figureBounds(drawn);
        const QRect want = figureBounds(expected);
        // If the font drew nothing, both rectangles could be empty and the comparisons below would
        // pass without proving anything.
        ASSERT_FALSE(want.isEmpty());
        // Each edge may differ by one pixel, which leaves room for rounding when the figure is
        // centred.
        EXPECT_LE(std::abs(got.left() - want.left()), 1) << got.left() << " " << want.left();
        EXPECT_LE(std::abs(got.right() - want.right()), 1) << got.right() << " " << want.right();
        EXPECT_LE(std::abs(got.top() - want.top()), 1) << got.top() << " " << want.top();
        EXPECT_LE(std::abs(got.bottom() - want.bottom()), 1) << got.bottom() << " " << want.bottom();
    }
}
