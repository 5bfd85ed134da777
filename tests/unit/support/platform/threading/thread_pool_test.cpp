#include "../../../common/ThreadCount.h"
#include "support/platform/threading/Semaphore.h"
#include "support/platform/threading/ThreadPool.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Orvane::Support;

namespace
{
// Signals when it runs and, when gated, waits to be let go.
class GateTask : public ITask
{
public:
    explicit GateTask(bool gated = false) : m_gated(gated) {}
    void Run() override
    {
        ++runs;
        started.Release();
        if (m_gated)
        {
            gate.Wait(Semaphore::kInfiniteWait);
        }
        done.Release();
    }
    std::atomic<int> runs{0};
    Semaphore started;
    Semaphore gate;
    Semaphore done;

private:
    bool m_gated;
};

int ThreadCount()
{
    return OrvaneTest::OrvaneThreadCount();
}

std::atomic<int> g_starts{0};
std::atomic<int> g_ends{0};
void CountingCallback(int event, void* reserved)
{
    EXPECT_EQ(reserved, nullptr);
    ++(event == ThreadPool::kWorkerStarts ? g_starts : g_ends);
}
} // namespace

TEST(ThreadPool, OneTaskStartsOneWorkerAndAnIdleWorkerIsReused)
{
    ThreadPool pool;
    pool.AddUser();
    GateTask first;
    pool.PostTask(&first);
    ASSERT_TRUE(first.done.Wait(5000));
    EXPECT_EQ(pool.GetWorkerCount(), 1u);
    // Let the worker reach its fetch step before the second post.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    GateTask second;
    pool.PostTask(&second);
    ASSERT_TRUE(second.done.Wait(5000));
    EXPECT_EQ(pool.GetWorkerCount(), 1u);
    pool.RemoveUser();
}

TEST(ThreadPool, TasksPostedWhileTheWorkerIsBusyStartMoreWorkers)
{
    ThreadPool pool;
    pool.AddUser();
    GateTask busy(true);
    pool.PostTask(&busy);
    ASSERT_TRUE(busy.started.Wait(5000));
    GateTask a(true);
    GateTask b(true);
    pool.PostTask(&a);
    pool.PostTask(&b);
    // a starts a worker; b starts another unless a's worker already came back to fetch it.
    EXPECT_GE(pool.GetWorkerCount(), 2u);
    EXPECT_LE(pool.GetWorkerCount(), 3u);
    for (GateTask* task : {&busy, &a, &b})
    {
        task->gate.Release();
    }
    pool.RemoveUser();
    EXPECT_EQ(a.runs + b.runs + busy.runs, 3);
}

