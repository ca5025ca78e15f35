// Files read on a thread of their own while they are handed over, then taken
// in the list's order.
#include "preview/read_ahead.h"

#include <QHash>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>

using gv::preview::Discovery;
using gv::preview::ReadAhead;

namespace {

// Which thread read each file, and how often; "bad" cannot be read.
struct Reads {
    std::mutex mutex;
    std::condition_variable changed;
    QHash<QString, std::thread::id> thread;
    QHash<QString, int> count;

    Discovery read(const QString &path)
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            thread.insert(path, std::this_thread::get_id());
            ++count[path];
        }
        changed.notify_all();
        if (path.startsWith("bad"))
            throw std::runtime_error(path.toStdString());
        return {Discovery::Outcome::Found, path, {}, {}, {}};
    }
};

} // namespace

// Whatever the order they are taken in, each file is read once: on the
// reading thread as soon as it is handed over, else on the thread taking it;
// what reading threw comes out where that file is taken, and files never
// taken do not keep the reading thread from ending.
TEST(ReadAhead, EachFileIsReadOnceAndTakenInAnyOrder)
{
    Reads reads;
    {
        ReadAhead ahead([&reads](const QString &path) { return reads.read(path); });
        ahead.add("a");
        {
            std::unique_lock<std::mutex> lock(reads.mutex);
            reads.changed.wait(lock, [&reads] { return reads.count.contains("a"); });
            EXPECT_NE(reads.thread.value("a"), std::this_thread::get_id());
        }
        for (const char *path : {"b", "bad", "c", "left-1", "left-2"})
            ahead.add(path);
        EXPECT_EQ(ahead.take("c").family, "c");
        EXPECT_EQ(ahead.take("a").family, "a");
        EXPECT_THROW(ahead.take("bad"), std::runtime_error);
        EXPECT_EQ(ahead.take("plain").family, "plain");
        EXPECT_EQ(ahead.take("b").family, "b");
    }
    const std::lock_guard<std::mutex> guard(reads.mutex);
    for (const char *path : {"a", "b", "bad", "c", "plain"})
        EXPECT_EQ(reads.count.value(path), 1) << path;
    EXPECT_EQ(reads.thread.value("plain"), std::this_thread::get_id());
    EXPECT_LE(reads.count.value("left-1"), 1);
    EXPECT_LE(reads.count.value("left-2"), 1);
}
