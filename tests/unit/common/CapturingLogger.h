// A logger for tests: keeps every line it is given at or below its level, from any thread.
#pragma once

#include "support/logging/ILogger.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace OrvaneTest
{
class CapturingLogger : public Orvane::Support::ILogger
{
public:
    explicit CapturingLogger(Orvane::Support::LogLevel level = Orvane::Support::kLogLevelTrace) : m_level(level) {}

    const std::string& GetLocale() const override { return m_locale; }
    Orvane::Support::LogLevel GetLogLevel() const override { return m_level; }
    void LogDebug(const char*, const char*, const char*, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Keep(Orvane::Support::kLogLevelDebug, format, args);
        va_end(args);
    }
    void LogError(const char*, const char*, const char*, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Keep(Orvane::Support::kLogLevelError, format, args);
        va_end(args);
    }
    void LogError(const char*, const char*, const char*, Orvane::Support::ErrorException&) override {}
    void LogFatal(const char*, const char*, const char*, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Keep(Orvane::Support::kLogLevelFatal, format, args);
        va_end(args);
    }
    void LogFunctionEntrance(const char*, const char*, const char* fn) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entrances.emplace_back(fn);
    }
    void LogInfo(const char*, const char*, const char*, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Keep(Orvane::Support::kLogLevelInfo, format, args);
        va_end(args);
    }
    void LogTrace(const char*, const char*, const char*, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Keep(Orvane::Support::kLogLevelTrace, format, args);
        va_end(args);
    }
    void LogWarning(const char*, const char*, const char*, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Keep(Orvane::Support::kLogLevelWarning, format, args);
        va_end(args);
    }
    void SetLocale(const std::string& locale) override { m_locale = locale; }
    void SetLogLevel(Orvane::Support::LogLevel level) override { m_level = level; }

    struct Line
    {
        Orvane::Support::LogLevel level;
        std::string text;
    };

    std::vector<Line> Lines() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    std::vector<std::string> Texts(Orvane::Support::LogLevel level) const
    {
        std::vector<std::string> texts;
        for (const Line& line : Lines())
        {
            if (line.level == level)
            {
                texts.push_back(line.text);
            }
        }
        return texts;
    }
    // Every line's text, one after the other.
    std::string AllText() const
    {
        std::string all;
        for (const Line& line : Lines())
        {
            all += line.text;
            all += '\n';
        }
        return all;
    }

private:
    void Keep(Orvane::Support::LogLevel level, const char* format, va_list args)
    {
        va_list copy;
        va_copy(copy, args);
        const int length = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back({level, std::move(text)});
    }

    Orvane::Support::LogLevel m_level;
    std::string m_locale = "en-US";
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    std::vector<std::string> m_entrances;
};
} // namespace OrvaneTest
