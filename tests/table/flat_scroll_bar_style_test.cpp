// The flat look of the character table's scroll bar: part geometry, hot
// tracking and where the style is used.
#include "tests/table/table_test_support.h"

#include "table/flat_scroll_bar_style.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionSlider>

using namespace gv::table;
using namespace gv::test;

using gv::table::FlatScrollBarGeometry;
using gv::table::FlatScrollBarParts;
using gv::table::FlatScrollBarStyle;

namespace {

// Bar at the origin, 14 wide, with 10-pixel buttons and an 8-pixel minimum thumb. Orientation and
// direction keep the struct's defaults, which the vertical cases rely on; other cases change the
// returned copy.
FlatScrollBarGeometry vertical(int height, int minimum, int maximum, int position, int pageStep)
{
    FlatScrollBarGeometry g;
    g.bar = QRect(0, 0, 14, height);
    g.minimum = minimum;
    g.maximum = maximum;
    g.position = position;
    g.pageStep = pageStep;
    g.buttonLength = 10;
    g.sliderMinLength = 8;
    return g;
}

// The parts tile the bar without gaps or overlaps along it.
void expectTiled(const FlatScrollBarGeometry &g, const FlatScrollBarParts &p)
{
    // united() returns the bounding rectangle, so this pins the outer extent of the three parts,
    // while the next two checks rule out overlap between neighbours.
    EXPECT_EQ(p.subLine.united(p.groove).united(p.addLine), g.bar);
    EXPECT_FALSE(p.subLine.intersects(p.groove));
    EXPECT_FALSE(p.groove.intersects(p.addLine));
    const bool v = g.orientation == Qt::Vertical;
    const auto start = [v](const QRect &r) { return v ? r.top() : r.left(); };
    const auto size = [v](const QRect &r) { return v ? r.height() : r.width(); };
    // The groove is walked in rising coordinates: sub page, thumb, add page. That order holds for
    // an upside-down bar too, where at the minimum the sub page fills 10 to 129.
    EXPECT_EQ(start(p.subPage), start(p.groove));
    EXPECT_EQ(start(p.slider), start(p.subPage) + size(p.subPage));
    EXPECT_EQ(start(p.addPage), start(p.slider) + size(p.slider));
    EXPECT_EQ(start(p.addPage) + size(p.addPage), start(p.groove) + size(p.groove));
}

// Fills the option by hand because QScrollBar::initStyleOption() is protected. No part is active
// at first; a test that needs a hot or pressed part sets it on its copy.
QStyleOptionSlider barOption(QScrollBar *bar)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    // initFrom() copies hover and enabled state from the live widget. Fixing both keeps the images
    // independent of where the pointer happens to be.
    opt.state &= ~QStyle::State_MouseOver;
    opt.state |= QStyle::State_Enabled;
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return opt;
}

QImage render(QStyle *style, const QStyleOptionSlider &opt, QScrollBar *bar)
{
    QImage image(opt.rect.size(), QImage::Format_RGB32);
    // Magenta marks a pixel the style left unpainted, and the drawing test below searches for it.
    // Part rectangles serve as image coordinates because the bar's rectangle starts at the origin.
    image.fill(Qt::magenta);
    QPainter p(&image);
    style->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, bar);
    p.end();
    return image;
}

bool samePixels(const QImage &a, const QImage &b, const QRect &area) { return a.copy(area) == b.copy(area); }

// A bare vertical bar with the flat style, 14 x 200, range 0..100, page 50.
struct FlatBar {
    QScrollBar bar{Qt::Vertical};
    FlatScrollBarStyle *style = gv::table::installFlatScrollBarStyle(&bar);
    FlatBar()
    {
        bar.setRange(0, 100);
        bar.setPageStep(50);
        bar.setSingleStep(10);
        bar.resize(14, 200);
    }
    QRect rect(QStyle::SubControl sub)
    {
        const QStyleOptionSlider opt = barOption(&bar);
        return style->subControlRect(QStyle::CC_ScrollBar, &opt, sub, &bar);
    }
};

} // namespace

