/*
 * Turns the highlight on when the mouse moves over this frame or a registered row control, and off
 * over a registered outside control. Moves over those controls go to them, not to this frame, so
 * eventFilter() picks them up.
 */
#include "preview/size_row_frame.h"

#include <QMouseEvent>

namespace gv::preview {

SizeRowFrame::SizeRowFrame(QWidget *parent) : RoundedShape(parent) { setMouseTracking(true); }

void SizeRowFrame::watchRowControl(QWidget *control)
{
    // Moves without a pressed button reach a widget only while it tracks the mouse.
    control->setMouseTracking(true);
    control->installEventFilter(this);
    m_rowControls << control;
}

void SizeRowFrame::watchOutsideControl(QWidget *control)
{
    control->setMouseTracking(true);
    control->installEventFilter(this);
    m_outsideControls << control;
}

void SizeRowFrame::mouseMoveEvent(QMouseEvent *event)
{
    setHighlighted(true);
    RoundedShape::mouseMoveEvent(event);
}

bool SizeRowFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (m_rowControls.contains(watched)) {
            setHighlighted(true);
        } else if (m_outsideControls.contains(watched)) {
            const auto *move = static_cast<QMouseEvent *>(event);
            const auto *control = static_cast<QWidget *>(watched);
            // A move that a child ignores is passed to its parent too, so one over a child leaves
            // the highlight unchanged.
            if (!control->childAt(move->position().toPoint()))
                setHighlighted(false);
        }
    }
    return RoundedShape::eventFilter(watched, event);
}

} // namespace gv::preview
