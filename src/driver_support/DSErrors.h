// Failures of the driver-support helpers: general errors (HY000) of component 110, whose texts
// are in the message file "DSMessages".
#pragma once

#include "support/exceptions/ErrorException.h"

#include <cstdint>

namespace Orvane::DriverSupport
{
inline constexpr std::int32_t kDriverSupportComponent = 110;

Support::ErrorException MakeDriverSupportError(const char* messageKey, const Support::MessageParameters& params = {});
} // namespace Orvane::DriverSupport
