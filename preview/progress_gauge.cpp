#include "preview/progress_gauge.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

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

// Digits first, "%" last, as in kFigureCharacters.
std::size_t ProgressGauge::figureIndex(QChar ch)
{
    return ch.isDigit() ? std::size_t(ch.digitValue()) : kFigureCount - 1;
}

void ProgressGauge::makeFigurePictures()
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetricsF metrics(bold, this);
    const qreal dpr = devicePixelRatioF();
    m_figureMargin = std::ceil(metrics.height() / 2);
    m_figureHeight = metrics.height();
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        const QString character = QString(QLatin1Char(kFigureCharacters[i]));
        m_figureAdvances[i] = metrics.horizontalAdvance(character);
        const QSizeF size(m_figureAdvances[i] + 2 * m_figureMargin, m_figureHeight);
        QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(bold);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(m_figureMargin, metrics.ascent()), character);
        m_figureImages[i] = std::move(image);
    }
    m_figureDpr = dpr;
}

void ProgressGauge::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_figureDpr = 0;
    QProgressBar::changeEvent(event);
}

void ProgressGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    const int filled = m_max > 0 ? int(qint64(area.width()) * m_progress / m_max) : 0;
    painter.fillRect(area, Qt::blue);
    painter.fillRect(QRect(area.left(), area.top(), filled, area.height()), Qt::black);

    // White over both parts keeps the figure readable wherever it falls.
    if (m_figureDpr != devicePixelRatioF())
        makeFigurePictures();
    const QString figure = QStringLiteral("%1%").arg(percentDone());
    qreal width = 0;
    for (const QChar ch : figure)
        width += m_figureAdvances[figureIndex(ch)];
    QPointF at(area.left() + (area.width() - width) / 2, area.top() + (area.height() - m_figureHeight) / 2);
    for (const QChar ch : figure) {
        const std::size_t i = figureIndex(ch);
        painter.drawImage(at - QPointF(m_figureMargin, 0), m_figureImages[i]);
        at.rx() += m_figureAdvances[i];
    }
}

} // namespace gv::preview
