// Log levels: a message of level L is written when the logger's level is at least L.
#pragma once

#include <cstdint>
#include <string_view>

namespace Orvane::Support
{
enum LogLevel : std::int32_t
{
    kLogLevelOff = 0,
    kLogLevelFatal = 1,
    kLogLevelError = 2,
    kLogLevelWarning = 3,
    kLogLevelInfo = 4,
    kLogLevelDebug = 5,
    kLogLevelTrace = 6,
};

// "Off".."Trace" or "0".."6" (case-insensitive, an optional "LOG_" prefix); else the text as a
// number clamped to 0..6; anything unreadable is kLogLevelOff.
LogLevel LogLevelFromString(std::string_view text);

// The five-character level text of a log line ("WARN ", "UNKWN" outside 0..6).
const char* LogLevelText(std::int32_t level);
} // namespace Orvane::Support
