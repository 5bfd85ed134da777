// A JSON answer whose frame's rows are read straight into a column frame while the answer is
// parsed, without a document of its rows: the rest of the answer (its kind, the frame's offset
// and end, the server's error, other frames) becomes a small document read as every other answer
// is. The answer is accepted or refused exactly as ParseJsonAnswer does, and the rows' faults are
// those ReadJsonFrame reports, kept until the document's readers come to the rows.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "vazedez/base/QNAnswerDeadline.h"
#include "vazedez/wire/QNColumnFrame.h"
#include "vazedez/wire/QNJsonCells.h"
#include "vazedez/wire/QNJsonValues.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace Orvane::Vazedez
{
// The places of the frames answers carry, as bits of a set; which one is read depends on the
// answer's kind, which may come after it.
enum QNJsonFramePlace : std::uint8_t
{
    kNoJsonFrame = 0,
    kJsonRootFrame = 1,        // the root's "frame" (a fetch answer)
    kJsonRootFirstFrame = 2,   // the root's "firstFrame" (a result set answer)
    kJsonResultFirstFrame = 4, // the "firstFrame" of the first of the root's "results"
};

// A fault of the rows: a failure, or a value of a kind its column does not take, which becomes
// one when the frame's offset is known.
using QNJsonRowsFault = std::variant<Support::ErrorException, QNWrongJsonValue>;

struct QNJsonStreamedRows
{
    // Where the rows that were read into the frame (started with the rules) came from; the
    // document holds an empty array in their place.
    QNJsonFramePlace place = kNoJsonFrame;
    // The first fault of the rows, in the order ReadJsonFrame finds them (a row of another width
    // before the faults of its values).
    std::optional<QNJsonRowsFault> fault;
};

// Parses the answer into the document ("RapidJSONParseError" as ParseJsonAnswer), streaming the
// rows of the first frame that comes at one of the places (a set of QNJsonFramePlace bits): the
// first member of that name of the root object (or of the first element of the root's first
// "results" array), when an object whose first "rows" member is an array; the rows the
// document's readers would find there. The rows of other frames stay in the document. With a
// deadline the parse ends at it ("QNAnswerReadTimedOut").
QNJsonStreamedRows ParseJsonAnswerStreamingRows(std::string_view answer, unsigned places,
                                                const std::vector<QNColumnRule>& rules,
                                                rapidjson::Document& document, QNColumnFrame& rows,
                                                QNAnswerDeadline* deadline = nullptr);

// The frame object the document's readers found at the place read after such a parse: its offset
// and end, then the rows' fault, when its rows were the ones streamed; else ReadJsonFrame's
// reading of it (out started anew).
void ReadStreamedJsonFrame(const QNJsonValue& frame, QNJsonFramePlace place,
                           const std::vector<QNColumnRule>& rules, const QNJsonStreamedRows& streamed,
                           QNColumnFrame& out);
} // namespace Orvane::Vazedez
