// The wall clock of log lines, which tests can set.
#pragma once

#include <cstdint>
#include <ctime>

namespace Orvane::Support
{
struct WallClockTime
{
    std::time_t seconds = 0;
    std::int32_t milliseconds = 0;
};

using WallClockFunction = WallClockTime (*)();

WallClockTime ReadWallClock();
// Replaces the clock (null restores the system clock). For tests.
void SetWallClockForTests(WallClockFunction clock);
// Local time of the reading (localtime_r).
std::tm ToLocalTime(std::time_t seconds);
} // namespace Orvane::Support
