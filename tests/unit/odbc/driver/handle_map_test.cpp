// Handle values: one generator for every map, values reused oldest first, the one-entry cache,
// and 64-bit handles that never resolve by truncation.
#include "odbc/driver/HandleMap.h"
#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
using namespace Orvane::ODBC;

struct Object
{
    int id;
};

TEST(HandleMap, ValuesComeFromOneGeneratorAndAreReusedOldestFirst)
{
    HandleGenerator generator;
    HandleMap<Object> environments(generator);
    HandleMap<Object> connections(generator);
    Object env{1}, dbc{2}, other{3};
    EXPECT_EQ(environments.Register(&env), 1u);
    EXPECT_EQ(connections.Register(&dbc), 2u);
    const HandleValue three = connections.AllocateHandle();
    const HandleValue four = connections.AllocateHandle();
    const HandleValue five = connections.AllocateHandle();
    EXPECT_EQ((std::vector<HandleValue>{three, four, five}), (std::vector<HandleValue>{3, 4, 5}));
    connections.Register(three, &other);

    connections.Unregister(2);
    EXPECT_EQ(connections.Register(&dbc), 2u);
    connections.Unregister(five);
    connections.Unregister(three);
    EXPECT_EQ(connections.AllocateHandle(), 5u);
    EXPECT_EQ(connections.AllocateHandle(), 3u);
    EXPECT_EQ(connections.AllocateHandle(), 6u);
}

TEST(HandleMap, LookupsMissForZeroFreedAndForeignValues)
{
    HandleGenerator generator;
    HandleMap<Object> map(generator);
    EXPECT_EQ(map.Find(HandleValue{0}), nullptr);
    Object a{1}, b{2};
    const HandleValue ha = map.Register(&a);
    const HandleValue hb = map.Register(&b);
    EXPECT_EQ(map.Find(ha), &a);
    EXPECT_EQ(map.Find(HandleValue{99}), nullptr); // a miss leaves the cache alone
    EXPECT_EQ(map.Find(ha), &a);
    EXPECT_EQ(map.Find(hb), &b);
    map.Unregister(hb); // the cache held hb: it must not answer any more
    EXPECT_EQ(map.Find(hb), nullptr);
    EXPECT_EQ(map.Find(HandleValue{0}), nullptr);
}

TEST(HandleMap, SixtyFourBitHandlesAreZeroExtendedAndHighBitsNameNothing)
{
    HandleGenerator generator;
    HandleMap<Object> map(generator);
    Object a{1};
    const HandleValue value = map.Register(&a);
    void* handle = ToSqlHandle(value);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(handle), std::uintptr_t{value});
    EXPECT_EQ(map.Find(handle), &a);
    // The same low 32 bits under high bits: an invalid handle, never the live one.
    void* forged = reinterpret_cast<void*>((std::uintptr_t{1} << 32) | value);
    EXPECT_EQ(ToHandleValue(forged), 0u);
    EXPECT_EQ(map.Find(forged), nullptr);
    EXPECT_EQ(map.Find(static_cast<void*>(nullptr)), nullptr);
}

TEST(HandleMap, TheCounterStopsAtTheEndOfTheRangeAndOnlyReleasedValuesRemain)
{
    HandleGenerator generator(0xFFFFFFFEu);
    HandleMap<Object> map(generator);
    Object a{1};
    EXPECT_EQ(map.Register(&a), 0xFFFFFFFEu);
    EXPECT_EQ(map.AllocateHandle(), 0xFFFFFFFFu);
    try
    {
        map.AllocateHandle();
        FAIL() << "a value after the last one";
    }
    catch (const Orvane::Support::ErrorException& e)
    {
        EXPECT_EQ(e.GetDiagState(), Orvane::Support::DIAG_HANDLE_LIMIT_EXCEEDED);
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "TooManyHandles");
    }
    EXPECT_THROW(map.Register(&a), Orvane::Support::ErrorException);
    map.Unregister(0xFFFFFFFEu);
    EXPECT_EQ(map.AllocateHandle(), 0xFFFFFFFEu);
}

TEST(HandleMapThreads, ConcurrentRegistrationsNeverShareAValue)
{
    HandleGenerator generator;
    HandleMap<Object> map(generator);
    std::vector<Object> objects(4);
    std::vector<std::vector<HandleValue>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
            {
                const HandleValue value = map.Register(&objects[t]);
                EXPECT_EQ(map.Find(value), &objects[t]);
                seen[t].push_back(value);
                if (i % 2 == 1)
                {
                    map.Unregister(value);
                    seen[t].pop_back();
                }
            }
        });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    std::vector<HandleValue> all;
    for (const auto& values : seen)
    {
        all.insert(all.end(), values.begin(), values.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.size(), 1000u);
}

// Lookups of two values that stay registered keep moving the one-entry cache between them while
// a third value comes and goes (each going empties the cache): a lookup answered from the cache
// must never pair one value with another entry's object, and the thread sanitizer's run of it
// sees every read of the cache outside the lock.
TEST(HandleMapThreads, CachedAnswersNeverMixTwoEntries)
{
    HandleGenerator generator;
    HandleMap<Object> map(generator);
    Object a{1}, b{2}, c{3};
    const HandleValue ha = map.Register(&a);
    const HandleValue hb = map.Register(&b);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread churn([&] {
        for (int i = 0; i < 20000; ++i)
        {
            const HandleValue hc = map.Register(&c);
            if (map.Find(hc) != &c)
            {
                ++wrong;
            }
            map.Unregister(hc);
        }
        stop = true;
    });
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
    {
        readers.emplace_back([&, t] {
            for (int i = 0; !stop; ++i)
            {
                const bool first = (i + t) % 2 == 0;
                if (map.Find(first ? ha : hb) != (first ? &a : &b))
                {
                    ++wrong;
                }
            }
        });
    }
    churn.join();
    for (std::thread& reader : readers)
    {
        reader.join();
    }
    EXPECT_EQ(wrong, 0);
}
} // namespace
