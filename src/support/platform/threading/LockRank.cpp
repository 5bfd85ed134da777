#include "support/platform/threading/LockRank.h"

#if ORVANE_LOCK_ORDER_CHECKS

#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

namespace Orvane::Support::LockOrder
{
namespace
{
struct Held
{
    const void* lock;
    const LockRank* rank;
    int depth;
};

// Trivially destructible, so that no thread-exit hook keeps a library that holds it loaded.
constexpr int kCapacity = 64;
thread_local Held t_held[kCapacity];
thread_local int t_count = 0;

[[noreturn]] void Fail(const char* what, const LockRank& taking, const LockRank* over)
{
    std::fprintf(stderr, "lock order violated: %s %s (rank %d)", what, taking.name, taking.rank);
    if (over != nullptr)
    {
        std::fprintf(stderr, " while holding %s (rank %d)", over->name, over->rank);
    }
    std::fprintf(stderr, "\nlocks held by this thread, first taken first:\n");
    for (int i = 0; i < t_count; ++i)
    {
        std::fprintf(stderr, "  %s (rank %d)\n", t_held[i].rank->name, t_held[i].rank->rank);
    }
    std::fprintf(stderr, "stack of the thread that takes it:\n");
    std::fflush(stderr);
    void* frames[48];
    backtrace_symbols_fd(frames, backtrace(frames, 48), STDERR_FILENO);
    std::abort();
}
} // namespace

void Acquiring(const void* lock, const LockRank& rank)
{
    const Held* highest = nullptr;
    for (int i = 0; i < t_count; ++i)
    {
        if (t_held[i].lock == lock)
        {
            ++t_held[i].depth;
            return;
        }
        if (highest == nullptr || t_held[i].rank->rank > highest->rank->rank)
        {
            highest = &t_held[i];
        }
    }
    if (highest != nullptr && highest->rank->rank > rank.rank)
    {
        Fail("taking", rank, highest->rank);
    }
    if (t_count == kCapacity)
    {
        Fail("too many locks held to take", rank, nullptr);
    }
    t_held[t_count++] = Held{lock, &rank, 1};
}

void Released(const void* lock)
{
    for (int i = t_count - 1; i >= 0; --i)
    {
        if (t_held[i].lock != lock)
        {
            continue;
        }
        if (--t_held[i].depth == 0)
        {
            for (int j = i + 1; j < t_count; ++j)
            {
                t_held[j - 1] = t_held[j];
            }
            --t_count;
        }
        return;
    }
}

int HeldCount()
{
    return t_count;
}
} // namespace Orvane::Support::LockOrder

#endif
