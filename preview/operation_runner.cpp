#include "preview/operation_runner.h"

#include "preview/font_jobs.h"
#include "preview/preview_text.h"
#include "preview/progress_gauge.h"

#include <QLabel>
#include <QTextEdit>
#include <QWidget>
#include <utility>

namespace gv::preview {
namespace {
constexpr int kProgressAreaHeight = 35;

// Controls that make text look other than it is: line and paragraph breaks,
// escapes, and the marks and embeddings that reorder a line. All lie in the
// first plane, so a surrogate is never one.
bool showsEscaped(QChar c)
{
    const char16_t u = c.unicode();
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: break;
    }
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString escaped(QChar c)
{
    switch (c.unicode()) {
    case u'\n': return QStringLiteral("\\n");
    case u'\r': return QStringLiteral("\\r");
    case u'\t': return QStringLiteral("\\t");
    default: return QStringLiteral("\\u") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    }
}

} // namespace

QString visibleMessageLine(const QString &text)
{
    const bool ended = text.endsWith(kCrLf);
    const QStringView body = ended ? QStringView(text).chopped(kCrLf.size()) : QStringView(text);
    QString line;
    line.reserve(body.size() + 1);
    for (const QChar c : body) {
        if (showsEscaped(c))
            line += escaped(c);
        else
            line += c;
    }
    if (ended)
        line += u'\n';
    return line;
}

OperationRunner::OperationRunner(const Controls &controls, std::function<void()> closeWindow)
    : m_controls(controls), m_closeWindow(std::move(closeWindow))
{
}

// Shared files are locked on the jobs' workers: a lock another copy holds
// keeps the worker waiting, not the window.
OperationRunner::Scope::Scope(OperationRunner &runner) : m_runner(runner) { ++m_runner.m_running; }

OperationRunner::Scope::~Scope()
{
    if (--m_runner.m_running > 0)
        return;
    if (m_runner.m_closeHeld) {
        m_runner.m_closeHeld = false;
        QMetaObject::invokeMethod(m_runner.m_controls.window, m_runner.m_closeWindow, Qt::QueuedConnection);
    }
    // After the held close: a close asked for first goes first.
    for (std::function<void()> &then : std::exchange(m_runner.m_afterOperations, {}))
        QMetaObject::invokeMethod(m_runner.m_controls.window, std::move(then), Qt::QueuedConnection);
}

bool OperationRunner::holdClose()
{
    if (!running())
        return false;
    m_closeHeld = true;
    return true;
}

namespace {

// As many pixels a turn of the event loop as fit in a slice: the window
// repaints between turns, and a repaint costs far more than a pixel's move.
Task<> slideListEdge(QWidget *list, int by)
{
    int moved = 0;
    co_await InSlices([&] {
        list->resize(list->width(), list->height() + by);
        return ++moved < kProgressAreaHeight;
    });
}

} // namespace

void OperationRunner::afterOperations(std::function<void()> then)
{
    if (running())
        m_afterOperations.append(std::move(then));
    else
        then();
}

Task<> OperationRunner::uncoverProgressArea() { return slideListEdge(m_controls.fontList, -1); }

Task<> OperationRunner::coverProgressArea() { return slideListEdge(m_controls.fontList, 1); }

void OperationRunner::follow(const JobChannel &channel)
{
    QObject::connect(&channel, &JobChannel::progress, m_controls.progressGauge,
                     [this](const QString &caption, int processed, int total) {
                         setCaption(caption);
                         setMaximum(total);
                         setProgress(processed);
                     });
    QObject::connect(&channel, &JobChannel::message, m_controls.messagePane,
                     [this](const QString &text) { appendMessage(text); });
}

void OperationRunner::setCaption(const QString &text) { m_controls.progressCaption->setText(text); }

void OperationRunner::setMaximum(int maximum) { m_controls.progressGauge->setMaxValue(maximum); }

void OperationRunner::setProgress(int progress) { m_controls.progressGauge->setProgress(progress); }

void OperationRunner::step() { m_controls.progressGauge->addProgress(1); }

void OperationRunner::appendMessage(const QString &text)
{
    QTextEdit *pane = m_controls.messagePane;
    QTextCursor end(pane->document());
    end.movePosition(QTextCursor::End);
    end.insertText(visibleMessageLine(text));
    pane->ensureCursorVisible();
}

void OperationRunner::clearMessages() { m_controls.messagePane->clear(); }

} // namespace gv::preview
