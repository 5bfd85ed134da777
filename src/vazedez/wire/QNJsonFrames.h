// The JSON dialects' frames and signatures read into the driver's frame and signature model (the
// protobuf schema's Frame and Signature), so that one result set and one execution context read
// the rows and columns of every dialect. Each row must be an array of one value per column and
// each value of a kind its column takes; what the server sent otherwise fails clearly.
#pragma once

#include "common.pb.h"
#include "vazedez/wire/QNJsonValues.h"
#include "vazedez/wire/QNProtobufFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane::Vazedez
{
// What reading a column's values needs to know of it.
struct QNJsonColumnRule
{
    std::int32_t tdwType = 0;
    std::int16_t sqlType = 0;
    std::int16_t elementType = 0; // Vazedez code of an array's elements
    bool isArray = false;
};

// A frame object {"offset", "done", "rows"}: "done" only when it is true, rows of exactly one
// value per column ("QNAvaticaWrongNumberOfResultColumnsError"), every value of a kind its column
// takes ("QNWrongStmtResultError": the column's SQL type, the value's JSON kind). Decimals keep
// the exact text of their number, binary values are decoded from Base64.
std::unique_ptr<Protobuf::Frame> ReadJsonFrame(const QNJsonValue& frame, const std::vector<QNJsonColumnRule>& rules);
// The same into an arena of the holder's own (the frames of execute and fetch answers, which are
// large).
void ReadJsonFrame(const QNJsonValue& frame, const std::vector<QNJsonColumnRule>& rules, QNProtobufFrame& into);

// A signature object: its "sql", its "columns" (names, type name, nullable, sizes, flags) and its
// "parameters" (type name, or the type code when the name is missing).
std::unique_ptr<Protobuf::Signature> ReadJsonSignature(const QNJsonValue& signature);
} // namespace Orvane::Vazedez
