/*
 * Writes log messages to a rotating file and falls back to standard error. LogMessage builds a
 * format string holding the line's head and the caller's format, and hands it with the arguments
 * to the FileHandler. If the file is not usable or the write throws, the same string and arguments
 * are printed to standard error. Before that, the reason is given once per folder and process,
 * provided that the handler has an open failure to report.
 */
#include "support/logging/FileLogger.h"

#include "support/exceptions/ErrorException.h"
#include "support/files/FileSystemUtils.h"
#include "support/files/SystemErrorText.h"
#include "support/logging/LogFileSettings.h"
#include "support/platform/ProcessInfo.h"
#include "support/settings/OrvaneSettingReader.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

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

// True the first time a process asks about the folder: its loggers say why their lines go to
// standard error once, not once each.
bool FirstFallbackOf(const std::string& folder)
{
    static std::mutex lock;
    static std::set<std::string> folders;
    const std::lock_guard<std::mutex> guard(lock);
    // The insertion both tests and records the folder, so of several threads arriving together
    // only one gets true.
    return folders.insert(folder).second;
}
} // namespace

// The settings are read here only, so later changes do not reach this logger. Path and file name
// are joined without a separator being added.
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

// Appends to the line without clearing it. The result is still a format string, such as "Jan 05
// 14:03:09.007", the level's text, the thread number and "Cls::Run: read %d rows"; the conversions
// in the caller's format stay open for its arguments.
void FileLogger::FormatLogLine(const WallClockTime& time, LogLevel level, unsigned long threadId,
                               const char* cls, const char* fn, const char* format, std::string& line)
{
    const std::tm local = ToLocalTime(time.seconds);
    char stamp[64];
    // strftime returns 0 when the text does not fit; the buffer's contents are then unspecified,
    // and appending by length adds none of them.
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
        // Formatting uses up an argument list, so the file gets a copy and args stays fresh for
        // the fallback below.
        va_copy(writeArgs, args);
        bool written = false;
        try
        {
            // The handler's lock is free between IsUsable and Write, so another thread's rotation
            // can lose the file in between; Write then throws and the line still comes out below.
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
    SayWhyTheLogGoesToStandardError();
    std::vfprintf(stderr, line.c_str(), args);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

void FileLogger::SayWhyTheLogGoesToStandardError()
{
    const std::unique_ptr<ErrorException> failure = m_fileHandler->GetOpenFailure();
    // This test comes before FirstFallbackOf, so a fallback without an open failure does not use
    // up the folder's one notice.
    if (failure == nullptr)
    {
        return;
    }
    const orvane_wstring& path = m_fileHandler->GetRotationNames()[0];
    orvane_wstring folder;
    orvane_wstring fileName;
    FileSystemUtils::SplitPath(path, folder, fileName);
    // An empty folder means the current directory, and access() needs a path that names it.
    const std::string folderText = folder.IsEmpty() ? std::string("./") : folder.GetAsUTF8();
    if (!FirstFallbackOf(folderText))
    {
        return;
    }
    // The open's own failure is a message of the driver's, whose texts may not be loaded yet (the
    // driver logs before it is registered): the system's words on the folder, then on the file,
    // say it without them.
    std::string what;
    std::string why;
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(folderText.c_str(), W_OK | X_OK) != 0)
    {
        // The error text is fetched before the other string is built, since errno may change with
        // any later call.
        why = GetLastErrorMessage().GetAsUTF8();
        what = "the log folder " + folderText;
    }
    else if (::access(path.GetAsUTF8().c_str(), W_OK) != 0 && errno != ENOENT)
    {
        why = GetLastErrorMessage().GetAsUTF8();
        what = "the log file " + path.GetAsUTF8();
    }
    else
    {
        why = LogTextOfException(*failure, GetLocale());
        what = "the log file " + path.GetAsUTF8();
    }
    std::string line;
    FormatLogLine(kLogLevelWarning, "Orvane::Support", "FileLogger", "LogMessage",
                  "The log goes to standard error: %s cannot be written (%s).", line);
    // The two %s were left open by FormatLogLine. Path and reason go in as arguments, so a '%' in
    // a folder name is printed as it is. Printing directly also keeps this notice from passing
    // through LogMessage again.
    std::fprintf(stderr, line.c_str(), what.c_str(), why.c_str());
    std::fputs("\n", stderr);
}
} // namespace Orvane::Support