TEST(FlatScrollBarParts, ButtonsAreTenPixelsAndTheGrooveTakesTheRest)
{
    struct Case {
        const char *name;
        FlatScrollBarGeometry g;
        QRect slider;
    };
    // The height of 0 doesn't matter, as the rectangle is replaced below. With the origin at (5,
    // 7) the groove starts at 15 and travel is 180 - 60 = 120, so at the maximum the thumb starts
    // at 135.
    FlatScrollBarGeometry horizontal = vertical(0, 0, 100, 100, 50);
    horizontal.orientation = Qt::Horizontal;
    horizontal.bar = QRect(5, 7, 200, 14);
    FlatScrollBarGeometry upsideDown = vertical(200, 0, 100, 0, 50);
    upsideDown.upsideDown = true;
    // Thumb length 180 * 50 / 150 = 60 leaves 120 pixels of travel, so position 50 of 0..100
    // starts at 10 + 60 = 70. The tiny page gives less than a pixel, which is raised to 8; travel
    // is then 172 and the end position 182.
    const Case cases[] = {
        // The thumb is page / (range + page) of the 180-pixel groove.
        {"top", vertical(200, 0, 100, 0, 50), QRect(0, 10, 14, 60)},
        {"bottom", vertical(200, 0, 100, 100, 50), QRect(0, 130, 14, 60)},
        {"middle", vertical(200, 0, 100, 50, 50), QRect(0, 70, 14, 60)},
        {"offset minimum", vertical(200, -100, 0, -50, 50), QRect(0, 70, 14, 60)},
        {"tiny page keeps the minimum length", vertical(200, 0, 100000, 100000, 1), QRect(0, 182, 14, 8)},
        {"nothing to scroll fills the groove", vertical(200, 0, 0, 0, 50), QRect(0, 10, 14, 180)},
        {"upside down", upsideDown, QRect(0, 130, 14, 60)},
        {"horizontal", horizontal, QRect(135, 7, 60, 14)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FlatScrollBarParts p = gv::table::flatScrollBarParts(c.g);
        const bool v = c.g.orientation == Qt::Vertical;
        const QRect &bar = c.g.bar;
        EXPECT_EQ(p.subLine, v ? QRect(bar.x(), bar.y(), 14, 10) : QRect(bar.x(), bar.y(), 10, 14));
        // bottom() is the last row inside the rectangle, 199 for a height of 200, so the button
        // starts at row 190.
        EXPECT_EQ(p.addLine, v ? QRect(bar.x(), bar.bottom() - 9, 14, 10) : QRect(bar.right() - 9, bar.y(), 10, 14));
        EXPECT_EQ(p.slider, c.slider);
        expectTiled(c.g, p);
    }
}

TEST(FlatScrollBarParts, ShortBarsSplitBetweenTheButtons)
{
    // Two full buttons need 20 pixels. At 12 they get 6 each and no groove remains; at 25 they
    // leave a groove of 5, so the thumb has to shrink below its 8-pixel minimum.
    for (int height : {0, 1, 12, 20, 25}) {
        SCOPED_TRACE(height);
        const FlatScrollBarGeometry g = vertical(height, 0, 100, 40, 10);
        const FlatScrollBarParts p = gv::table::flatScrollBarParts(g);
        EXPECT_EQ(p.subLine.height(), qMin(10, height / 2));
        EXPECT_EQ(p.addLine.height(), qMin(10, height / 2));
        EXPECT_GE(p.slider.height(), 0);
        EXPECT_LE(p.slider.height(), p.groove.height());
        if (height > 0)
            expectTiled(g, p);
    }
}

TEST(FlatScrollBarStyle, SubControlsAndHitTestingUseTheShortButtons)
{
    FlatBar b;
    EXPECT_EQ(b.rect(QStyle::SC_ScrollBarSubLine), QRect(0, 0, 14, 10));
    EXPECT_EQ(b.rect(QStyle::SC_ScrollBarAddLine), QRect(0, 190, 14, 10));
    EXPECT_EQ(b.rect(QStyle::SC_ScrollBarGroove), QRect(0, 10, 14, 180));
    EXPECT_EQ(b.rect(QStyle::SC_ScrollBarSlider), QRect(0, 10, 14, 60));
    EXPECT_EQ(b.rect(QStyle::SC_ScrollBarAddPage), QRect(0, 70, 14, 120));
    EXPECT_TRUE(b.rect(QStyle::SC_ScrollBarSubPage).isEmpty());

    const QStyleOptionSlider opt = barOption(&b.bar);
    struct Hit {
        QPoint at;
        QStyle::SubControl part;
    };
    // The points sit at the edges of the parts: rows 9 and 10 straddle the end of the upper
    // button, 189 and 190 the start of the lower one, and 70 is the first row past the thumb.
    for (const Hit &h : {Hit{{7, 0}, QStyle::SC_ScrollBarSubLine}, Hit{{7, 9}, QStyle::SC_ScrollBarSubLine},
                         Hit{{7, 10}, QStyle::SC_ScrollBarSlider}, Hit{{7, 70}, QStyle::SC_ScrollBarAddPage},
                         Hit{{7, 189}, QStyle::SC_ScrollBarAddPage}, Hit{{7, 190}, QStyle::SC_ScrollBarAddLine}})
        EXPECT_EQ(b.style->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, h.at, &b.bar), h.part) << h.at.y();
}

