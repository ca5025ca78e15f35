#pragma once
// What the preview benchmarks watch while an operation runs: the longest
// stretch without processing pending messages (how long the window could
// not repaint), the moves of the progress bar, and the resident memory.
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

class OperationWatch {
public:
    explicit OperationWatch(QProgressBar *bar)
    {
        // A zero timer fires once in every round of pending messages.
        m_pump.setInterval(0);
        QObject::connect(&m_pump, &QTimer::timeout, [this] { tick(); });
        QObject::connect(bar, &QProgressBar::valueChanged, [this] { ++m_barSteps; });
    }

    void start()
    {
        m_maxGapNs = 0;
        m_barSteps = 0;
        m_sincePump.start();
        m_pump.start();
    }
    // The stretch from the last round to the operation's end counts too.
    void stop()
    {
        m_pump.stop();
        tick();
    }
    double maxGapMs() const { return m_maxGapNs / 1e6; }
    int barSteps() const { return m_barSteps; }

private:
    void tick()
    {
        m_maxGapNs = std::max(m_maxGapNs, m_sincePump.nsecsElapsed());
        m_sincePump.restart();
    }

    QTimer m_pump;
    QElapsedTimer m_sincePump;
    qint64 m_maxGapNs = 0;
    int m_barSteps = 0;
};

// This process's resident memory in MiB (VmRSS), 0 if unknown.
inline double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}
