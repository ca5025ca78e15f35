#pragma once
// Paints a window at most once per frame while a long operation runs.
//
// The operations process pending messages after every file so the window
// stays responsive; each such round would also repaint whatever changed,
// which costs more than the file's own work. While active, the pacer lets
// one repaint through per frame (16 ms) and holds the rest back until the
// frame is over; everything else in those rounds is handled as before.
#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace gv::preview {

class PaintPacer : public QObject {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    // Watches window, which must be a top-level widget.
    explicit PaintPacer(QWidget *window, int frameMs = kFrameMs);

    // A repaint held back when the pacer stops is asked for at once.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Whether a repaint waits for the end of the frame (tests).
    bool isHoldingPaint() const { return m_held; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void releaseHeldPaint();

    QWidget *m_window;
    int m_frameMs;
    QElapsedTimer m_sinceLastPaint;
    bool m_active = false;
    bool m_held = false;
};

} // namespace gv::preview
