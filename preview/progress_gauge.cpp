#include "preview/progress_gauge.h"

#include <QPainter>
#include <algorithm>

namespace gv::preview {

ProgressGauge::ProgressGauge(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(true);
    setRange(0, m_max);
    setValue(0);
}

void ProgressGauge::setMaxValue(int max)
{
    m_max = std::max(max, 0);
    m_progress = std::clamp(m_progress, 0, m_max);
    // A zero range would turn QProgressBar into a busy indicator; the range
    // only mirrors ours for accessibility, painting is our own.
    setRange(0, std::max(m_max, 1));
    mirrorValue();
}

void ProgressGauge::setProgress(int value)
{
    const int clamped = std::clamp(value, 0, m_max);
    if (clamped == m_progress)
        return;
    m_progress = clamped;
    mirrorValue();
}

// QProgressBar::setValue() repaints the whole window at once, on every step;
// the bar is drawn with the next processing of pending messages instead.
void ProgressGauge::mirrorValue()
{
    setUpdatesEnabled(false);
    setValue(m_progress);
    setUpdatesEnabled(true);
    update();
}

int ProgressGauge::percentDone() const { return m_max > 0 ? int(qint64(m_progress) * 100 / m_max) : 0; }

void ProgressGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    const int filled = m_max > 0 ? int(qint64(area.width()) * m_progress / m_max) : 0;
    painter.fillRect(area, Qt::blue);
    painter.fillRect(QRect(area.left(), area.top(), filled, area.height()), Qt::black);

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    // White over both parts keeps the figure readable wherever it falls.
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("%1%").arg(percentDone()));
}

} // namespace gv::preview
