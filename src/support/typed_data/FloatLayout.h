// The bit layout of the IEEE binary formats the exact numeric converts to and from.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
template <typename Float> struct FloatLayout;

template <> struct FloatLayout<double>
{
    using Bits = std::uint64_t;
    static constexpr int FRACTION_BITS = 52;
    static constexpr int BIAS = 1023;
    static constexpr int MAX_BIASED = 0x7FF;
};

template <> struct FloatLayout<float>
{
    using Bits = std::uint32_t;
    static constexpr int FRACTION_BITS = 23;
    static constexpr int BIAS = 127;
    static constexpr int MAX_BIASED = 0xFF;
};
} // namespace Orvane::Support
