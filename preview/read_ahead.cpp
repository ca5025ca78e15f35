/*
 * A worker thread and the owning thread share a table of files, each going from Waiting through
 * Reading to Done, and a queue that sets the worker's order. add() enters a path in both,
 * readWaiting() works off the queue, and take() removes the table entry and returns its result or
 * reads the file itself. m_mutex guards both and is released during a read.
 */
#include "preview/read_ahead.h"

#include <system_error>

namespace gv::preview {

ReadAhead::ReadAhead(Read read) : m_read(std::move(read)) {}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        // Set under the lock, so the worker cannot find the flag unset and then sleep through the
        // notification.
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ReadAhead::add(const QString &path)
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        if (m_noThread || m_files.contains(path))
            return;
        // Known before it is queued: a path known but not queued is still read, by take().
        m_files.insert(path, {});
        m_waiting.push_back(path);
    }
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { readWaiting(); });
        } catch (const std::system_error &) {
            const std::lock_guard<std::mutex> guard(m_mutex);
            // The path stays in the table as Waiting, so take() reads it on the calling thread.
            m_noThread = true;
        }
    }
    m_changed.notify_all();
}

Discovery ReadAhead::take(const QString &path)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] {
        const auto known = m_files.constFind(path);
        return known == m_files.cend() || known->state != State::Reading;
    });
    const auto known = m_files.constFind(path);
    if (known == m_files.cend() || known->state == State::Waiting) {
        // The path may still be in m_waiting; readWaiting() skips it there.
        m_files.remove(path);
        lock.unlock();
        return readOne(path);
    }
    const File done = m_files.take(path);
    lock.unlock();
    if (done.failure)
        std::rethrow_exception(done.failure);
    return done.found;
}

Discovery ReadAhead::readOne(const QString &path)
{
    // One file at a time, whichever thread reads it: fontconfig and the
    // install records are then used as by a single reader.
    const std::lock_guard<std::mutex> guard(m_readMutex);
    return m_read(path);
}

void ReadAhead::readWaiting()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        if (m_stopping)
            return;
        const QString path = std::move(m_waiting.front());
        m_waiting.pop_front();
        const auto next = m_files.find(path);
        // A path added, taken and added again before its turn is queued twice: the first turn
        // reads it, the second finds it Done or gone.
        if (next == m_files.end() || next->state != State::Waiting)
            continue;
        next->state = State::Reading;
        lock.unlock();
        Discovery found;
        std::exception_ptr failure;
        try {
            found = readOne(path);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        // Found again: the table may have grown meanwhile. Nothing here allocates.
        const auto done = m_files.find(path);
        if (done != m_files.end()) {
            done->state = State::Done;
            done->found = std::move(found);
            done->failure = std::move(failure);
        }
        m_changed.notify_all();
    }
}

} // namespace gv::preview