TEST(ThreadPool, ATaskPostedRightAfterAnotherWokeTheIdleWorkerDoesNotWaitBehindIt)
{
    ThreadPool pool;
    pool.AddUser();
    GateTask warm;
    pool.PostTask(&warm);
    ASSERT_TRUE(warm.done.Wait(5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Both posts come before the idle worker wakes for the first: the second needs a worker of
    // its own, as the first holds its worker until let go.
    GateTask first(true);
    GateTask second(true);
    pool.PostTask(&first);
    pool.PostTask(&second);
    EXPECT_TRUE(first.started.Wait(5000));
    EXPECT_TRUE(second.started.Wait(5000));
    first.gate.Release();
    second.gate.Release();
    pool.RemoveUser();
}

TEST(ThreadPool, LastUserLeavingRunsTheQueueAndJoinsEveryWorker)
{
    const int before = ThreadCount();
    EXPECT_EQ(before, 0);
    ThreadPool pool;
    pool.AddUser();
    pool.AddUser();
    std::vector<GateTask> tasks(8);
    for (GateTask& task : tasks)
    {
        pool.PostTask(&task);
    }
    pool.RemoveUser(); // 2 -> 1 stops nothing
    EXPECT_GT(pool.GetWorkerCount(), 0u);
    pool.RemoveUser(); // 1 -> 0 stops every worker after the queue has run
    for (GateTask& task : tasks)
    {
        EXPECT_EQ(task.runs, 1);
    }
    EXPECT_EQ(pool.GetWorkerCount(), 0u);
    EXPECT_FALSE(pool.IsStopping());
    EXPECT_EQ(OrvaneTest::OrvaneThreadCountAfterJoin(before), before);

    // The pool is usable again after a stop.
    pool.AddUser();
    GateTask again;
    pool.PostTask(&again);
    ASSERT_TRUE(again.done.Wait(5000));
    EXPECT_EQ(pool.GetWorkerCount(), 1u);
    pool.RemoveUser();
}

TEST(ThreadPool, DestroyingThePoolDropsQueuedTasksUnrun)
{
    GateTask busy(true);
    GateTask queued;
    std::thread release;
    {
        ThreadPool pool;
        pool.SetMaxWorkerCount(1);
        pool.PostTask(&busy);
        ASSERT_TRUE(busy.started.Wait(5000));
        pool.PostTask(&queued);
        release = std::thread(
            [&]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                busy.gate.Release();
            });
    }
    release.join();
    EXPECT_EQ(queued.runs, 0);
}

TEST(ThreadPool, WorkerCallbackSeesEachStartAndEnd)
{
    g_starts = 0;
    g_ends = 0;
    ThreadPool pool;
    pool.SetWorkerCallback(&CountingCallback);
    pool.AddUser();
    GateTask a(true);
    GateTask b;
    pool.PostTask(&a);
    ASSERT_TRUE(a.started.Wait(5000));
    pool.PostTask(&b);
    ASSERT_TRUE(b.done.Wait(5000));
    a.gate.Release();
    pool.RemoveUser();
    EXPECT_EQ(g_starts, 2);
    EXPECT_EQ(g_ends, 2);
}

// The pool sets no time limit on a running task: the stop and the destructor return only after
// the task has returned and its worker is joined.
TEST(ThreadPool, StopAndDestructorWaitForARunningTaskAndJoinItsWorker)
{
    const int before = ThreadCount();
    GateTask slow(true);
    {
        ThreadPool pool;
        pool.AddUser();
        pool.PostTask(&slow);
        ASSERT_TRUE(slow.started.Wait(5000));
        std::atomic<bool> stopped{false};
        std::thread stopper(
            [&]
            {
                pool.RemoveUser();
                stopped = true;
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(stopped);
        slow.gate.Release();
        stopper.join();
        EXPECT_EQ(slow.runs, 1);
        EXPECT_EQ(pool.GetWorkerCount(), 0u);
        EXPECT_EQ(OrvaneTest::OrvaneThreadCountAfterJoin(before), before);
    }

    GateTask busy(true);
    std::thread release;
    {
        ThreadPool pool;
        pool.PostTask(&busy);
        ASSERT_TRUE(busy.started.Wait(5000));
        release = std::thread(
            [&]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                busy.gate.Release();
            });
    }
    // The destructor returned: the task has ended and no worker is left.
    EXPECT_TRUE(busy.done.Wait(0));
    EXPECT_EQ(OrvaneTest::OrvaneThreadCountAfterJoin(before), before);
    release.join();
}

// A task that takes the last user away stops the pool from a worker: the stop waits for the
// other workers only, and the task's own worker is joined by the destructor.
TEST(ThreadPool, ATaskThatStopsThePoolEndsAndIsJoinedLater)
{
    struct StoppingTask : ITask
    {
        explicit StoppingTask(ThreadPool& pool) : pool(pool) {}
        void Run() override
        {
            pool.RemoveUser();
            done.Release();
        }
        ThreadPool& pool;
        Semaphore done;
    };
    const int before = ThreadCount();
    {
        ThreadPool pool;
        pool.AddUser();
        GateTask other(true);
        pool.PostTask(&other);
        ASSERT_TRUE(other.started.Wait(5000));
        StoppingTask stopping(pool);
        pool.PostTask(&stopping);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(stopping.done.Wait(0)); // still waiting for the other task
        other.gate.Release();
        ASSERT_TRUE(stopping.done.Wait(5000));
        EXPECT_EQ(pool.GetWorkerCount(), 0u);
    }
    EXPECT_EQ(OrvaneTest::OrvaneThreadCountAfterJoin(before), before);
}

TEST(ThreadPool, ATaskThatThrowsDoesNotEndItsWorker)
{
    struct ThrowingTask : ITask
    {
        void Run() override { throw 42; }
    } throwing;
    ThreadPool pool;
    pool.AddUser();
    pool.PostTask(&throwing);
    GateTask after;
    pool.PostTask(&after);
    ASSERT_TRUE(after.done.Wait(5000));
    pool.RemoveUser();
    EXPECT_EQ(pool.GetWorkerCount(), 0u);
}
