#include "dsi/collation/MurmurHash3.h"

namespace Orvane::DSI
{
namespace
{
constexpr std::uint64_t kC1 = 0x87c37b91114253d5ULL;
constexpr std::uint64_t kC2 = 0x4cf5ad432745937fULL;

constexpr std::uint64_t Rotl(std::uint64_t x, int r) noexcept
{
    return (x << r) | (x >> (64 - r));
}

constexpr std::uint64_t Fmix64(std::uint64_t k) noexcept
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

// Little-endian, whatever the host, so that the hash of a value never depends on the machine.
std::uint64_t Load64(const unsigned char* p, std::size_t count = 8) noexcept
{
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;)
    {
        value = (value << 8) | p[i];
    }
    return value;
}

std::uint64_t MixK1(std::uint64_t k1) noexcept
{
    return Rotl(k1 * kC1, 31) * kC2;
}

std::uint64_t MixK2(std::uint64_t k2) noexcept
{
    return Rotl(k2 * kC2, 33) * kC1;
}
} // namespace

std::array<std::uint64_t, 2> MurmurHash3_x64_128(const void* data, std::size_t length, std::uint32_t seed) noexcept
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::size_t blocks = length / 16;
    std::uint64_t h1 = seed;
    std::uint64_t h2 = seed;
    for (std::size_t i = 0; i < blocks; ++i)
    {
        h1 ^= MixK1(Load64(bytes + 16 * i));
        h1 = Rotl(h1, 27) + h2;
        h1 = h1 * 5 + 0x52dce729;
        h2 ^= MixK2(Load64(bytes + 16 * i + 8));
        h2 = Rotl(h2, 31) + h1;
        h2 = h2 * 5 + 0x38495ab5;
    }
    const unsigned char* tail = bytes + 16 * blocks;
    const std::size_t rest = length & 15;
    if (rest > 8)
    {
        h2 ^= MixK2(Load64(tail + 8, rest - 8));
    }
    if (rest > 0)
    {
        h1 ^= MixK1(Load64(tail, rest < 8 ? rest : 8));
    }
    h1 ^= static_cast<std::uint64_t>(length);
    h2 ^= static_cast<std::uint64_t>(length);
    h1 += h2;
    h2 += h1;
    h1 = Fmix64(h1);
    h2 = Fmix64(h2);
    h1 += h2;
    h2 += h1;
    return {h1, h2};
}
} // namespace Orvane::DSI
