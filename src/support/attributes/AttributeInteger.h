// The one reading of a tagged value as an integer whatever its integer kind: for the readers of
// property tables whose kinds they do not fix (driver properties read by number, switches read as
// zero or not).
#pragma once

#include "support/attributes/AttributeData.h"

#include <cstdint>

namespace Orvane::Support
{
// Every integer tag, widened (a native unsigned value above the signed 64-bit range wraps); a text
// or a pointer throws InvalidOperationException, as the getters do.
std::int64_t GetIntegerValue(const AttributeData& value);
} // namespace Orvane::Support
