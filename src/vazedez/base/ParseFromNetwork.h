#pragma once

// Parsing of protobuf answers received from the server: bounded in size and nesting, strict
// about malformed input, and free of fields the schema does not define, so that a message
// received and sent again (a prepared Signature) carries only schema fields.

#include <cstddef>
#include <cstdint>
#include <google/protobuf/message_lite.h>
#include <string_view>

namespace Orvane::Vazedez::Protobuf
{

// Answers beyond this size are refused without being read.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{64} * 1024 * 1024;

// An answer that carries rows the driver asked for (execute, fetch) may exceed kMaxAnswerBytes
// up to this size when its frame holds no more than kMaxRowsOfLargeFrame rows: a row of a few
// long values may be that large, no row of an honest server is larger.
inline constexpr std::size_t kMaxRowsAnswerBytes = std::size_t{1024} * 1024 * 1024;
inline constexpr std::uint64_t kMaxRowsOfLargeFrame = 8;

// Sub-messages nested deeper than this make the parse fail.
inline constexpr int kMaxNestingDepth = 100;

// Replaces message by the parse of bytes. Returns false, leaving message cleared, when bytes
// are larger than kMaxAnswerBytes, nest too deep, are truncated or otherwise malformed, hold a
// string field that is not UTF-8, or do not end exactly where the message ends.
bool ParseFromNetwork(std::string_view bytes, google::protobuf::MessageLite& message);

// Removes the unknown fields of message and of every sub-message it holds (of a message whose
// type is not of the wire schema, its own only).
void DropUnknownFields(google::protobuf::MessageLite& message);

} // namespace Orvane::Vazedez::Protobuf
