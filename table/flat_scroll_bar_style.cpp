/*
 * Splits a scroll bar into arrow buttons, groove, thumb and page areas, and uses that split for
 * drawing, for sub-control rectangles and for hit tests. Each of these three turns the style
 * option into parts through partsOf, so the area that reacts to the mouse is the area that was
 * painted. The drawing then asks stateOf for each part whether it is hot or pressed and picks its
 * colours from the palette. Controls that are not scroll bars go on to the base style.
 */
#include "table/flat_scroll_bar_style.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace gv::table {

FlatScrollBarParts flatScrollBarParts(const FlatScrollBarGeometry &g)
{
    const bool vertical = g.orientation == Qt::Vertical;
    const int length = vertical ? g.bar.height() : g.bar.width();
    // A bar too short for two full buttons shares its length between them: 15 pixels give two
    // buttons of 7 and a groove of 1.
    const int button = qBound(0, g.buttonLength, length / 2);
    const int grooveLength = length - 2 * button;

    // With nothing to scroll the thumb fills the groove.
    int sliderLength = grooveLength;
    if (g.maximum > g.minimum) {
        // Held in 64 bits because the difference of two ints, and the product with the groove
        // length below, can exceed an int.
        const qint64 range = qint64(g.maximum) - g.minimum;
        const qint64 page = qMax(0, g.pageStep);
        // Page over whole extent: a 200-pixel bar has a groove of 180, so range 0 to 300 with page
        // 100 gives 100 * 180 / 400 = 45 pixels.
        sliderLength = int(page * grooveLength / (range + page));
        // The inner qMin keeps the lower limit from passing the upper one, which qBound does not
        // allow, when the groove is shorter than the minimum thumb.
        sliderLength = qBound(qMin(g.sliderMinLength, grooveLength), sliderLength, grooveLength);
    }
    // The thumb's start moves over the groove length it leaves free. In the example above that is
    // 135 pixels, so position 100 of 300 starts at 10 + 45 = 55; upsideDown measures from the
    // other end and gives 100.
    const int sliderStart = button + QStyle::sliderPositionFromValue(g.minimum, g.maximum, g.position,
                                                                     grooveLength - sliderLength, g.upsideDown);

    // A span [from, from + size) along the bar, the full bar across it.
    const auto span = [&](int from, int size) {
        return vertical ? QRect(g.bar.x(), g.bar.y() + from, g.bar.width(), size)
                        : QRect(g.bar.x() + from, g.bar.y(), size, g.bar.height());
    };
    // The parts cover the bar without gap or overlap. The example gives button 10, page 45, thumb
    // 45, page 90 and button 10, together 200.
    FlatScrollBarParts parts;
    parts.subLine = span(0, button);
    parts.addLine = span(length - button, button);
    parts.groove = span(button, grooveLength);
    parts.slider = span(sliderStart, sliderLength);
    parts.subPage = span(button, sliderStart - button);
    parts.addPage = span(sliderStart + sliderLength, length - button - sliderStart - sliderLength);
    return parts;
}

namespace {

// QProxyStyle takes ownership of its base style, so it needs an instance of its own; given
// QApplication::style() itself, one bar would end up owning the style of the whole program.
QStyle *freshApplicationStyle() { return QStyleFactory::create(QApplication::style()->name()); }

// Blends linearly from a (0) to b (1); the result is opaque whatever the alpha of the two.
QColor mix(const QColor &a, const QColor &b, double towardsB)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * towardsB),
                            float(a.greenF() + (b.greenF() - a.greenF()) * towardsB),
                            float(a.blueF() + (b.blueF() - a.blueF()) * towardsB));
}

FlatScrollBarParts partsOf(const QStyleOptionSlider &opt, int sliderMinLength)
{
    FlatScrollBarGeometry g;
    g.bar = opt.rect;
    g.orientation = opt.orientation;
    g.minimum = opt.minimum;
    g.maximum = opt.maximum;
    // The slider position, not the value, so that the thumb follows the mouse even while the value
    // lags behind.
    g.position = opt.sliderPosition;
    g.pageStep = opt.pageStep;
    g.upsideDown = opt.upsideDown;
    g.buttonLength = FlatScrollBarStyle::kArrowButtonLength;
    g.sliderMinLength = sliderMinLength;
    return flatScrollBarParts(g);
}

enum class PartState { Normal, Hot, Pressed };

PartState stateOf(const QStyleOptionSlider &opt, QStyle::SubControl part)
{
    // The sunken and mouse-over flags belong to the whole bar, and activeSubControls names the
    // part they are about. Without this test both buttons and the thumb would light up together.
    if (!(opt.state & QStyle::State_Enabled) || !(opt.activeSubControls & part))
        return PartState::Normal;
    if (opt.state & QStyle::State_Sunken)
        return PartState::Pressed;
    return (opt.state & QStyle::State_MouseOver) ? PartState::Hot : PartState::Normal;
}

// A flat face: one fill and a one-pixel border, no light or shadow edges.
void drawFace(QPainter *p, const QRect &r, const QPalette &pal, PartState state)
{
    // A bar one pixel long has buttons of length 0, which must not leave a stray outline.
    if (r.isEmpty())
        return;
    const QColor highlight = pal.color(QPalette::Highlight);
    QColor fill = pal.color(QPalette::Button);
    QColor border = pal.color(QPalette::Mid);
    if (state == PartState::Hot) {
        fill = mix(fill, highlight, 0.25);
        border = highlight;
    } else if (state == PartState::Pressed) {
        fill = mix(fill, highlight, 0.6);
        border = highlight.darker(130);
    }
    p->fillRect(r, fill);
    p->setPen(border);
    p->setBrush(Qt::NoBrush);
    // A one-pixel outline drawn by drawRect reaches one pixel beyond the rectangle's size, hence
    // the smaller rectangle.
    p->drawRect(r.adjusted(0, 0, -1, -1));
}

