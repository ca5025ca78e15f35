#include "preview/font_jobs.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <memory>

namespace gv::preview {

void JobChannel::sendProgress(const QString &caption, int processed, int total)
{
    send({[this, caption, processed, total] { emit progress(caption, processed, total); }});
}

void JobChannel::sendMessage(const QString &text)
{
    send({[this, text] { emit message(text); }});
}

void JobChannel::onWindowThread(std::function<void()> step) { send({std::move(step)}); }

void JobChannel::waitForWindowThread()
{
    QSemaphore done;
    send({[&done] { done.release(); }, true});
    done.acquire();
}

void JobChannel::send(Item item)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_items.push_back(std::move(item));
    if (!std::exchange(m_slicePosted, true))
        QMetaObject::invokeMethod(this, &JobChannel::takeSlice, Qt::QueuedConnection);
}

void JobChannel::takeSlice()
{
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        Item item;
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            if (m_items.empty()) {
                m_slicePosted = false;
                return;
            }
            if (slice.elapsed() >= kSliceMs) {
                // Behind whatever the window has to do meanwhile (input, a repaint).
                QMetaObject::invokeMethod(this, &JobChannel::takeSlice, Qt::QueuedConnection);
                return;
            }
            item = std::move(m_items.front());
            m_items.pop_front();
        }
        if (m_failure && !item.evenAfterFailure)
            continue;
        try {
            item.run();
        } catch (...) {
            fail(std::current_exception());
        }
    }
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
        // Taken after everything the work sent.
        channel.send({[&loop] { loop.quit(); }, true});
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
