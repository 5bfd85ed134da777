// How a statement parameter is described to the ODBC layer after a prepare, from the type name
// and precision the server gives it (the same for every dialect): its SQL type and type name,
// input only, unnamed, and the length, precision and scale the settings give parameters of its
// kind. A character or binary parameter is as long as the server's precision says, where it gives
// one.
#pragma once

#include <cstdint>
#include <string>

namespace Orvane::DSI
{
class IParameterSource;
}

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::Vazedez
{
struct QNConnectionSettings;

// precision, scale: the server's, 0 for none. A time or timestamp has the fraction digits
// GetFractionDigits finds in them. A type name the driver's table does not hold is described by
// typeId, the standard type id (java.sql.Types) the server gives beside it
// (GetSqlTypeFromDescription, logged to log once a process) and stays the parameter's type name.
void DescribeParameter(DSI::IParameterSource& parameter, const std::string& typeName, std::uint32_t precision,
                       std::int32_t scale, const QNConnectionSettings& settings, std::int32_t typeId = 0,
                       Support::ILogger* log = nullptr);
} // namespace Orvane::Vazedez
