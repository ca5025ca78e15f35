#include "preview/operation_runner.h"

#include "platform/file_lock.h"
#include "preview/paint_pacer.h"
#include "preview/preview_text.h"
#include "preview/progress_gauge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>
#include <memory>

namespace gv::preview {
namespace {
constexpr int kProgressAreaHeight = 35;
} // namespace

OperationRunner::OperationRunner(const Controls &controls, std::function<void()> closeWindow)
    : m_controls(controls), m_closeWindow(std::move(closeWindow)), m_paintPacer(new PaintPacer(controls.window))
{
}

OperationRunner::Scope::Scope(OperationRunner &runner) : m_runner(runner)
{
    if (m_runner.m_running++ == 0) {
        m_runner.m_paintPacer->setActive(true);
        // Another copy holding a shared file's lock must not freeze the window.
        setLockWaitCallback(&OperationRunner::processPendingMessages);
    }
}

OperationRunner::Scope::~Scope()
{
    if (--m_runner.m_running > 0)
        return;
    setLockWaitCallback({});
    m_runner.m_paintPacer->setActive(false);
    if (m_runner.m_closeHeld) {
        m_runner.m_closeHeld = false;
        QMetaObject::invokeMethod(m_runner.m_controls.window, m_runner.m_closeWindow, Qt::QueuedConnection);
    }
}

bool OperationRunner::holdClose()
{
    if (!running())
        return false;
    m_closeHeld = true;
    return true;
}

void OperationRunner::uncoverProgressArea()
{
    QListWidget *list = m_controls.fontList;
    for (int i = 0; i < kProgressAreaHeight; ++i) {
        list->resize(list->width(), list->height() - 1);
        processPendingMessages();
    }
}

void OperationRunner::coverProgressArea()
{
    QListWidget *list = m_controls.fontList;
    for (int i = 0; i < kProgressAreaHeight; ++i) {
        list->resize(list->width(), list->height() + 1);
        processPendingMessages();
    }
}

void OperationRunner::processPendingMessages() { QCoreApplication::processEvents(); }

std::function<void()> OperationRunner::framePump(unsigned callsPerClockRead)
{
    auto sincePump = std::make_shared<QElapsedTimer>();
    sincePump->start();
    return [sincePump, callsPerClockRead, calls = 0U]() mutable {
        if (++calls % callsPerClockRead == 0 && sincePump->elapsed() >= PaintPacer::kFrameMs) {
            processPendingMessages();
            sincePump->restart();
        }
    };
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
    QString plain = text;
    plain.replace(kCrLf, QStringLiteral("\n"));
    end.insertText(plain);
    pane->ensureCursorVisible();
}

void OperationRunner::clearMessages() { m_controls.messagePane->clear(); }

} // namespace gv::preview
