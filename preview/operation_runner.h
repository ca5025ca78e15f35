#pragma once
// What the preview window's long operations share: the progress area that
// opens below the font list, its gauge and caption, the message pane, what
// a job reports to them, and a close asked for meanwhile that waits until
// the last operation ends.
#include "preview/font_jobs.h"

#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QTextEdit;
class QWidget;

namespace gv::preview {

class ProgressGauge;

// A message as one line whatever the names in it hold: a line break, an
// escape or a bidi control from a file or archive entry name would invent
// lines or turn text around, so each is shown escaped (\n, \u202E). The
// message's own CR LF ending becomes one line break.
QString visibleMessageLine(const QString &text);

class OperationRunner {
public:
    struct Controls {
        QWidget *window = nullptr; // top-level
        QWidget *fontList = nullptr;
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
    // Runs then now when no operation runs, else (queued) once the last one ends.
    void afterOperations(std::function<void()> then);

    // The font list shrinks (grows) a pixel at a time over the progress area.
    Task<> uncoverProgressArea();
    Task<> coverProgressArea();

    // A job's progress moves the gauge (and sets its caption), its messages
    // go to the message pane.
    void follow(const JobChannel &channel);

    void setCaption(const QString &text);
    void setMaximum(int maximum);
    void setProgress(int progress);
    void step();

    // Appends one message (ending in CR LF) to the message pane as one line,
    // and scrolls to it.
    void appendMessage(const QString &text);
    void clearMessages();

private:
    Controls m_controls;
    std::function<void()> m_closeWindow;
    int m_running = 0;
    bool m_closeHeld = false;
    QList<std::function<void()>> m_afterOperations;
};

} // namespace gv::preview
