/*
 * Sends each formatted logging call through one gate, Log, which checks level and namespace before
 * handing the message to the derived class's LogMessage. Exceptions are turned into text first and
 * then take the same path. Level, filter and locale come from the settings at construction, and
 * the setters replace them later.
 */
#include "support/logging/LoggerBase.h"

#include "support/exceptions/ErrorException.h"
#include "support/exceptions/IMessageSource.h"
#include "support/logging/RegisteredMessageSource.h"
#include "support/settings/OrvaneSettingReader.h"

#include <cstring>

namespace Orvane::Support
{
bool LogFilterPasses(LogLevel loggerLevel, const std::string& filter, LogLevel level, const char* ns)
{
    if (loggerLevel < level)
    {
        return false;
    }
    const char* name = ns != nullptr ? ns : "";
    // A case-sensitive prefix test: the filter "Orvane::D" accepts "Orvane::DSI" and
    // "Orvane::Data", and an empty filter accepts every namespace. A null namespace counts as
    // empty, so it passes only an empty filter.
    return std::strncmp(name, filter.c_str(), filter.size()) == 0;
}

std::string LogTextOfException(ErrorException& exception, const std::string& locale)
{
    // Held in a local so that the source stays alive while the message is read from it.
    const std::shared_ptr<DSI::IMessageSource> source = GetRegisteredMessageSource();
    const orvane_wstring text =
        source != nullptr ? exception.GetMessageText(source.get(), locale) : exception.ToString();
    return text.GetAsUTF8();
}

LoggerBase::LoggerBase()
    : m_level(LogLevelFromString(OrvaneSettingReader::GetLogLevel())),
      m_namespaceFilter(OrvaneSettingReader::GetLogNamespace()),
      m_locale(OrvaneSettingReader::GetDriverLocale())
{
}

bool LoggerBase::Passes(LogLevel level, const char* ns) const
{
    return LogFilterPasses(m_level, m_namespaceFilter, level, ns);
}

void LoggerBase::Log(LogLevel level, const char* ns, const char* cls, const char* fn, const char* format,
                     va_list args)
{
    if (Passes(level, ns))
    {
        LogMessage(level, ns, cls, fn, format, args);
    }
}

// A variadic function cannot pass on its "...", so each generated method opens its own va_list and
// closes it after Log returns; LogMessage can use the list only during the call.
#define ORVANE_LOGGER_BASE_OPERATION(name, level)                                                            \
    void LoggerBase::name(const char* ns, const char* cls, const char* fn, const char* format, ...)          \
    {                                                                                                        \
        va_list args;                                                                                        \
        va_start(args, format);                                                                              \
        Log(level, ns, cls, fn, format, args);                                                               \
        va_end(args);                                                                                        \
    }

ORVANE_LOGGER_BASE_OPERATION(LogFatal, kLogLevelFatal)
ORVANE_LOGGER_BASE_OPERATION(LogError, kLogLevelError)
ORVANE_LOGGER_BASE_OPERATION(LogWarning, kLogLevelWarning)
ORVANE_LOGGER_BASE_OPERATION(LogInfo, kLogLevelInfo)
ORVANE_LOGGER_BASE_OPERATION(LogDebug, kLogLevelDebug)
ORVANE_LOGGER_BASE_OPERATION(LogTrace, kLogLevelTrace)
#undef ORVANE_LOGGER_BASE_OPERATION

void LoggerBase::LogFunctionEntrance(const char* ns, const char* cls, const char* fn)
{
    LogTrace(ns, cls, fn, "+++++ enter +++++");
}

void LoggerBase::LogError(const char* ns, const char* cls, const char* fn, ErrorException& exception)
{
    // Tested here so that a filtered exception costs no text lookup; the LogError call below tests
    // again.
    if (Passes(kLogLevelError, ns))
    {
        const std::string text = LogTextOfException(exception, m_locale);
        // Going through "%s" keeps a percent sign in the text from being read as a format.
        LogError(ns, cls, fn, "%s", text.c_str());
    }
}
} // namespace Orvane::Support
