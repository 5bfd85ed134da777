// The parameter values of one protobuf execute request: the values of one parameter set, each
// as a TypedValue of the representation the server expects for its type.
#pragma once

#include "common.pb.h"
#include "requests.pb.h"

#include <cstdint>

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
} // namespace Orvane::Vazedez
