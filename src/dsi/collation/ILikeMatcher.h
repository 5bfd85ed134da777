// A compiled LIKE pattern that answers, for any number of values of its encoding, whether a value
// matches.
#pragma once

#include <cstdint>

namespace Orvane::DSI
{
class ILikeMatcher
{
public:
    virtual ~ILikeMatcher() = default;
    virtual bool Match(const void* data, std::int32_t length) const = 0;
};
} // namespace Orvane::DSI
