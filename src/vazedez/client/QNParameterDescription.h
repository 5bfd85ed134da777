// How a statement parameter is described to the ODBC layer after a prepare, from the type name
// the server gives it (the same for every dialect): its SQL type, input only, unnamed, and the
// length, precision and scale the settings give parameters of its kind.
#pragma once

#include <string>

namespace Orvane::DSI
{
class IParameterSource;
}

namespace Orvane::Vazedez
{
struct QNConnectionSettings;

// "QNUnknownType" for a type name that is no Vazedez type.
void DescribeParameter(DSI::IParameterSource& parameter, const std::string& typeName,
                       const QNConnectionSettings& settings);
} // namespace Orvane::Vazedez
