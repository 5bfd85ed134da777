// MurmurHash3, the x64 128-bit variant, as published with SMHasher.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Orvane::DSI
{
// The two 64-bit halves (h1, h2) of the hash of the bytes with the seed.
std::array<std::uint64_t, 2> MurmurHash3_x64_128(const void* data, std::size_t length, std::uint32_t seed) noexcept;
} // namespace Orvane::DSI
