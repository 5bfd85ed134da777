// A row number, size or length narrowed to the 32 bits of diagnostics and typed data: values
// above INT32_MAX become INT32_MAX instead of wrapping to a negative number.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>

namespace Orvane::Support
{
template <typename T>
constexpr std::int32_t SaturateToInt32(T value)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    return std::cmp_greater(value, kMax) ? kMax : static_cast<std::int32_t>(value);
}
} // namespace Orvane::Support
