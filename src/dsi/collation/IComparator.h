// Orders two values of one encoding.
#pragma once

#include <cstdint>

namespace Orvane::DSI
{
class IComparator
{
public:
    virtual ~IComparator() = default;
    // -1, 0 or 1 as the first value sorts before, with or after the second.
    virtual std::int32_t Compare(const void* data1, std::int32_t length1, const void* data2,
                                 std::int32_t length2) = 0;
};
} // namespace Orvane::DSI
