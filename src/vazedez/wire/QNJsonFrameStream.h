// A JSON answer whose frame's rows are read straight into a column frame while the answer is
// parsed, without a document of its rows: the rest of the answer (its kind, the frame's offset
// and end, the server's error) becomes a small document read as every other answer is. The
// answer is accepted or refused exactly as ParseJsonAnswer does, and the rows' faults are those
// ReadJsonFrame reports, kept until the document's readers come to the rows.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "vazedez/wire/QNColumnFrame.h"
#include "vazedez/wire/QNJsonValues.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Orvane::Vazedez
{
struct QNJsonStreamedRows
{
    // The rows were read into the frame (started with the rules); the document holds an empty
    // array in their place.
    bool streamed = false;
    // The first fault of the rows, in the order ReadJsonFrame finds them (a row of another width
    // before the faults of its values).
    std::optional<Support::ErrorException> fault;
};

// Parses the answer into the document ("RapidJSONParseError" as ParseJsonAnswer), streaming the
// rows of the frame that is the first member frameMember of the root object, when that is an
// object whose first "rows" member is an array: the rows the document's readers would find.
QNJsonStreamedRows ParseJsonAnswerStreamingRows(std::string_view answer, std::string_view frameMember,
                                                const std::vector<QNColumnRule>& rules,
                                                rapidjson::Document& document, QNColumnFrame& rows);

// The frame object the document's readers found (its root's frameMember) read after such a parse:
// its offset and end, then the rows' fault; or, when its rows were not streamed, ReadJsonFrame's
// reading of it.
void ReadStreamedJsonFrame(const QNJsonValue& frame, const std::vector<QNColumnRule>& rules,
                           const QNJsonStreamedRows& streamed, QNColumnFrame& out);
} // namespace Orvane::Vazedez
