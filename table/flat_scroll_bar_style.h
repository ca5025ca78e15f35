#pragma once
// A flat, hot-tracking look for one scroll bar: short arrow buttons, no
// bevels, the part under the mouse highlighted and the pressed part drawn
// pressed. Done as a proxy style rather than a style sheet, which would slow
// the polish of the whole window.
#include <QProxyStyle>
#include <QRect>

class QScrollBar;

namespace gv::table {

// Where the parts of a scroll bar lie, from its geometry and range alone.
struct FlatScrollBarParts {
    QRect subLine; // the up (left) arrow button
    QRect addLine; // the down (right) arrow button
    QRect groove;  // between the buttons
    QRect slider;  // the thumb, inside the groove
    QRect subPage; // groove before the thumb
    QRect addPage; // groove after the thumb
};

struct FlatScrollBarGeometry {
    QRect bar;
    Qt::Orientation orientation = Qt::Vertical;
    int minimum = 0;
    int maximum = 0;
    int position = 0; // the thumb's value, which leads the value while dragging
    int pageStep = 1;
    bool upsideDown = false;
    int buttonLength = 10;
    int sliderMinLength = 8;
};

// Buttons take buttonLength each (half the bar when it is shorter than two
// buttons); the thumb's length is in proportion to the page, never below
// sliderMinLength unless the groove itself is shorter.
FlatScrollBarParts flatScrollBarParts(const FlatScrollBarGeometry &g);

class FlatScrollBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kArrowButtonLength = 10;

    // Based on a fresh instance of the application's style.
    FlatScrollBarStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option, const QPoint &pos,
                                     const QWidget *widget = nullptr) const override;
    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
};

// Gives the bar the flat look; the style belongs to the bar and goes with it.
FlatScrollBarStyle *installFlatScrollBarStyle(QScrollBar *bar);

} // namespace gv::table
