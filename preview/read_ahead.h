#pragma once
// Font files read on a thread of their own as they are handed over, while
// the thread handing them over goes on (extracting an archive's next font).
// Each reading is then taken in the order the list needs, which need not be
// the order the files came in.
#include "preview/discovery.h"

#include <QHash>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace gv::preview {

class ReadAhead {
public:
    using Read = std::function<Discovery(const QString &path)>;

    explicit ReadAhead(Read read);
    // The file being read is finished; the files still waiting are not read.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // path is read on the reading thread, after the files handed over before
    // it; the thread starts with the first file. Called by the thread that
    // owns this.
    void add(const QString &path);
    // What reading path gave: taken when read ahead, waited for while being
    // read, else read on the calling thread (never handed over, or not
    // reached yet). An exception reading it is thrown here.
    Discovery take(const QString &path);

private:
    enum class State { Waiting, Reading, Done };
    struct File {
        State state = State::Waiting;
        Discovery found;
        std::exception_ptr failure;
    };
    Discovery readOne(const QString &path);
    void readWaiting();

    const Read m_read;
    std::mutex m_readMutex;
    std::mutex m_mutex; // the rest below
    std::condition_variable m_changed;
    std::deque<QString> m_waiting; // in the order handed over; taken ones are skipped
    QHash<QString, File> m_files;  // handed over and not taken yet
    bool m_stopping = false;
    bool m_noThread = false; // none could be started: every file is read by take()
    std::thread m_thread;
};

} // namespace gv::preview
