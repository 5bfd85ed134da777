/*
 * Maps setting texts to levels and levels to fixed-width texts, each through a table. Reading
 * tries names and single digits first, then a whole number, and falls back to off, so a mistyped
 * setting silences the log instead of failing.
 */
#include "support/logging/LogLevel.h"

#include <charconv>
#include <strings.h>

namespace Orvane::Support
{
namespace
{
struct LevelName
{
    const char* name;
    const char* digit;
    LogLevel level;
};

constexpr LevelName kLevelNames[] = {
    {"Off", "0", kLogLevelOff},         {"Fatal", "1", kLogLevelFatal}, {"Error", "2", kLogLevelError},
    {"Warning", "3", kLogLevelWarning}, {"Info", "4", kLogLevelInfo},   {"Debug", "5", kLogLevelDebug},
    {"Trace", "6", kLogLevelTrace},
};

// Indexed by the level's value, so the order must follow the enum; the padding keeps the columns
// of a log aligned.
constexpr const char* kLevelTexts[] = {"OFF  ", "FATAL", "ERROR", "WARN ", "INFO ", "DEBUG", "TRACE"};

bool EqualsIgnoreCase(std::string_view text, const char* word)
{
    const std::string_view other(word);
    return text.size() == other.size() && ::strncasecmp(text.data(), other.data(), text.size()) == 0;
}
} // namespace

LogLevel LogLevelFromString(std::string_view text)
{
    std::string_view rest = text;
    if (text.size() > 4 && ::strncasecmp(text.data(), "LOG_", 4) == 0)
    {
        rest = text.substr(4);
    }
    for (const LevelName& entry : kLevelNames)
    {
        if (EqualsIgnoreCase(rest, entry.name) || rest == entry.digit)
        {
            return entry.level;
        }
    }
    if (text.empty())
    {
        return kLogLevelOff;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
    {
        return kLogLevelOff;
    }
    if (value < 0)
    {
        return kLogLevelOff;
    }
    // "9" becomes 6 here, while "-1" has already given off.
    return value > kLogLevelTrace ? kLogLevelTrace : static_cast<LogLevel>(value);
}

const char* LogLevelText(std::int32_t level)
{
    // The parameter is a plain integer, so a value outside the enum must be stopped before it
    // indexes the table.
    if (level < kLogLevelOff || level > kLogLevelTrace)
    {
        return "UNKWN";
    }
    return kLevelTexts[level];
}
} // namespace Orvane::Support
