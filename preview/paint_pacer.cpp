#include "preview/paint_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace gv::preview {

PaintPacer::PaintPacer(QWidget *window, int frameMs) : QObject(window), m_window(window), m_frameMs(frameMs)
{
    window->installEventFilter(this);
}

void PaintPacer::setActive(bool active)
{
    m_active = active;
    if (!active)
        releaseHeldPaint();
}

bool PaintPacer::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_active || watched != m_window || event->type() != QEvent::UpdateRequest)
        return false;
    if (!m_sinceLastPaint.isValid() || m_sinceLastPaint.elapsed() >= m_frameMs) {
        m_sinceLastPaint.start();
        return false;
    }
    if (!m_held) {
        m_held = true;
        const int rest = int(m_frameMs - m_sinceLastPaint.elapsed());
        QTimer::singleShot(std::max(rest, 0), this, &PaintPacer::releaseHeldPaint);
    }
    // Qt sends no further request until this one is served; the held one
    // is asked for again when the frame is over.
    return true;
}

void PaintPacer::releaseHeldPaint()
{
    if (!m_held)
        return;
    m_held = false;
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace gv::preview