// A small solid triangle pointing along the bar, drawn row by row so that it
// stays crisp at any size.
void drawArrow(QPainter *p, const QRect &r, Qt::Orientation orientation, bool towardsStart, const QColor &colour)
{
    const int along = orientation == Qt::Vertical ? r.height() : r.width();
    const int across = orientation == Qt::Vertical ? r.width() : r.height();
    // A vertical button 10 long and 16 across gives min(4, 6) = 4 rows, starting at row 3. At
    // least one row is drawn however small the button.
    const int depth = qMax(1, qMin((along - 4) / 2 + 1, (across - 4) / 2));
    const int first = (along - depth) / 2;
    const int centre = across / 2;
    for (int i = 0; i < depth; ++i) {
        // Half the row's width without its centre pixel: towards the start the rows are 1, 3, 5
        // and 7 pixels wide, towards the end 7, 5, 3 and 1.
        const int half = towardsStart ? i : depth - 1 - i;
        const int a = first + i;
        const QRect row = orientation == Qt::Vertical ? QRect(r.x() + centre - half, r.y() + a, 2 * half + 1, 1)
                                                      : QRect(r.x() + a, r.y() + centre - half, 1, 2 * half + 1);
        p->fillRect(row, colour);
    }
}

} // namespace

FlatScrollBarStyle::FlatScrollBarStyle() : QProxyStyle(freshApplicationStyle()) {}

QRect FlatScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                         const QWidget *widget) const
{
    const auto *opt = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !opt)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    // The least thumb length comes from the base style, and the hit test and the drawing must ask
    // for the same metric or the parts would differ.
    const FlatScrollBarParts parts = partsOf(*opt, pixelMetric(PM_ScrollBarSliderMin, option, widget));
    switch (sub) {
    case SC_ScrollBarSubLine: return parts.subLine;
    case SC_ScrollBarAddLine: return parts.addLine;
    case SC_ScrollBarGroove: return parts.groove;
    case SC_ScrollBarSlider: return parts.slider;
    case SC_ScrollBarSubPage: return parts.subPage;
    case SC_ScrollBarAddPage: return parts.addPage;
    default: return {};
    }
}

QStyle::SubControl FlatScrollBarStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                             const QPoint &pos, const QWidget *widget) const
{
    const auto *opt = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !opt)
        return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
    const FlatScrollBarParts parts = partsOf(*opt, pixelMetric(PM_ScrollBarSliderMin, option, widget));
    // The thumb before the pages: it lies over them.
    const std::pair<QRect, SubControl> order[] = {
        {parts.slider, SC_ScrollBarSlider},   {parts.subLine, SC_ScrollBarSubLine},
        {parts.addLine, SC_ScrollBarAddLine}, {parts.subPage, SC_ScrollBarSubPage},
        {parts.addPage, SC_ScrollBarAddPage},
    };
    // The groove is not in the list because the thumb and the two pages cover it completely.
    for (const auto &[rect, sub] : order)
        if (rect.contains(pos))
            return sub;
    return SC_None;
}

void FlatScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                            QPainter *painter, const QWidget *widget) const
{
    const auto *opt = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !opt) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const FlatScrollBarParts parts = partsOf(*opt, pixelMetric(PM_ScrollBarSliderMin, option, widget));
    const QPalette &pal = opt->palette;
    const bool enabled = opt->state & State_Enabled;

    // drawFace changes the pen and brush, so the caller's painter state is put back at the end.
    painter->save();
    const QColor track = mix(pal.color(QPalette::Button), pal.color(QPalette::Light), 0.5);
    painter->fillRect(parts.groove, track);
    // The page areas show a press but no hover; otherwise the plain track stays visible there.
    for (const auto &[rect, sub] :
         {std::pair{parts.subPage, SC_ScrollBarSubPage}, std::pair{parts.addPage, SC_ScrollBarAddPage}})
        if (stateOf(*opt, sub) == PartState::Pressed)
            painter->fillRect(rect, pal.color(QPalette::Mid));

    // A disabled bar, or one with nothing to scroll, shows an empty track without a thumb.
    if (enabled && opt->maximum > opt->minimum)
        drawFace(painter, parts.slider, pal, stateOf(*opt, SC_ScrollBarSlider));

    for (const auto &[rect, sub] :
         {std::pair{parts.subLine, SC_ScrollBarSubLine}, std::pair{parts.addLine, SC_ScrollBarAddLine}}) {
        const PartState state = stateOf(*opt, sub);
        drawFace(painter, rect, pal, state);
        // The pressed face is mixed 60 percent towards the highlight colour, so its arrow takes
        // the text colour meant for that background.
        const QColor arrow = !enabled                      ? pal.color(QPalette::Disabled, QPalette::ButtonText)
                             : state == PartState::Pressed ? pal.color(QPalette::HighlightedText)
                                                           : pal.color(QPalette::ButtonText);
        drawArrow(painter, rect, opt->orientation, sub == SC_ScrollBarSubLine, arrow);
    }
    painter->restore();
}

void FlatScrollBarStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Hover events are what tell the bar which part is under the mouse.
    if (qobject_cast<QScrollBar *>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

FlatScrollBarStyle *installFlatScrollBarStyle(QScrollBar *bar)
{
    auto *style = new FlatScrollBarStyle;
    // QWidget::setStyle does not take ownership; the parent is what deletes the style with the
    // bar.
    style->setParent(bar);
    bar->setStyle(style);
    return style;
}

} // namespace gv::table
