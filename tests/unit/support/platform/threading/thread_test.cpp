/*
 * Exercises the counting semaphore, the restartable thread base class and the vector that deletes
 * what its pointers own. Small Thread subclasses supply the Run under test: one loops until Stop
 * wakes it through OnStop, one throws, one stays at a gate until released. The tests drive them
 * with Start, Stop and Join and read atomic members, because Run works on another thread. Several
 * tests compare thread counts from before and after, to show that a join leaves no thread behind.
 */
#include "../../../common/ThreadCount.h"
#include "support/exceptions/ProductException.h"
#include "support/exceptions/SupportException.h"
#include "support/platform/threading/OwningVector.h"
#include "support/platform/threading/Semaphore.h"
#include "support/platform/threading/Thread.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace Orvane::Support;

namespace
{
std::string KeyOf(const ErrorException& e)
{
    return e.GetMessageKeyOrText().GetAsUTF8();
}

// Runs until stopped, waiting on a semaphore the way the keep-alive thread does.
class SleeperThread : public Thread
{
public:
    // Stops and joins here because Run and OnStop use m_wake, which is destroyed before the base
    // destructor runs.
    ~SleeperThread() override
    {
        Stop();
        Join();
    }
    std::atomic<int> stops{0};
    std::atomic<bool> started{false};

protected:
    void Run() override
    {
        started = true;
        while (IsRunning())
        {
            // The semaphore keeps a release that comes early, so a stop that falls between the
            // loop test and this wait still wakes the thread.
            m_wake.Wait(Semaphore::kInfiniteWait);
        }
    }
    void OnStop() override
    {
        ++stops;
        m_wake.Release();
    }

private:
    Semaphore m_wake;
};

// Counts the completions the thread reports after its Run.
struct CompletionCounter : IThreadCompletionListener
{
    void OnThreadCompleted() override
    {
        ++completions;
        done.Release();
    }
    std::atomic<int> completions{0};
    Semaphore done;
};

class ThrowingThread : public Thread
{
public:
    explicit ThrowingThread(IThreadCompletionListener* listener) : Thread(listener) {}
    std::atomic<int> runs{0};

protected:
    void Run() override
    {
        ++runs;
        throw std::runtime_error("boom");
    }
};

// Holds Run until released, so that joiners find it still running.
class GatedThread : public Thread
{
public:
    // Only joins and does not open the gate: a test that started the thread must release the gate
    // first, or this waits for ever.
    ~GatedThread() override { Join(); }
    Semaphore gate;
    std::atomic<bool> finished{false};

protected:
    void Run() override
    {
        gate.Wait(Semaphore::kInfiniteWait);
        // Widens the gap between the gate and the flag, so that a Join returning too early would
        // still find finished false.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished = true;
    }
};
} // namespace

TEST(Semaphore, CountsReleasesAndTimesOut)
{
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.Wait(0));
    semaphore.Release();
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_FALSE(semaphore.Wait(0));
    Semaphore counted(2);
    EXPECT_TRUE(counted.Wait(0));
    EXPECT_TRUE(counted.Wait(0));
    EXPECT_FALSE(counted.Wait(10));
    Semaphore zero(0);
    EXPECT_FALSE(zero.Wait(0));
}

TEST(Semaphore, NegativeCountAndOverflowFail)
{
    try
    {
        Semaphore bad(-1);
        FAIL() << "a negative count must fail";
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ(KeyOf(e), "ErrSemaphoreMaxValue");
    }
    // Starts at the largest 32-bit signed count, so a single release would overflow it; the
    // release throws instead of wrapping to a negative count.
    Semaphore full(0x7FFFFFFF);
    EXPECT_THROW(full.Release(), SupportException);
}

TEST(Semaphore, WakesAWaiterOnAnotherThread)
{
    Semaphore semaphore;
    std::thread waiter([&] { EXPECT_TRUE(semaphore.Wait(Semaphore::kInfiniteWait)); });
    // May run before or after the waiter reaches its wait; the kept count lets the test pass in
    // both orders.
    semaphore.Release();
    waiter.join();
}