TEST(FlatScrollBarStyle, ClicksOnTheArrowButtonsStepByALine)
{
    FlatBar b;
    b.bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.bar));
    b.bar.setValue(50);
    // Row 9 is the last of the upper button and row 190 the first of the lower, so a shorter hit
    // area would page by 50 here.
    QTest::mouseClick(&b.bar, Qt::LeftButton, {}, QPoint(7, 9));
    EXPECT_EQ(b.bar.value(), 40);
    QTest::mouseClick(&b.bar, Qt::LeftButton, {}, QPoint(7, 190));
    EXPECT_EQ(b.bar.value(), 50);
    // Just past a 10-pixel button lies the groove: a click there pages.
    QTest::mouseClick(&b.bar, Qt::LeftButton, {}, QPoint(7, 12));
    // At 50 the thumb covers rows 70 to 129, so row 12 is in the sub page. Back at 0 it ends at
    // row 69, and row 187 pages down again.
    EXPECT_EQ(b.bar.value(), 0);
    QTest::mouseClick(&b.bar, Qt::LeftButton, {}, QPoint(7, 187));
    EXPECT_EQ(b.bar.value(), 50);
}

TEST(FlatScrollBarStyle, TheHoveredAndPressedPartsAloneAreDrawnDifferently)
{
    FlatBar b;
    const QRect up = b.rect(QStyle::SC_ScrollBarSubLine);
    const QRect down = b.rect(QStyle::SC_ScrollBarAddLine);
    const QRect thumb = b.rect(QStyle::SC_ScrollBarSlider);

    QStyleOptionSlider opt = barOption(&b.bar);
    const QImage plain = render(b.style, opt, &b.bar);
    opt.state |= QStyle::State_MouseOver;
    opt.activeSubControls = QStyle::SC_ScrollBarSubLine;
    const QImage hot = render(b.style, opt, &b.bar);
    opt.state |= QStyle::State_Sunken;
    const QImage pressed = render(b.style, opt, &b.bar);
    // Sunken has to go before the thumb is made active, or the image would show a pressed thumb
    // and not a hovered one.
    opt.state &= ~QStyle::State_Sunken;
    opt.activeSubControls = QStyle::SC_ScrollBarSlider;
    const QImage hotThumb = render(b.style, opt, &b.bar);

    EXPECT_FALSE(samePixels(plain, hot, up));
    EXPECT_FALSE(samePixels(hot, pressed, up));
    EXPECT_FALSE(samePixels(plain, pressed, up));
    EXPECT_TRUE(samePixels(plain, hot, down));
    EXPECT_TRUE(samePixels(plain, hot, thumb));
    EXPECT_FALSE(samePixels(plain, hotThumb, thumb));
    EXPECT_TRUE(samePixels(plain, hotThumb, up));

    // Everything is painted, and flat: the fill of a face is one colour
    // across its width, with no light or dark bevel lines inside the border.
    for (const QImage *image : {&plain, &hot}) {
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                ASSERT_NE(image->pixel(x, y), QColor(Qt::magenta).rgb()) << x << "," << y;
        // The thumb QRect(0, 10, 14, 60) shrinks to columns 1 to 11 and rows 11 to 67, which keeps
        // the samples off the border. A bevel line along one side would change the colour of a
        // corner.
        const QRect inner = thumb.adjusted(1, 1, -2, -2);
        const QRgb fill = image->pixel(inner.topLeft());
        for (const QPoint &at : {inner.topRight(), inner.bottomLeft(), inner.bottomRight(), inner.center()})
            EXPECT_EQ(image->pixel(at), fill) << at.x() << "," << at.y();
    }
    const QRect inner = thumb.adjusted(1, 1, -2, -2);
    EXPECT_NE(hotThumb.pixel(inner.center()), plain.pixel(inner.center()));
}

