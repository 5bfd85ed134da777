// The value an SQL interval holds: its fields (one for the single-field intervals, up to five
// with the fraction of DAY TO SECOND) and its sign.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvane::Support
{
// The padding after the sign is explicit and always zero.
template <std::size_t FieldCount> struct TDWIntervalValue
{
    std::uint32_t Fields[FieldCount] = {};
    std::uint8_t IsNegative = 0;
    std::uint8_t Padding[3] = {};
};
static_assert(sizeof(TDWIntervalValue<1>) == 8 && sizeof(TDWIntervalValue<5>) == 24);
} // namespace Orvane::Support
