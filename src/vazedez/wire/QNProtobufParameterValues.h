// The parameter values of one execute request: the values of one parameter set, each as a
// TypedValue of the representation the server expects for its type. The protobuf request takes
// them as they are; the JSON dialects write the same values as JSON.
#pragma once

#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/requests.pb.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Orvane::DSI
{
class IInputParamSetIter;
}

namespace Orvane::Support
{
class SqlData;
}

namespace Orvane::Vazedez
{
class QNPushedDataMapHandle;

// Calls visit (the SQL type, the value or null, the parameter number) for each input parameter
// of the iterator's current set, in order; a parameter with pushed pieces (SQLPutData) gives its
// first piece, in which the pieces were joined, as a value of the piece's type.
using QNParameterVisitor = std::function<void(std::int16_t sqlType, Support::SqlData* value, std::uint16_t number)>;
void ForEachParameterValue(DSI::IInputParamSetIter& parameterSets, const QNPushedDataMapHandle& pushed,
                           const QNParameterVisitor& visit);

// Appends the values of the iterator's current set, one per input parameter in order; a
// parameter with pushed pieces (SQLPutData) takes its first piece, in which the pieces were
// joined.
void BuildParamValuesList(DSI::IInputParamSetIter& parameterSets, const QNPushedDataMapHandle& pushed,
                          Protobuf::ExecuteRequest& request);

// One value (null: none) of a parameter of the ODBC SQL type: null as OBJECT with null set;
// characters as UTF-8 STRING text; BIT as BOOLEAN; integers in number_value; decimals as their
// exact text (BIG_DECIMAL); floating values as DOUBLE; dates as days and times and timestamps
// as milliseconds since 1970-01-01 (a year below 0 fails with 22008); binary values as Base64.
// A type the server has no name for fails with "QNUnknownType" ("Vazedez", "UNKNOWN_TYPE").
void BuildTypedValue(std::int16_t sqlType, Support::SqlData* value, std::uint16_t parameterNumber,
                     Protobuf::TypedValue& out);
// The representation name of a value of the SQL type ("LONG", "NUMBER", ...), also for a null
// value; "QNUnknownType" ("Vazedez", "UNKNOWN_TYPE") for a type the server has no name for.
std::string_view ParameterRepName(std::int16_t sqlType, Support::SqlData* value);
} // namespace Orvane::Vazedez
