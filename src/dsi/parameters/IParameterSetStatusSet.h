// Where the outcome of each parameter set of an execution is recorded (the ODBC layer's parameter
// status array stands behind it).
#pragma once

#include <cstdint>

namespace Orvane::DSI
{
inline constexpr std::int32_t kParameterSetSucceeded = 0;
inline constexpr std::int32_t kParameterSetFailed = 4;

class IParameterSetStatusSet
{
public:
    virtual ~IParameterSetStatusSet() = default;
    // setNumber is 0-based, as the iterator counts it.
    virtual void SetStatus(std::uint64_t setNumber, std::int32_t status) = 0;
};
} // namespace Orvane::DSI
