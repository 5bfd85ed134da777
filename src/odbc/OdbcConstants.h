// ODBC numbers this layer answers that unixODBC's headers do not name.
#pragma once

#include <cstdint>

namespace Orvane::ODBC
{
constexpr std::int32_t kSqlAttrApplicationKey = 203;
constexpr std::int32_t kSqlAttrPrivateDriverLocation = 204;
// The environment attribute through which a driver manager asks for the driver's Unicode type.
constexpr std::int32_t kSqlAttrDriverUnicodeType = 1065;
} // namespace Orvane::ODBC
