// The diagnostics of what the server answered: an error the server reported (its message, its
// SQLSTATE where it is a real one, its error code as the native code; code 1 means the server no
// longer knows the connection), and a printable, bounded rendering of answer bytes that could
// not be decoded, so that no undecoded byte reaches a message.
#pragma once

#include "support/exceptions/ErrorException.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
// The error code with which the server says that the connection is gone.
inline constexpr std::int64_t kConnectionLostErrorCode = 1;
// Undecoded answer text in a message is cut after this many characters.
inline constexpr std::size_t kMaxAnswerTextInMessage = 1024;

// "QNConnectionLost" (08S01) for error code 1, else "QNServerError" with the server's SQLSTATE
// unless it is none, "00000" or not five digits or capital letters (then HY000). The message
// is the parameter (cut at a character boundary after kMaxAnswerTextInMessage bytes); the error
// code, taken as 32 bits, is the native code.
Support::ErrorException MakeServerError(std::string_view message, std::string_view sqlState, std::int64_t errorCode);

// Printable ASCII stays, a backslash becomes "\\", any other byte "\xNN"; beyond
// kMaxAnswerTextInMessage characters the text ends with "... (N bytes)".
std::string DescribeAnswerBytes(std::string_view bytes);

// UTF-8 text cut at a character boundary after at most maxBytes bytes, "..." marking a cut.
std::string CapText(std::string_view text, std::size_t maxBytes);
} // namespace Orvane::Vazedez
