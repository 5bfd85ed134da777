// The double-buffer manager: filled buffers in fill order, never more ahead than buffers were
// given, the end after a callback that stops, a shutdown that wakes a waiting consumer and a
// waiting worker, a destroy that always waits for a callback still running, and workers on a
// shared pool: one thread for managers one after the other, one each for managers at once.
#include "driver_support/DSDoubleBufferManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace Orvane::DriverSupport;

namespace
{
using Clock = std::chrono::steady_clock;

// The buffers are numbers the callback writes: the fill count so far, or a stop after `last`.
struct Filler
{
    std::atomic<int> fills{0};
    std::atomic<int> inFlight{0};
    int last = 1000;
    std::chrono::milliseconds delay{0};
    std::atomic<bool> finished{false};

    static int Fill(DSDoubleBufferManager&, void* context, void* buffer)
    {
        auto& self = *static_cast<Filler*>(context);
        if (self.fills.load() >= self.last)
        {
            return 0;
        }
        self.inFlight.fetch_add(1);
        std::this_thread::sleep_for(self.delay);
        *static_cast<int*>(buffer) = self.fills.fetch_add(1) + 1;
        self.inFlight.fetch_sub(1);
        self.finished.store(true);
        return 1;
    }
};

std::unique_ptr<DSDoubleBufferManager> Started(Filler& filler, std::vector<int>& buffers,
                                               Orvane::Support::ThreadPool* workers = nullptr)
{
    std::unique_ptr<DSDoubleBufferManager> manager = DBMCreate(workers);
    for (int& buffer : buffers)
    {
        DBMAddBuffer(*manager, &buffer);
    }
    DBMSetFillCallback(*manager, &Filler::Fill);
    DBMSetCallbackContext(*manager, &filler);
    DBMStart(*manager);
    return manager;
}

void AwaitFills(const Filler& filler, int count)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (filler.fills.load() < count && Clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(DoubleBufferManager, ANeverStartedManagerShutsDownAndHandsOutNothing)
{
    std::unique_ptr<DSDoubleBufferManager> manager = DBMCreate();
    DBMShutdown(*manager);
    EXPECT_FALSE(DBMIsRunning(*manager));
    EXPECT_EQ(DBMGetNextBuffer(*manager), nullptr);
    DBMDestroy(manager);
    EXPECT_EQ(manager, nullptr);
}

TEST(DoubleBufferManager, BuffersComeInFillOrderAndTheEndFollowsTheLastFilled)
{
    Filler filler;
    filler.last = 5;
    std::vector<int> buffers(2, 0);
    std::unique_ptr<DSDoubleBufferManager> manager = Started(filler, buffers);
    std::vector<int> seen;
    int* taken = nullptr;
    for (;;)
    {
        if (taken != nullptr)
        {
            DBMAddBuffer(*manager, taken);
        }
        taken = static_cast<int*>(DBMGetNextBuffer(*manager));
        if (taken == nullptr)
        {
            break;
        }
        seen.push_back(*taken);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    DBMDestroy(manager);
}

// Every buffer of the manager until its end, each given back once read.
std::vector<int> ReadAll(DSDoubleBufferManager& manager)
{
    std::vector<int> seen;
    int* taken = nullptr;
    for (;;)
    {
        if (taken != nullptr)
        {
            DBMAddBuffer(manager, taken);
        }
        taken = static_cast<int*>(DBMGetNextBuffer(manager));
        if (taken == nullptr)
        {
            return seen;
        }
        seen.push_back(*taken);
    }
}

TEST(DoubleBufferManager, WorkersOnASharedPoolReuseItsIdleThreadAndRunSideBySide)
{
    Orvane::Support::ThreadPool pool;
    for (int round = 0; round < 3; ++round)
    {
        Filler filler;
        filler.last = 3;
        std::vector<int> buffers(2, 0);
        std::unique_ptr<DSDoubleBufferManager> manager = Started(filler, buffers, &pool);
        EXPECT_EQ(ReadAll(*manager), (std::vector<int>{1, 2, 3}));
        DBMDestroy(manager);
        EXPECT_EQ(pool.GetWorkerCount(), 1u);
        // Let the worker go back to waiting for a task before the next start.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Two managers at once, both started before either is read: neither waits for the other's
    // end (its worker holds its thread until then).
    Filler first;
    Filler second;
    first.last = second.last = 4;
    std::vector<int> firstBuffers(2, 0);
    std::vector<int> secondBuffers(2, 0);
    std::unique_ptr<DSDoubleBufferManager> a = Started(first, firstBuffers, &pool);
    std::unique_ptr<DSDoubleBufferManager> b = Started(second, secondBuffers, &pool);
    EXPECT_EQ(ReadAll(*b), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ReadAll(*a), (std::vector<int>{1, 2, 3, 4}));
    DBMDestroy(a);
    DBMDestroy(b);
    EXPECT_EQ(pool.GetWorkerCount(), 2u);
}

TEST(DoubleBufferManager, TheWorkerRunsNoMoreBuffersAheadThanItWasGiven)
{
    Filler filler;
    std::vector<int> buffers(2, 0);
    std::unique_ptr<DSDoubleBufferManager> manager = Started(filler, buffers);
    AwaitFills(filler, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(filler.fills.load(), 2); // both buffers filled, nothing given back
    void* first = DBMGetNextBuffer(*manager);
    DBMAddBuffer(*manager, first);
    AwaitFills(filler, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(filler.fills.load(), 3);
    DBMDestroy(manager);
}

TEST(DoubleBufferManager, AShutdownWakesAConsumerWaitingForABuffer)
{
    Filler filler;
    std::unique_ptr<DSDoubleBufferManager> manager = DBMCreate();
    // No buffer given: the worker waits for one, the consumer for a filled one.
    DBMSetFillCallback(*manager, &Filler::Fill);
    DBMSetCallbackContext(*manager, &filler);
    DBMStart(*manager);
    std::atomic<bool> woke{false};
    std::thread consumer([&] {
        EXPECT_EQ(DBMGetNextBuffer(*manager), nullptr);
        woke.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(woke.load());
    DBMShutdown(*manager);
    consumer.join();
    EXPECT_TRUE(woke.load());
    const auto start = Clock::now();
    DBMStop(*manager);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    DBMDestroy(manager);
}

TEST(DoubleBufferManager, DestroyWaitsForACallbackThatIsStillRunning)
{
    Filler filler;
    filler.delay = std::chrono::milliseconds(300);
    std::vector<int> buffers(2, 0);
    std::unique_ptr<DSDoubleBufferManager> manager = Started(filler, buffers);
    while (filler.inFlight.load() == 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Shut down first (the running flag is off while the callback still runs), then destroy.
    DBMShutdown(*manager);
    EXPECT_FALSE(DBMIsRunning(*manager));
    DBMDestroy(manager);
    EXPECT_TRUE(filler.finished.load());
    EXPECT_EQ(filler.inFlight.load(), 0);
}
} // namespace
