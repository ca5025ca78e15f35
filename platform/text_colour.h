#pragma once
// A label's text colour, set through its palette so that a style sheet is
// not needed and the rest of the palette stays the desktop's.
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace gv {

inline void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    w->setPalette(palette);
}

} // namespace gv
