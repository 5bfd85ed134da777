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

constexpr LevelName LEVEL_NAMES[] = {
    {"Off", "0", LOG_LEVEL_OFF},         {"Fatal", "1", LOG_LEVEL_FATAL}, {"Error", "2", LOG_LEVEL_ERROR},
    {"Warning", "3", LOG_LEVEL_WARNING}, {"Info", "4", LOG_LEVEL_INFO},   {"Debug", "5", LOG_LEVEL_DEBUG},
    {"Trace", "6", LOG_LEVEL_TRACE},
};

constexpr const char* LEVEL_TEXTS[] = {"OFF  ", "FATAL", "ERROR", "WARN ", "INFO ", "DEBUG", "TRACE"};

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
    for (const LevelName& entry : LEVEL_NAMES)
    {
        if (EqualsIgnoreCase(rest, entry.name) || rest == entry.digit)
        {
            return entry.level;
        }
    }
    if (text.empty())
    {
        return LOG_LEVEL_OFF;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
    {
        return LOG_LEVEL_OFF;
    }
    if (value < 0)
    {
        return LOG_LEVEL_OFF;
    }
    return value > LOG_LEVEL_TRACE ? LOG_LEVEL_TRACE : static_cast<LogLevel>(value);
}

const char* LogLevelText(std::int32_t level)
{
    if (level < LOG_LEVEL_OFF || level > LOG_LEVEL_TRACE)
    {
        return "UNKWN";
    }
    return LEVEL_TEXTS[level];
}
} // namespace Orvane::Support
