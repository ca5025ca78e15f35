#pragma once
// The preview's long operations as jobs. The work that needs no widget and
// no Qt font database (reading font files, expanding archives, copying and
// staging, the install records, fontconfig's files and fc-cache) runs on a
// worker thread and reports through the job's channel; what must stay on the
// window's thread (widgets, Qt's font database, the font table) runs there
// in short slices. The window's event loop runs all the while, so the
// window repaints and answers without any pumping.
#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace gv::preview {

// A slice of work on the window's thread between two turns of its event
// loop: short enough that the window repaints within a few frames.
constexpr int kSliceMs = 16;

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
    // step that throws ends the job: what follows is skipped and runJob
    // throws its exception.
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
    friend void runJob(JobChannel &channel, const std::function<void()> &work);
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

// Runs work on a worker thread while the window's event loop keeps running
// (a local loop, as a modal dialog runs one); returns once work has ended
// and everything it sent has been taken. The first exception of work or of
// a step is thrown here.
void runJob(JobChannel &channel, const std::function<void()> &work);

// Runs step on the window's thread, as often as fits in a slice per turn of
// the event loop, until it returns false; sliceMs 0 gives one call a turn.
// Returns when done; an exception of step is thrown here.
void runInSlices(const std::function<bool()> &step, int sliceMs = kSliceMs);

} // namespace gv::preview
