/*
 * Reads the wall clock through a replaceable function pointer and converts seconds to local
 * calendar time.
 */
#include "support/platform/Clock.h"

#include <atomic>
#include <chrono>

namespace Orvane::Support
{
namespace
{
WallClockTime SystemClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // A reading of 1700000000123 ms gives 1700000000 seconds and 123 milliseconds.
    return {static_cast<std::time_t>(milliseconds / 1000), static_cast<std::int32_t>(milliseconds % 1000)};
}

std::atomic<WallClockFunction>& CurrentClock()
{
    static std::atomic<WallClockFunction> clock{&SystemClock};
    return clock;
}
} // namespace

WallClockTime ReadWallClock()
{
    return CurrentClock().load()();
}

void SetWallClockForTests(WallClockFunction clock)
{
    // Null is never stored, so ReadWallClock can call the pointer without a test.
    CurrentClock().store(clock != nullptr ? clock : &SystemClock);
}

std::tm ToLocalTime(std::time_t seconds)
{
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return local;
}
} // namespace Orvane::Support
