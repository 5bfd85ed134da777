/*
 * Two threads retain and release one heap object at the same time, to show that no count is lost
 * and that the last release destroys it once.
 */
#include "support/platform/threading/ThreadSafeSharedObject.h"

#include <gtest/gtest.h>
#include <thread>

using Orvane::Support::ThreadSafeSharedObject;

namespace
{
class Shared : public ThreadSafeSharedObject
{
public:
    explicit Shared(int& destroyed) : m_destroyed(destroyed) {}

protected:
    ~Shared() override { ++m_destroyed; }

private:
    int& m_destroyed;
};
} // namespace

TEST(ThreadSafeSharedObject, ConcurrentRetainReleaseKeepsTheCountAndDestroysOnce)
{
    int destroyed = 0;
    auto* shared = new Shared(destroyed);
    // The object starts at zero; without this reference a release in the churn could destroy it.
    shared->Retain();
    auto churn = [shared]
    {
        for (int i = 0; i < 200000; ++i)
        {
            shared->Retain();
            shared->Release();
        }
    };
    std::thread a(churn);
    std::thread b(churn);
    a.join();
    b.join();
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    EXPECT_EQ(destroyed, 0);
    shared->Release();
    EXPECT_EQ(destroyed, 1);
}
