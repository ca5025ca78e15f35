#include "preview/font_jobs.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <memory>

namespace gv::preview {

void JobChannel::onWindowThread(std::function<void()> step)
{
    QMetaObject::invokeMethod(
        this,
        [this, step = std::move(step)] {
            if (m_failure)
                return;
            try {
                step();
            } catch (...) {
                fail(std::current_exception());
            }
        },
        Qt::QueuedConnection);
}

void JobChannel::waitForWindowThread()
{
    QSemaphore done;
    QMetaObject::invokeMethod(
        this, [&done] { done.release(); }, Qt::QueuedConnection);
    done.acquire();
}

void JobChannel::fail(std::exception_ptr failure)
{
    if (!m_failure)
        m_failure = std::move(failure);
    m_failed = true;
}

void runJob(JobChannel &channel, const std::function<void()> &work)
{
    QEventLoop loop;
    std::exception_ptr workFailure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            workFailure = std::current_exception();
        }
        // Queued behind every step the work sent.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }));
    worker->start();
    loop.exec();
    worker->wait();
    if (workFailure)
        channel.fail(workFailure);
    if (channel.m_failure)
        std::rethrow_exception(std::exchange(channel.m_failure, {}));
}

void runInSlices(const std::function<bool()> &step, int sliceMs)
{
    QEventLoop loop;
    std::exception_ptr failure;
    QElapsedTimer slice;
    std::function<void()> turn;
    turn = [&] {
        slice.start();
        try {
            bool more = step();
            while (more && slice.elapsed() < sliceMs)
                more = step();
            if (more) {
                // Behind whatever the window has to do meanwhile (input, a repaint).
                QMetaObject::invokeMethod(&loop, turn, Qt::QueuedConnection);
                return;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        loop.quit();
    };
    QMetaObject::invokeMethod(&loop, turn, Qt::QueuedConnection);
    loop.exec();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace gv::preview
