#pragma once
// What the preview window's long operations share: the progress area that
// opens below the font list, its gauge and caption, the message pane,
// pending messages let through between steps, and a close asked for
// meanwhile that waits until the last operation ends.
#include <QString>
#include <functional>

class QLabel;
class QListWidget;
class QTextEdit;
class QWidget;

namespace gv::preview {

class PaintPacer;
class ProgressGauge;

class OperationRunner {
public:
    struct Controls {
        QWidget *window = nullptr; // top-level; repainted at most once per frame while running
        QListWidget *fontList = nullptr;
        QLabel *progressCaption = nullptr;
        ProgressGauge *progressGauge = nullptr;
        QTextEdit *messagePane = nullptr;
    };
    // closeWindow runs (queued) when a held close is due.
    OperationRunner(const Controls &controls, std::function<void()> closeWindow);

    // Counts an operation for its lifetime, also when it ends by an error.
    class Scope {
    public:
        explicit Scope(OperationRunner &runner);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        OperationRunner &m_runner;
    };

    bool running() const { return m_running > 0; }
    // While an operation runs, a close waits for its end: returns true when
    // the close was held.
    bool holdClose();
    void dropHeldClose() { m_closeHeld = false; }

    // The font list shrinks (grows) one pixel at a time over the progress
    // area, letting pending messages through after each step.
    void uncoverProgressArea();
    void coverProgressArea();
    static void processPendingMessages();
    // For work done inside one call, called between its small steps: lets
    // pending messages through whenever a frame's time (16 ms) has passed.
    // Steps of microseconds read the clock only every callsPerClockRead calls.
    static std::function<void()> framePump(unsigned callsPerClockRead = 1);

    void setCaption(const QString &text);
    void setMaximum(int maximum);
    void setProgress(int progress);
    void step();

    // Appends text (CR LF breaks) to the message pane and scrolls to it.
    void appendMessage(const QString &text);
    void clearMessages();

private:
    Controls m_controls;
    std::function<void()> m_closeWindow;
    PaintPacer *m_paintPacer;
    int m_running = 0;
    bool m_closeHeld = false;
};

} // namespace gv::preview
