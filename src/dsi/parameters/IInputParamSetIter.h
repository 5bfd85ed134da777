// The parameter sets of one execution, as the ODBC layer's input parameter-set iterator hands
// them to the data store: one set at a time, each listing the input parameters in parameter order.
#pragma once

#include "dsi/parameters/IParameterSource.h"

#include <cstdint>

namespace Orvane::DSI
{
class IInputParameterSet
{
public:
    virtual ~IInputParameterSet() = default;
    virtual std::uint16_t GetParameterCount() = 0;
    // The input parameter at a 0-based position among the set's input parameters.
    virtual IParameterSource& GetParameter(std::uint16_t position) = 0;
};

class IInputParamSetIter
{
public:
    virtual ~IInputParamSetIter() = default;
    virtual std::uint64_t GetParameterSetCount() = 0;
    // Moves to the next set and pulls its input values; false when no set remains. The iterator
    // starts before the first set.
    virtual bool MoveToNextSet() = 0;
    // Only after MoveToNextSet returned true.
    virtual IInputParameterSet& GetCurrentSet() = 0;
    // 0-based.
    virtual std::uint64_t GetCurrentSetNumber() = 0;
};
} // namespace Orvane::DSI
