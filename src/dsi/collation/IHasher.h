// Hashes values of one encoding for hash tables: equal values (as the collation compares them)
// hash equally.
#pragma once

#include <cstdint>

namespace Orvane::DSI
{
class IHasher
{
public:
    virtual ~IHasher() = default;
    virtual std::uint64_t Hash(const void* data, std::int32_t length) = 0;
    virtual void SetSeed(std::uint32_t seed) = 0;
};
} // namespace Orvane::DSI
