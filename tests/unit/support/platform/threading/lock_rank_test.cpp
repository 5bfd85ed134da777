#include "support/platform/threading/CriticalSection.h"
#include "support/platform/threading/LockRank.h"
#include "support/platform/threading/RankedMutex.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace Orvane::Support;

namespace
{
constexpr LockRank kOuter{10, "outer lock"};
constexpr LockRank kInner{20, "inner lock"};

// Where the order is not checked, a ranked lock is the lock it wraps and nothing more.
static_assert(ORVANE_LOCK_ORDER_CHECKS || sizeof(RankedMutex) == sizeof(std::mutex));
static_assert(ORVANE_LOCK_ORDER_CHECKS || sizeof(CriticalSection) == sizeof(void*) + sizeof(std::recursive_mutex));

class LockRankTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!ORVANE_LOCK_ORDER_CHECKS)
        {
            GTEST_SKIP() << "the lock order is checked in debug builds only";
        }
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(LockRankTest, InOrderReentrantAndSameRankAcquiresPass)
{
    CriticalSection outer(kOuter);
    CriticalSection inner(kInner);
    CriticalSection sibling(kInner);
    CriticalSection unranked;
    {
        CriticalSectionLock a(outer);
        CriticalSectionLock b(inner);
        CriticalSectionLock c(sibling);  // one kind, two instances
        CriticalSectionLock d(outer);    // already held: entering again cannot deadlock
        CriticalSectionLock e(unranked); // outside the order
        EXPECT_EQ(LockOrder::HeldCount(), 3);
    }
    EXPECT_EQ(LockOrder::HeldCount(), 0);
    // Released out of the order they were taken in (a condition wait does this).
    outer.Enter();
    inner.Enter();
    outer.Leave();
    EXPECT_EQ(LockOrder::HeldCount(), 1);
    inner.Leave();
    EXPECT_EQ(LockOrder::HeldCount(), 0);
}

TEST_F(LockRankTest, PlainRankedMutexTakesPartInTheOrder)
{
    CriticalSection outer(kOuter);
    RankedMutex inner(kInner);
    {
        CriticalSectionLock a(outer);
        std::lock_guard<RankedMutex> b(inner);
        EXPECT_EQ(LockOrder::HeldCount(), 2);
    }
    EXPECT_EQ(LockOrder::HeldCount(), 0);
    EXPECT_DEATH(
        {
            std::lock_guard<RankedMutex> b(inner);
            CriticalSectionLock a(outer);
        },
        "taking outer lock \\(rank 10\\) while holding inner lock \\(rank 20\\)");
}

TEST_F(LockRankTest, OutOfOrderAcquireAbortsNamingBothLocks)
{
    CriticalSection outer(kOuter);
    CriticalSection inner(kInner);
    EXPECT_DEATH(
        {
            CriticalSectionLock a(inner);
            CriticalSectionLock b(outer);
        },
        "taking outer lock \\(rank 10\\) while holding inner lock \\(rank 20\\)");
    // A lock left before the one taken after it no longer counts as held.
    EXPECT_DEATH(
        {
            outer.Enter();
            inner.Enter();
            outer.Leave();
            CriticalSectionLock again(outer);
        },
        "taking outer lock \\(rank 10\\) while holding inner lock");
}
} // namespace
