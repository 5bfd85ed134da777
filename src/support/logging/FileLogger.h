// The logger that writes one line per message to a rotating log file in the LogPath directory:
// "Dec 14 01:05:09.042 WARN  4242 Statement::SQLCloseCursor: message". Lines that cannot reach
// the file go to standard error, after one line that says why.
#pragma once

#include "support/logging/FileHandler.h"
#include "support/logging/LoggerBase.h"
#include "support/platform/Clock.h"

#include <memory>

namespace Orvane::Support
{
class FileLogger : public LoggerBase
{
public:
    // The file is LogPath + fileName, sized and counted by LogFileSize and LogFileCount; it is
    // opened at the first line.
    explicit FileLogger(const orvane_wstring& fileName);

    // The line's format: time, level, thread id, class::function and the caller's format.
    virtual void FormatLogLine(LogLevel level, const char* ns, const char* cls, const char* fn,
                               const char* format, std::string& line);

    // The same from given parts, for tests of the exact layout.
    static void FormatLogLine(const WallClockTime& time, LogLevel level, unsigned long threadId,
                              const char* cls, const char* fn, const char* format, std::string& line);

protected:
    void LogMessage(LogLevel level, const char* ns, const char* cls, const char* fn, const char* format,
                    va_list args) override;

private:
    // Before the first line that goes to standard error: one line naming the log folder and why
    // its file cannot be opened, once per folder in a process.
    void SayWhyTheLogGoesToStandardError();

    std::unique_ptr<FileHandler> m_fileHandler;
};
} // namespace Orvane::Support
