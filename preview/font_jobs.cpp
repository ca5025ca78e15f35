#include "preview/font_jobs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>
#include <condition_variable>

namespace gv::preview {
namespace {

// From the event loop, never from inside the caller: what resumes may end
// the object the caller is running in (a channel, a slice's step).
void resumeFromEventLoop(std::coroutine_handle<> task)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [task] { task.resume(); }, Qt::QueuedConnection);
}

// Of our own, not Qt's global pool: a job's work may wait long (another
// copy's lock, fc-cache) and would hold back that pool's other users. A
// child of the application, which waits for its last work as it ends.
// Only the window's thread starts work.
QThreadPool &jobWorkers()
{
    static QPointer<QThreadPool> workers;
    if (!workers) {
        workers = new QThreadPool(QCoreApplication::instance());
        workers->setMaxThreadCount(kJobWorkers);
    }
    return *workers;
}

// Owns the outermost task of an operation until it ends.
struct Detached {
    struct promise_type {
        Detached get_return_object() const noexcept { return {}; }
        std::suspend_never initial_suspend() const noexcept { return {}; }
        std::suspend_never final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept { std::terminate(); }
    };
};

Detached runDetached(Task<> task, std::function<void(std::exception_ptr)> failed)
{
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        failed(failure);
}

} // namespace

void startTask(Task<> task, std::function<void(std::exception_ptr)> failed)
{
    runDetached(std::move(task), std::move(failed));
}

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

// Where a work is between its task and its worker.
struct OnWorker::Run {
    enum class Stage { Queued, Working, Ended, Dropped };
    std::mutex mutex;
    std::condition_variable ended;
    Stage stage = Stage::Queued;

    // On the worker: false when the task went before a worker took the work.
    bool begin()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        if (stage == Stage::Dropped)
            return false;
        stage = Stage::Working;
        return true;
    }
    void end()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            stage = Stage::Ended;
        }
        ended.notify_all();
    }
    void waitForEnd()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait(lock, [this] { return stage == Stage::Ended; });
    }
    void dropOrWaitForEnd()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (stage == Stage::Queued)
            stage = Stage::Dropped;
        else
            ended.wait(lock, [this] { return stage == Stage::Ended; });
    }
};

OnWorker::OnWorker(JobChannel &channel, std::function<void()> work)
    : m_channel(channel), m_work(std::move(work)), m_run(std::make_shared<Run>())
{
}

OnWorker::~OnWorker() { m_run->dropOrWaitForEnd(); }

void OnWorker::await_suspend(std::coroutine_handle<> awaiting)
{
    jobWorkers().start([this, run = m_run, awaiting] {
        if (!run->begin())
            return;
        try {
            m_work();
        } catch (...) {
            m_workFailure = std::current_exception();
        }
        // Taken after everything the work sent.
        m_channel.send({[awaiting] { resumeFromEventLoop(awaiting); }, true});
        run->end();
    });
}

void OnWorker::await_resume()
{
    m_run->waitForEnd();
    if (m_workFailure)
        m_channel.fail(m_workFailure);
    if (m_channel.m_failure)
        std::rethrow_exception(std::exchange(m_channel.m_failure, {}));
}

InSlices::InSlices(std::function<bool()> step, int sliceMs) : m_step(std::move(step)), m_sliceMs(sliceMs) {}

void InSlices::await_suspend(std::coroutine_handle<> awaiting)
{
    m_awaiting = awaiting;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { turn(); }, Qt::QueuedConnection);
}

void InSlices::turn()
{
    QElapsedTimer slice;
    slice.start();
    try {
        bool more = m_step();
        while (more && slice.elapsed() < m_sliceMs)
            more = m_step();
        if (more) {
            // Behind whatever the window has to do meanwhile (input, a repaint).
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this] { turn(); }, Qt::QueuedConnection);
            return;
        }
    } catch (...) {
        m_failure = std::current_exception();
    }
    // After whatever came in during the last slice, as the next turn would be.
    resumeFromEventLoop(m_awaiting);
}

void InSlices::await_resume()
{
    if (m_failure)
        std::rethrow_exception(m_failure);
}

} // namespace gv::preview
