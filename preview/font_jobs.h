#pragma once
// The preview's long operations as jobs. The work that needs no widget and
// no Qt font database (reading font files, expanding archives, copying and
// staging, the install records, fontconfig's files and fc-cache) runs on one
// of the process's job workers (a thread pool of its own) and reports
// through the job's channel; what must stay on the window's thread
// (widgets, Qt's font database, the font table) runs there in short slices.
// An operation is a coroutine (Task) on the window's thread: while it waits
// for its worker or its next slice it returns to the window's own event
// loop, so the window repaints and answers without any loop of the
// operation's own.
#include <QObject>
#include <QString>
#include <atomic>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace gv::preview {

// The job workers' threads, shared by every window's operations: a window
// runs one operation at a time, so a second thread only lets the next work
// start while the last one's thread is still on its way back to the pool.
constexpr int kJobWorkers = 2;

// A slice of work on the window's thread between two turns of its event
// loop: short enough that the window repaints within a few frames.
constexpr int kSliceMs = 16;

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> awaiting;
    std::exception_ptr failure;

    struct Finished {
        bool await_ready() const noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) const noexcept
        {
            const std::coroutine_handle<> next = done.promise().awaiting;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    std::suspend_always initial_suspend() const noexcept { return {}; }
    Finished final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { failure = std::current_exception(); }
};

template <typename T> struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    void return_value(T result) { value.emplace(std::move(result)); }
};

template <> struct TaskPromise<void> : TaskPromiseBase {
    void return_void() const noexcept {}
};

} // namespace detail

// A part of an operation that may wait. It starts when awaited, runs on the
// window's thread, and hands its result or exception to the awaiting task.
template <typename T = void> class [[nodiscard]] Task {
public:
    struct promise_type : detail::TaskPromise<T> {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };

    Task(Task &&other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;
    Task &operator=(Task &&) = delete;
    ~Task()
    {
        if (m_handle)
            m_handle.destroy();
    }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        m_handle.promise().awaiting = awaiting;
        return m_handle;
    }
    T await_resume()
    {
        auto &promise = m_handle.promise();
        if (promise.failure)
            std::rethrow_exception(promise.failure);
        if constexpr (!std::is_void_v<T>)
            return std::move(*promise.value);
    }

private:
    explicit Task(std::coroutine_handle<promise_type> handle) : m_handle(handle) {}
    std::coroutine_handle<promise_type> m_handle;
};

// Starts task now; it runs until it first waits, and on from the event loop.
// An exception it ends with goes to failed (on the window's thread).
void startTask(Task<> task, std::function<void(std::exception_ptr)> failed);

// The worker's line to the window's thread. What the worker sends is taken
// on the window's thread in the order sent, a slice of it per turn of the
// event loop, however fast the worker sends.
class JobChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // From the worker: emitted as progress() and message() on the window's thread.
    void sendProgress(const QString &caption, int processed, int total);
    void sendMessage(const QString &text);
    // Runs step on the window's thread after everything sent before it. A
    // step that throws ends the job: what follows is skipped and the task
    // awaiting the job gets its exception.
    void onWindowThread(std::function<void()> step);
    // Waits on the worker until everything sent so far has been taken on
    // the window's thread: the next file is touched only after that.
    void waitForWindowThread();
    // True once a step threw: the worker may stop early.
    bool failed() const { return m_failed.load(); }

signals:
    void progress(const QString &caption, int processed, int total);
    void message(const QString &text);

private:
    friend class OnWorker;
    struct Item {
        std::function<void()> run;
        bool evenAfterFailure = false;
    };
    void send(Item item);
    void takeSlice();
    void fail(std::exception_ptr failure);

    std::mutex m_mutex;
    std::deque<Item> m_items;
    bool m_slicePosted = false;
    std::exception_ptr m_failure; // the window's thread's
    std::atomic<bool> m_failed = false;
};

// co_await OnWorker(channel, work): runs work on a job worker; the task
// goes on once work has ended and everything it sent has been taken. The
// first exception of work or of a step is thrown there. A task ended while
// it waits waits for its work, or drops it when no worker has taken it yet.
class OnWorker {
public:
    OnWorker(JobChannel &channel, std::function<void()> work);
    OnWorker(const OnWorker &) = delete;
    OnWorker &operator=(const OnWorker &) = delete;
    ~OnWorker();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting);
    void await_resume();

private:
    struct Run;

    JobChannel &m_channel;
    std::function<void()> m_work;
    std::shared_ptr<Run> m_run; // the worker's too: it outlives this once work has ended
    std::exception_ptr m_workFailure;
};

// co_await InSlices(step): runs step on the window's thread, as often as
// fits in a slice per turn of the event loop, until it returns false;
// sliceMs 0 gives one call a turn. An exception of step is thrown there.
class InSlices {
public:
    explicit InSlices(std::function<bool()> step, int sliceMs = kSliceMs);
    InSlices(const InSlices &) = delete;
    InSlices &operator=(const InSlices &) = delete;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting);
    void await_resume();

private:
    void turn();

    std::function<bool()> m_step;
    int m_sliceMs;
    std::coroutine_handle<> m_awaiting;
    std::exception_ptr m_failure;
};

} // namespace gv::preview
