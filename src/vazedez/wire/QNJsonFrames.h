// The JSON dialects' frames decoded into the driver's column frames, and their signatures read
// into the driver's signature model (the protobuf schema's Signature), so that one result set and
// one execution context read the rows and columns of every dialect. Each row must be an array of
// one value per column and each value of a kind its column takes; what the server sent otherwise
// fails clearly.
#pragma once

#include "orvane/vazedez/common.pb.h"
#include "vazedez/wire/QNColumnFrame.h"
#include "vazedez/wire/QNJsonValues.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane::Vazedez
{
using QNJsonColumnRule = QNColumnRule;

// A frame object {"offset", "done", "rows"}: "done" only when it is true, rows of exactly one
// value per column ("QNAvaticaWrongNumberOfResultColumnsError"), every value of a kind its column
// takes ("QNWrongStmtResultError": the column's SQL type, the value's JSON kind, the column and
// the row in the result, ThrowWrongJsonValue). Decimals keep the exact text of their number, binary
// values are decoded from Base64.
void ReadJsonFrame(const QNJsonValue& frame, const std::vector<QNJsonColumnRule>& rules, QNColumnFrame& out);
// The members of a frame object but its rows' values ("offset", "done"; the failures above of a
// frame that is no object or has no rows): the rows' array.
const QNJsonValue& ReadJsonFrameHead(const QNJsonValue& frame, QNColumnFrame& out);

// A signature object: its "sql", its "columns" (names, type name, nullable, sizes, flags) and its
// "parameters" (type name, or the type code when the name is missing).
std::unique_ptr<Protobuf::Signature> ReadJsonSignature(const QNJsonValue& signature);
} // namespace Orvane::Vazedez
