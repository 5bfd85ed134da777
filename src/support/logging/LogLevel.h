// Log levels: a message of level L is written when the logger's level is at least L.
#pragma once

#include <cstdint>
#include <string_view>

namespace Orvane::Support
{
enum LogLevel : std::int32_t
{
    LOG_LEVEL_OFF = 0,
    LOG_LEVEL_FATAL = 1,
    LOG_LEVEL_ERROR = 2,
    LOG_LEVEL_WARNING = 3,
    LOG_LEVEL_INFO = 4,
    LOG_LEVEL_DEBUG = 5,
    LOG_LEVEL_TRACE = 6,
};

// "Off".."Trace" or "0".."6" (case-insensitive, an optional "LOG_" prefix); else the text as a
// number clamped to 0..6; anything unreadable is LOG_LEVEL_OFF.
LogLevel LogLevelFromString(std::string_view text);

// The five-character level text of a log line ("WARN ", "UNKWN" outside 0..6).
const char* LogLevelText(std::int32_t level);
} // namespace Orvane::Support
