#include "support/logging/FileLogger.h"

#include "support/exceptions/ErrorException.h"
#include "support/logging/LogFileSettings.h"
#include "support/platform/ProcessInfo.h"
#include "support/settings/OrvaneSettingReader.h"

#include <cstdio>
#include <string>

namespace Orvane::Support
{
namespace
{
// Class and function names become part of a format string: a '%' in them stays literal.
void AppendLiteral(std::string& line, const char* text)
{
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p)
    {
        line.push_back(*p);
        if (*p == '%')
        {
            line.push_back('%');
        }
    }
}
} // namespace

FileLogger::FileLogger(const orvane_wstring& fileName)
    : m_fileHandler(
          std::make_unique<FileHandler>(orvane_wstring(OrvaneSettingReader::GetLogPath()) + fileName,
                                        ParseLogFileSize(OrvaneSettingReader::GetLogFileSize()),
                                        ParseLogFileCount(OrvaneSettingReader::GetLogFileCount())))
{
}

void FileLogger::FormatLogLine(LogLevel level, const char*, const char* cls, const char* fn,
                               const char* format, std::string& line)
{
    FormatLogLine(ReadWallClock(), level, GetCurrentThreadNumber(), cls, fn, format, line);
}

void FileLogger::FormatLogLine(const WallClockTime& time, LogLevel level, unsigned long threadId,
                               const char* cls, const char* fn, const char* format, std::string& line)
{
    const std::tm local = ToLocalTime(time.seconds);
    char stamp[64];
    const std::size_t stampLength = std::strftime(stamp, sizeof stamp, "%b %d %H:%M:%S", &local);
    char tail[32];
    std::snprintf(tail, sizeof tail, ".%03d %s %lu ", static_cast<int>(time.milliseconds % 1000),
                  LogLevelText(level), threadId);
    line.append(stamp, stampLength);
    AppendLiteral(line, tail);
    AppendLiteral(line, cls);
    line += "::";
    AppendLiteral(line, fn);
    line += ": ";
    line += format != nullptr ? format : "";
}

void FileLogger::LogMessage(LogLevel level, const char* ns, const char* cls, const char* fn,
                            const char* format, va_list args)
{
    std::string line;
    line.reserve(256);
    FormatLogLine(level, ns, cls, fn, format, line);
    if (m_fileHandler->IsUsable())
    {
        va_list writeArgs;
        va_copy(writeArgs, args);
        bool written = false;
        try
        {
            m_fileHandler->Write(line.c_str(), writeArgs);
            written = true;
        }
        catch (...)
        {
            // The line goes to standard error instead.
        }
        va_end(writeArgs);
        if (written)
        {
            return;
        }
    }
    std::vfprintf(stderr, line.c_str(), args);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}
} // namespace Orvane::Support