TEST(FlatScrollBarStyle, MovingTheMouseOverAnArrowHighlightsIt)
{
    FlatBar b;
    b.bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.bar));
    EXPECT_TRUE(b.bar.testAttribute(Qt::WA_Hover));
    const QRect up = b.rect(QStyle::SC_ScrollBarSubLine);
    // At value 0 row 100 is in the add page, so the reference image shows the arrow without its
    // highlight.
    QTest::mouseMove(&b.bar, QPoint(7, 100));
    const QImage away = b.bar.grab().toImage();
    QTest::mouseMove(&b.bar, up.center());
    // Hover reaches the bar through events, so the grab is repeated until the arrow differs or the
    // wait runs out.
    QTRY_VERIFY(!samePixels(away, b.bar.grab().toImage(), up));
}

TEST(FlatScrollBarStyle, OnlyTheCharacterTablesVerticalBarIsFlat)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    QScrollBar *bar = cellTable(form)->verticalScrollBar();
    auto *style = qobject_cast<FlatScrollBarStyle *>(bar->style());
    ASSERT_NE(style, nullptr);
    // QWidget::setStyle() doesn't take ownership; being a child of the bar is what gets the style
    // deleted with it.
    EXPECT_EQ(style->parent(), bar);
    EXPECT_TRUE(bar->hasTracking());
    // The bar keeps the usual width.
    EXPECT_EQ(bar->sizeHint().width(), QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    // A widget without a style of its own reports the application's, so these checks would also
    // catch the flat style being set application-wide.
    for (QWidget *other :
         {static_cast<QWidget *>(form), static_cast<QWidget *>(cellTable(form)),
          static_cast<QWidget *>(cellTable(form)->horizontalScrollBar()), static_cast<QWidget *>(fontSizeBar(form)),
          static_cast<QWidget *>(cellSizeBar(form)), static_cast<QWidget *>(fontList(form)->verticalScrollBar())})
        EXPECT_EQ(qobject_cast<FlatScrollBarStyle *>(other->style()), nullptr) << other->objectName().toStdString();

    // QPointer clears itself when its object is destroyed, which shows whether the style went away
    // with the window.
    QPointer<FlatScrollBarStyle> guard(style);
    gv::app::destroyWindows();
    EXPECT_TRUE(guard.isNull());
}
