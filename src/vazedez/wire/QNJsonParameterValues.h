// The "parameterValues" array of the JSON dialects: the values of the current parameter set,
// each typed ({"type": representation name, "value": value}) or, for servers that take only
// those, bare. The values are those of the protobuf requests (BuildTypedValue), written as
// JSON: decimals as numbers with their exact digits, binary values as Base64 texts.
#pragma once

#include "vazedez/wire/QNJsonRequest.h"

namespace Orvane::DSI
{
class IInputParamSetIter;
}

namespace Orvane::Vazedez
{
class QNPushedDataMapHandle;

// Writes the array (empty without parameter sets) as the value of the member being written.
// A double that is not finite fails with "QNParameterNotFinite" (parameter number).
void WriteJsonParameterValues(QNJsonRequest::Writer& writer, DSI::IInputParamSetIter* parameterSets,
                              const QNPushedDataMapHandle* pushed, bool untyped);

// True for a text that is a JSON number.
bool IsJsonNumberText(std::string_view text);
} // namespace Orvane::Vazedez
