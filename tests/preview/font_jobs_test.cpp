// Operations as tasks on the window's thread: they wait for workers and
// slices by returning to the window's event loop, never by running one.
#include "preview/font_jobs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

using gv::preview::InSlices;
using gv::preview::JobChannel;
using gv::preview::OnWorker;
using gv::preview::startTask;
using gv::preview::Task;

namespace {

int loopLevel() { return QThread::currentThread()->loopLevel(); }

// Parameters by value: a coroutine keeps its own copies.
Task<> endingLoop(std::function<Task<>()> operation, bool *ended, QEventLoop *loop)
{
    struct Ending {
        bool *ended;
        QEventLoop *loop;
        ~Ending()
        {
            *ended = true;
            loop->quit();
        }
    } ending{ended, loop};
    co_await operation();
}

// Runs operation from inside one event loop, as the program's own, until it ends.
std::exception_ptr runInEventLoop(const std::function<Task<>()> &operation)
{
    QEventLoop loop;
    std::exception_ptr failure;
    bool ended = false;
    QTimer::singleShot(0, [&] {
        startTask(endingLoop(operation, &ended, &loop), [&](const std::exception_ptr &thrown) { failure = thrown; });
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(ended) << "the operation never ended";
    return failure;
}

TEST(FontJobs, StepsRunInOrderInTheWindowsOwnEventLoop)
{
    QStringList seen;
    QList<int> levels;
    QList<bool> onWindowThread;
    int answered = -1;
    const auto operation = [&]() -> Task<> {
        const auto halfway = [&]() -> Task<int> {
            JobChannel channel;
            QObject::connect(&channel, &JobChannel::message, [&](const QString &text) {
                seen << text;
                levels << loopLevel();
            });
            co_await OnWorker(channel, [&] {
                for (int i = 0; i < 3; ++i) {
                    channel.sendMessage(QString::number(i));
                    channel.onWindowThread([&] { onWindowThread << (QThread::currentThread() == qApp->thread()); });
                }
                channel.waitForWindowThread();
                channel.sendMessage(QStringLiteral("after the wait"));
            });
            levels << loopLevel();
            co_return 42;
        };
        answered = co_await halfway();
        int turns = 0;
        co_await InSlices(
            [&] {
                levels << loopLevel();
                return ++turns < 3;
            },
            0);
        seen << QStringLiteral("sliced %1").arg(turns);
    };
    EXPECT_FALSE(runInEventLoop(operation));
    EXPECT_EQ(seen, (QStringList{"0", "1", "2", "after the wait", "sliced 3"}));
    EXPECT_EQ(answered, 42);
    EXPECT_EQ(onWindowThread, (QList<bool>{true, true, true}));
    // Only the loop the test runs: an operation that ran one of its own
    // would take events (and closes) at level 2 and end only when it did.
    for (const int level : std::as_const(levels))
        EXPECT_EQ(level, 1);
}

TEST(FontJobs, AFailureEndsTheOperationWhereverItHappens)
{
    struct Case {
        const char *name;
        bool stepThrows; // else the worker throws
        bool inSlices;   // else on a worker
    };
    for (const Case &c :
         {Case{"a worker", false, false}, Case{"a step the worker sent", true, false}, Case{"a slice", true, true}}) {
        bool workerSawFailure = false;
        bool carriedOn = false;
        QStringList messages;
        const auto operation = [&]() -> Task<> {
            if (c.inSlices) {
                co_await InSlices([]() -> bool { throw std::runtime_error("slice"); });
            } else {
                JobChannel channel;
                QObject::connect(&channel, &JobChannel::message, [&](const QString &text) { messages << text; });
                co_await OnWorker(channel, [&] {
                    if (!c.stepThrows)
                        throw std::runtime_error("worker");
                    channel.onWindowThread([] { throw std::runtime_error("step"); });
                    channel.sendMessage(QStringLiteral("skipped"));
                    channel.waitForWindowThread(); // taken even after the failure
                    workerSawFailure = channel.failed();
                });
            }
            carriedOn = true;
        };
        const std::exception_ptr failure = runInEventLoop(operation);
        ASSERT_TRUE(failure) << c.name;
        EXPECT_FALSE(carriedOn) << c.name;
        EXPECT_TRUE(messages.isEmpty()) << c.name;
        if (c.stepThrows && !c.inSlices) {
            EXPECT_TRUE(workerSawFailure) << c.name;
        }
    }
}

TEST(FontJobs, SuccessiveWorksShareTheJobWorkers)
{
    // Counted at a thread's first work here: a new thread may get an ended one's id.
    static std::atomic<int> threads = 0;
    constexpr int kAwaits = 12;
    int ended = 0;
    const auto operation = [&]() -> Task<> {
        for (int i = 0; i < kAwaits; ++i) {
            JobChannel channel;
            co_await OnWorker(channel, [] {
                thread_local bool counted = false;
                if (!std::exchange(counted, true))
                    ++threads;
            });
            ++ended;
        }
    };
    EXPECT_FALSE(runInEventLoop(operation));
    EXPECT_EQ(ended, kAwaits);
    EXPECT_LE(threads, gv::preview::kJobWorkers);
}

TEST(FontJobs, TheWindowAnswersWhileTheWorkerWaitsForIt)
{
    // The worker waits for something only the window's thread gives: a
    // timer's tick there, as a user's click or a repaint would be.
    std::atomic<bool> ticked = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ticked = true; });
    const auto operation = [&]() -> Task<> {
        tick.start(5);
        JobChannel channel;
        co_await OnWorker(channel, [&] {
            while (!ticked)
                QThread::msleep(1);
        });
    };
    EXPECT_FALSE(runInEventLoop(operation));
    EXPECT_TRUE(ticked);
}

} // namespace
