// A counting semaphore (maximum count 2147483647) with a timed wait.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Orvane::Support
{
class Semaphore
{
public:
    static constexpr std::uint32_t kInfiniteWait = 0xFFFFFFFFu;
    static constexpr std::int64_t kMaximumCount = 0x7FFFFFFF;

    Semaphore() = default;
    explicit Semaphore(int initialCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    ~Semaphore() = default;

    // Raises the count by one; fails when that would pass the maximum.
    void Release();
    // Takes one unit; true when it got one within the time-out (milliseconds, or kInfiniteWait).
    bool Wait(std::uint32_t timeoutMilliseconds);

private:
    std::mutex m_mutex;
    std::condition_variable m_available;
    std::int64_t m_count = 0;
};
} // namespace Orvane::Support
