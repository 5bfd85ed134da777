// Where a data engine describes the parameters of a prepared query: it registers each parameter
// by number and writes its description through the source it gets back.
#pragma once

#include <cstdint>

namespace Orvane::DSI
{
class IParameterSource;

class IParameterManager
{
public:
    virtual ~IParameterManager() = default;
    // 1-based; the source stays owned by the manager and lives until the description ends.
    virtual IParameterSource& RegisterParameter(std::uint16_t parameterNumber) = 0;
};
} // namespace Orvane::DSI