TEST(Thread, SecondStartFailsWhileRunningAndStopWakesRun)
{
    SleeperThread thread;
    thread.Start();
    try
    {
        thread.Start();
        FAIL() << "second Start must fail";
    }
    catch (const ProductException& e)
    {
        EXPECT_EQ(KeyOf(e), "ThreadAlreadyStarted");
    }
    thread.Stop();
    thread.Join();
    EXPECT_EQ(thread.stops, 1);
    thread.Stop(); // finished: OnStop is not called again
    EXPECT_EQ(thread.stops, 1);
    // Stopped and joined, the object starts again.
    thread.Start();
    thread.Stop();
    thread.Join();
    EXPECT_EQ(thread.stops, 2);
}

TEST(Thread, JoinOfAThreadNeverStartedReturnsAtOnce)
{
    const int before = OrvaneTest::OrvaneThreadCount();
    SleeperThread thread;
    // Joins on a helper thread, so that the timed wait below can report a Join that does not
    // return.
    auto joined = std::async(std::launch::async, [&] { thread.Join(); });
    ASSERT_EQ(joined.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    joined.get();
    thread.Stop(); // not running: OnStop is not called
    EXPECT_EQ(thread.stops, 0);
    EXPECT_FALSE(thread.started);
    EXPECT_EQ(OrvaneTest::OrvaneThreadCountAfterJoin(before), before);
    // The join left the object as it was: it starts and stops as a new one.
    thread.Start();
    // Run may not have begun yet, but the thread counts as running once Start has returned, so
    // this stop still reaches OnStop.
    thread.Stop();
    thread.Join();
    EXPECT_EQ(thread.stops, 1);
}

TEST(Thread, RunThatThrowsEndsTheThreadNormally)
{
    const int before = OrvaneTest::OrvaneThreadCount();
    CompletionCounter counter;
    ThrowingThread thread(&counter);
    thread.Start();
    ASSERT_TRUE(counter.done.Wait(5000)); // the thread went on past Run to its completion report
    thread.Join();
    EXPECT_EQ(thread.runs, 1);
    EXPECT_EQ(counter.completions, 1);
    EXPECT_EQ(OrvaneTest::OrvaneThreadCountAfterJoin(before), before);
    EXPECT_NO_THROW(thread.Start()); // the running flag is clear again
    ASSERT_TRUE(counter.done.Wait(5000));
    thread.Join();
    EXPECT_EQ(thread.runs, 2);
    EXPECT_EQ(counter.completions, 2);
}

TEST(Thread, ConcurrentJoinsBothWaitUntilTheThreadHasEnded)
{
    GatedThread thread;
    thread.Start();
    std::atomic<int> returnedEarly{0};
    auto joiner = [&]
    {
        thread.Join();
        if (!thread.finished)
        {
            ++returnedEarly;
        }
    };
    std::thread first(joiner);
    std::thread second(joiner);
    // Gives both joiners time to enter Join while Run is still held at the gate.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    thread.gate.Release();
    first.join();
    second.join();
    EXPECT_EQ(returnedEarly, 0);
}

TEST(Thread, StartAfterAFinishedRunWithoutJoinWorks)
{
    // Declared before the thread that reports to it, so it is destroyed after that thread.
    struct Finished : IThreadCompletionListener
    {
        void OnThreadCompleted() override { done.Release(); }
        Semaphore done;
    } finished;
    struct QuickThread : Thread
    {
        explicit QuickThread(IThreadCompletionListener* listener) : Thread(listener) {}
        void Run() override {}
    } thread(&finished);
    thread.Start();
    ASSERT_TRUE(finished.done.Wait(5000)); // the run is over, nobody joined it
    thread.Start();
    thread.Join();
    // The wait above used up the first run's release, so this one can only be met by the second
    // run.
    EXPECT_TRUE(finished.done.Wait(5000));
}

namespace
{
struct Counted
{
    explicit Counted(int& deletions) : deletions(deletions) {}
    virtual ~Counted() { ++deletions; }
    int& deletions;
};
} // namespace

TEST(OwningVector, DeleteClearSkipsNullsAndEmpties)
{
    int deletions = 0;
    {
        OwningVector<Counted> vector;
        vector.push_back(new Counted(deletions));
        vector.push_back(nullptr);
        vector.push_back(new Counted(deletions));
        vector.DeleteClear();
        EXPECT_EQ(deletions, 2);
        EXPECT_TRUE(vector.empty());
        vector.push_back(new Counted(deletions));
    }
    // DeleteClear deleted two objects and passed over the null; the vector's destructor deleted
    // the one added afterwards, 2 + 1 = 3.
    EXPECT_EQ(deletions, 3);
}
