/*
 * Draws two widgets in the colours of their palette; the only state kept here is a pen width,
 * whose change schedules a repaint.
 */
#include "preview/panel_shapes.h"

#include <QPainter>
#include <qdrawutil.h>

namespace gv::preview {

void BevelPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), /*sunken=*/true, 1);
    // One pixel further in, so that the raised bevel lies inside the sunken one instead of over
    // it.
    qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), /*sunken=*/false, 1);
}

RoundedShape::RoundedShape(QWidget *parent) : QWidget(parent) {}

void RoundedShape::setPenWidth(int width)
{
    if (width == m_penWidth)
        return;
    m_penWidth = width;
    update();
}

void RoundedShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), m_penWidth));
    painter.setBrush(palette().color(QPalette::Button));
    // The corner radius of the classic rounded-rectangle shape: a quarter of the shorter side.
    const qreal radius = std::min(width(), height()) / 4.0;
    // A pen is centred on its path: at width 3 the outline moves in by 1.5 on each side, or its
    // outer half would be clipped.
    const qreal inset = m_penWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
}

} // namespace gv::preview
