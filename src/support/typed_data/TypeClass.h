// The type-class flags: the families a type belongs to, as one set per type.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
enum TypeClass : std::uint16_t
{
    kTcNone = 0,
    kTcApproximateNumeric = 1 << 0,
    kTcBinary = 1 << 1,
    kTcNarrowCharacter = 1 << 2,
    kTcDatetime = 1 << 3,
    kTcExactNumeric = 1 << 4,
    kTcInteger = 1 << 5,
    kTcInterval = 1 << 6,
    kTcLong = 1 << 7,
    kTcTimeWithFraction = 1 << 8,
    kTcWideCharacter = 1 << 9,
};
} // namespace Orvane::Support
