// Protobuf frames into column frames, two ways that give the same cells: from the runtime's
// messages (the first frame of a catalog answer, frames built in memory), and straight from the
// bytes of a fetch or execute answer, with no message in between. A cell takes its scalar_value
// when it has one and its first legacy value otherwise; the decode reads the legacy values only as
// far as checking them takes, as the runtime's parse checks them.
#pragma once

#include "vazedez/base/QNAnswerDeadline.h"
#include "vazedez/wire/QNColumnFrame.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Orvane::Vazedez
{
namespace Protobuf
{
class Frame;
}

void FillColumnFrame(const Protobuf::Frame& frame, const std::vector<QNColumnRule>& rules,
                     QNColumnFrame& out);

// What a fetch answer says beside its frame.
struct QNFetchAnswerFacts
{
    bool hasFrame = false;
    bool missingStatement = false;
    // Refused for its size: beyond the bound of every answer, or beyond the common bound with a
    // frame of more rows than such an answer may hold.
    bool tooLarge = false;
};

// Decodes the bytes of a FetchResponse as the bounded parse reads a message (every field checked
// as the schema types it, strings UTF-8, unknown fields skipped, nesting bounded, the input taken
// whole; a field sent twice: the last value, or the two messages merged). False for bytes the
// parse refuses, leaving no frame. Bytes beyond Protobuf::kMaxAnswerBytes are taken up to
// Protobuf::kMaxRowsAnswerBytes when the frame holds at most Protobuf::kMaxRowsOfLargeFrame rows. With a deadline the
// decode ends at it ("QNAnswerReadTimedOut").
bool DecodeFetchResponse(std::string_view bytes, const std::vector<QNColumnRule>& rules, QNColumnFrame& out,
                         QNFetchAnswerFacts& facts, QNAnswerDeadline* deadline = nullptr);

// What an execute answer says of its first result beside that result's first frame.
struct QNExecuteAnswerFacts
{
    bool missingStatement = false;
    bool hasResult = false;
    bool hasFirstFrame = false;
    std::uint64_t updateCount = 0;
    bool tooLarge = false; // as QNFetchAnswerFacts::tooLarge
};

// Decodes the bytes of an ExecuteResponse as the bounded parse reads it: the first result's first
// frame straight into out, as a fetch answer's, and everything else through the runtime's parse
// (the answer copied without that frame, so that its rows never become messages). False for
// bytes the parse refuses, leaving no frame; the bounds of its size and a deadline are those of a
// fetch answer.
bool DecodeExecuteResponse(std::string_view bytes, const std::vector<QNColumnRule>& rules, QNColumnFrame& out,
                           QNExecuteAnswerFacts& facts, QNAnswerDeadline* deadline = nullptr);
} // namespace Orvane::Vazedez
