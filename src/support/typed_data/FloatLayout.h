// The bit layout of the IEEE binary formats the exact numeric converts to and from.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
template <typename Float> struct FloatLayout;

template <> struct FloatLayout<double>
{
    using Bits = std::uint64_t;
    static constexpr int kFractionBits = 52;
    static constexpr int kBias = 1023;
    static constexpr int kMaxBiased = 0x7FF;
};

template <> struct FloatLayout<float>
{
    using Bits = std::uint32_t;
    static constexpr int kFractionBits = 23;
    static constexpr int kBias = 127;
    static constexpr int kMaxBiased = 0xFF;
};
} // namespace Orvane::Support
