/*
 * Checks how log settings are parsed, how lines are laid out and filtered, how log files rotate,
 * and where lines go when a file or event sink cannot take them. The fixture tests first load
 * settings through StartReader and then create loggers, which write to the temporary folder, to
 * standard error or to a recording sink. The clock, the event sink and the event identity are set
 * through static functions, so a test that replaces one puts it back before it ends.
 */
#include "../../common/SettingsFixture.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/SupportException.h"
#include "support/logging/EtwLogger.h"
#include "support/logging/FileLogger.h"
#include "support/logging/LogCurrentException.h"
#include "support/logging/LogFileSettings.h"

#include <filesystem>
#include <stdexcept>

using namespace Orvane::Support;
using OrvaneTest::SettingsFixture;

namespace
{
// Gives mktime local calendar fields, so a logger that prints local time shows the same digits in
// whatever time zone the test runs.
WallClockTime FixedClock()
{
    // Dec 14 01:05:09.042 in local time.
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so 11 is December.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 14;
    local.tm_hour = 1;
    local.tm_min = 5;
    local.tm_sec = 9;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    return {std::mktime(&local), 42};
}

using LoggerTest = SettingsFixture;
} // namespace

TEST(LogSettings, LevelFromText)
{
    // The LOG_ prefix is optional and letter case is ignored. Small numbers are limited to the
    // valid range, so 9 becomes the trace level and -3 turns logging off, but 99999999999 counts
    // as unreadable and also turns it off.
    const std::pair<const char*, LogLevel> cases[] = {
        {"log_debug", kLogLevelDebug}, {"DEBUG", kLogLevelDebug},
        {"5", kLogLevelDebug},         {"LOG_", kLogLevelOff},
        {"9", kLogLevelTrace},         {"-3", kLogLevelOff},
        {"verbose", kLogLevelOff},     {"", kLogLevelOff},
        {"LOG_4", kLogLevelInfo},      {"warning", kLogLevelWarning},
        {"99999999999", kLogLevelOff},
    };
    for (const auto& [text, level] : cases)
    {
        EXPECT_EQ(LogLevelFromString(text), level) << text;
    }
    EXPECT_STREQ(LogLevelText(kLogLevelWarning), "WARN ");
    // A number without a level still gives five characters, the same width as "WARN ", so the
    // columns of a log line stay aligned.
    EXPECT_STREQ(LogLevelText(7), "UNKWN");
}

TEST(LogSettings, FileSizeAndCount)
{
    // Units are powers of 1024 and may have a fraction: 1.5K is 1.5 * 1024 = 1536. Unreadable or
    // negative text gives the default of 20 * 1024 * 1024 = 20971520, while 0 is kept as 0. 5G
    // does not fit in 32 bits and is limited to 4294967295.
    const std::pair<const char*, std::uint32_t> sizes[] = {
        {"", 20971520u},  {"10", 10u},         {"10M", 10485760u}, {"10 mb", 10485760u},
        {"1.5K", 1536u},  {"0", 0u},           {"-1", 20971520u},  {"abc", 20971520u},
        {"K", 20971520u}, {"5G", 4294967295u}, {"2kB \t", 2048u},
    };
    for (const auto& [text, size] : sizes)
    {
        EXPECT_EQ(ParseLogFileSize(text), size) << text;
    }
    // Unlike the size, a count of 0 falls back to the default of 50, and too large a count is cut
    // to the maximum.
    const std::pair<const char*, std::uint32_t> counts[] = {
        {"", 50u}, {"0", 50u}, {"x", 50u}, {"3", 3u}, {"4000000000", kMaximumLogFileCount},
    };
    for (const auto& [text, count] : counts)
    {
        EXPECT_EQ(ParseLogFileCount(text), count) << text;
    }
}

TEST(FileLoggerFormat, LineLayout)
{
    std::string line;
    // The message is copied as it stands, so %d stays in the line; expanding the arguments is not
    // part of this step. The two spaces after WARN are the level's padding and the separator.
    FileLogger::FormatLogLine(FixedClock(), kLogLevelWarning, 4242, "Statement", "SQLCloseCursor", "%d rows",
                              line);
    EXPECT_EQ(line, "Dec 14 01:05:09.042 WARN  4242 Statement::SQLCloseCursor: %d rows");
}

TEST(FileHandlerNames, RotationNamesAndZeroCount)
{
    // The first name is the live file and the others are numbered from 1. The number goes before
    // the .log ending, but after the whole name for "ab" and "a.b".
    FileHandler handler(orvane_wstring("/logs/driver.log"), 0, 3);
    const auto& names = handler.GetRotationNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1].GetAsUTF8(), "/logs/driver.1.log");
    EXPECT_EQ(names[2].GetAsUTF8(), "/logs/driver.2.log");
    EXPECT_EQ(FileHandler(orvane_wstring("/x/ab"), 0, 2).GetRotationNames()[1].GetAsUTF8(), "/x/ab.1");
    EXPECT_EQ(FileHandler(orvane_wstring("/x/a.b"), 0, 2).GetRotationNames()[1].GetAsUTF8(), "/x/a.b.1");
    EXPECT_EQ(FileHandler(orvane_wstring("/x/l"), 0, 100000).GetRotationNames().size(), kMaximumLogFileCount);
    // A count of zero would leave no file to write to, so the constructor refuses it.
    EXPECT_THROW(FileHandler handler0(orvane_wstring("/x/l"), 0, 0), InvalidArgumentException);
}

TEST_F(LoggerTest, FileLoggerWritesFilteredLinesWithCrLf)
{
    SetWallClockForTests(&FixedClock);
    // The namespace setting works as a prefix: Orvane::ODBC::Inner passes and Orvane::DSI does
    // not. The level WARNING lets warnings and errors through and drops information lines.
    StartReader("[Driver]\nLogLevel=WARNING\nLogNamespace=Orvane::ODBC\nLogPath=" + m_directory.File("logs") +
                "\n");
    {
        // The inner scope destroys the logger before the file is read back.
        FileLogger logger(orvane_wstring("driver.log"));
        EXPECT_FALSE(
            std::filesystem::exists(m_directory.File("logs/driver.log"))); // opened at the first line
        logger.LogWarning("Orvane::ODBC", "Statement", "SQLCloseCursor", "closed %d", 3);
        logger.LogWarning("Orvane::DSI", "Statement", "SQLCloseCursor", "filtered by namespace");
        logger.LogInfo("Orvane::ODBC", "Statement", "SQLCloseCursor", "filtered by level");
        // Only the message is a format string: "100%% sure" becomes "100% sure", while the %s in
        // the class name must come out untouched.
        logger.LogError("Orvane::ODBC::Inner", "C%s", "F", "100%% sure");
        SupportException exception{SupportError(SI_ERR_INVALID_ARG)};
        logger.LogError("Orvane::ODBC", "C", "F", exception);
    }
    // Puts the real clock back, so that later tests are not stuck at the fixed time.
    SetWallClockForTests(nullptr);
    const std::string log = m_directory.Read("logs/driver.log");
    const std::string stamp = "Dec 14 01:05:09.042 ";
    EXPECT_EQ(log.find("filtered"), std::string::npos);
    // Position 0 shows that nothing is written ahead of the first log line.
    EXPECT_EQ(log.find(stamp + "WARN  "), 0u);
    EXPECT_NE(log.find(" Statement::SQLCloseCursor: closed 3\r\n"), std::string::npos);
    EXPECT_NE(log.find("ERROR "), std::string::npos);
    EXPECT_NE(log.find(" C%s::F: 100% sure\r\n"), std::string::npos);
    EXPECT_NE(log.find("Unformatted ErrorException: {MessageKey=\"InvalidArgument\""), std::string::npos);
}

TEST_F(LoggerTest, FileLoggerRotatesAtTheSizeAndKeepsTheCount)
{
    StartReader("[Driver]\nLogLevel=6\nLogFileSize=1K\nLogFileCount=3\nLogPath=" +
                m_directory.Path().string() + "\n");
    FileLogger logger(orvane_wstring("driver.log"));
    const std::string payload(200, 'x');
    // Each line holds over 200 characters, so 31 lines make more than 6000 bytes. That is more
    // than three files of about 1K can keep, so the oldest lines have to be dropped.
    for (int i = 0; i < 31; ++i)
    {
        logger.LogInfo("N", "C", "F", "%02d %s", i, payload.c_str());
    }
    for (const char* name : {"driver.log", "driver.1.log", "driver.2.log"})
    {
        EXPECT_TRUE(std::filesystem::exists(m_directory.File(name))) << name;
        // A file may pass 1024 bytes by the line that reaches the limit; 300 covers one line of
        // 203 characters with its prefix and line end.
        EXPECT_LT(std::filesystem::file_size(m_directory.File(name)), 1024u + 300u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(m_directory.File("driver.3.log")));
    // Each rotated file reached the size with its last line.
    EXPECT_GE(std::filesystem::file_size(m_directory.File("driver.1.log")), 1024u);
    // The last line, number 30, must be in the live file and not in a rotated one.
    EXPECT_NE(m_directory.Read("driver.log").find("30 x"), std::string::npos);
}

TEST_F(LoggerTest, AnUnwritablePathSendsLinesToStandardErrorAfterOneLineThatSaysWhy)
{
    // The file in the path gives "Not a directory" for the first case; the second fails because
    // the parent folder is missing too.
    m_directory.Write("blocker", "a file, not a directory");
    // A folder under a file, and one whose parent folder does not exist either.
    const std::pair<std::string, const char*> cases[] = {
        {m_directory.File("blocker/sub"), "Not a directory"},
        {m_directory.File("missing/deeper"), "No such file or directory"},
    };
    for (const auto& [folder, reason] : cases)
    {
        StartReader("[Driver]\nLogLevel=6\nLogPath=" + folder + "\n");
        FileLogger logger(orvane_wstring("driver.log"));
        // Both loggers use the same folder, so the reason must appear once for the two together,
        // not once for each logger. The next case uses another folder and must give its own
        // reason.
        FileLogger connectionLogger(orvane_wstring("connection_1.log"));
        testing::internal::CaptureStderr();
        logger.LogFatal("N", "C", "F", "lost %s", "line");
        logger.LogFatal("N", "C", "F", "again");
        connectionLogger.LogInfo("N", "C", "F", "a connection's line");
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string firstLine = err.substr(0, err.find('\n'));
        EXPECT_NE(firstLine.find("FileLogger::LogMessage: "), std::string::npos) << err;
        EXPECT_NE(firstLine.find("The log goes to standard error: the log folder " + folder +
                                 "/ cannot be written (" + reason + ")."),
                  std::string::npos)
            << err;
        // The search starts after the first line, so it finds only a repeated explanation.
        EXPECT_EQ(err.find("log folder", firstLine.size()), std::string::npos) << "said once: " << err;
        EXPECT_NE(err.find("FATAL"), std::string::npos);
        EXPECT_NE(err.find("C::F: lost line\n"), std::string::npos);
        EXPECT_NE(err.find("C::F: again\n"), std::string::npos);
        EXPECT_NE(err.find("C::F: a connection's line\n"), std::string::npos);
    }
}

TEST_F(LoggerTest, AFolderThatAppearsLaterTakesTheLinesFromThen)
{
    const std::string folder = m_directory.File("later/logs");
    StartReader("[Driver]\nLogLevel=6\nLogPath=" + folder + "\n");
    FileLogger logger(orvane_wstring("driver.log"));
    testing::internal::CaptureStderr();
    logger.LogInfo("N", "C", "F", "before");
    // Made between two lines of the same logger, which shows that a failed open is tried again at
    // a later line instead of being final.
    std::filesystem::create_directories(folder);
    logger.LogInfo("N", "C", "F", "after");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("C::F: before\n"), std::string::npos) << err;
    // Once the file can be opened, a line goes there only and no longer to standard error.
    EXPECT_EQ(err.find("after"), std::string::npos) << err;
    EXPECT_NE(m_directory.Read("later/logs/driver.log").find("C::F: after\r\n"), std::string::npos);
}

namespace
{
// Keeps what the event logger passes to its sink. The test holds it in a shared_ptr of its own, so
// the records can still be read after the loggers and the sink setting are gone.
class RecordingSink : public IEventSink
{
public:
    void Register(const std::string& identity) override
    {
        ++registrations;
        identities.push_back(identity);
    }
    void Unregister() override { ++unregistrations; }
    // Ignores the level and answers with the enabled field, so a test can switch the sink off
    // halfway.
    bool IsEnabled(std::uint8_t) override { return enabled; }
    bool WriteEvent(const EventDescriptor& descriptor, const std::u16string& payload) override
    {
        levels.push_back(descriptor.level);
        // Turned from UTF-16 into UTF-8, so the checks can search it with plain string literals.
        payloads.push_back(orvane_wstring(payload).GetAsUTF8());
        return true;
    }
    int registrations = 0;
    int unregistrations = 0;
    std::vector<std::string> identities;
    bool enabled = true;
    std::vector<int> levels;
    std::vector<std::string> payloads;
};
} // namespace

TEST_F(LoggerTest, EventLoggerWritesEventsWithTheActivityPrefix)
{
    StartReader("[Driver]\nLogLevel=4\n");
    auto sink = std::make_shared<RecordingSink>();
    // Set before the first logger exists, because registration happens when a logger is created
    // while no other one lives.
    EtwLogger::SetEventSink(sink);
    {
        EtwLogger first;
        {
            EtwLogger second; // shares the registration
        }
        EXPECT_EQ(sink->registrations, 1);
        EXPECT_EQ(sink->unregistrations, 0);
        first.LogWarning("N", "Conn", "Connect", "port %d", 8765);
        // Level 4 is the information level, so this debug line reaches neither the sink nor
        // standard error.
        first.LogDebug("N", "Conn", "Connect", "filtered");
        first.SetActivityId("abc");
        first.LogFatal("N", "Conn", "Connect", "gone");
        // With the sink disabled the next line goes to standard error instead, still with the
        // activity prefix.
        sink->enabled = false;
        testing::internal::CaptureStderr();
        first.LogError("N", "Conn", "Connect", "to stderr");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("abc:"), 0u);
        EXPECT_NE(err.find(" Conn::Connect to stderr\n"), std::string::npos);
    }
    EXPECT_EQ(sink->unregistrations, 1);
    {
        // The previous loggers are gone, so this one registers anew instead of sharing.
        EtwLogger again;
    }
    // The identity is handed over at registration, so it is changed while no logger lives and
    // takes effect with the next one.
    EtwLogger::SetEventIdentity("OrvaneQuillonDriver");
    {
        EtwLogger named;
    }
    EtwLogger::SetEventIdentity("");
    // One registration each for the pair first and second, for again and for named.
    EXPECT_EQ(sink->registrations, 3);
    EXPECT_EQ(sink->identities, (std::vector<std::string>{"", "", "OrvaneQuillonDriver"}));
    EtwLogger::SetEventSink(nullptr);
    // Only the warning and the fatal line arrived: the debug line was filtered and the error went
    // to standard error. The warning came before SetActivityId and so has the all-zero identifier.
    ASSERT_EQ(sink->payloads.size(), 2u);
    EXPECT_EQ(sink->payloads[0].find("00000000-0000-0000-0000-000000000000:"), 0u);
    EXPECT_NE(sink->payloads[0].find(" Conn::Connect port 8765"), std::string::npos);
    EXPECT_EQ(sink->payloads[1].find("abc:"), 0u);
    EXPECT_EQ(sink->levels, (std::vector<int>{3, 1}));
}

namespace
{
// Expands each message that passes the base class's level check and stores the text, leaving out
// the level and the names.
class CountingLogger : public LoggerBase
{
public:
    std::vector<std::string> lines;

protected:
    void LogMessage(LogLevel, const char*, const char*, const char*, const char* format,
                    va_list args) override
    {
        // vsnprintf cuts a longer message at 511 characters and ends it with a null.
        char buffer[512];
        std::vsnprintf(buffer, sizeof buffer, format, args);
        lines.emplace_back(buffer);
    }
};
} // namespace

TEST(LogCurrentException, LogsErrorsAndOtherExceptionsAboveFatalOnly)
{
    OrvaneSettingReader::Uninitialize();
    CountingLogger logger;
    // At the fatal level errors are not logged, so the first exception must leave no line.
    logger.SetLogLevel(kLogLevelFatal);
    try
    {
        throw std::runtime_error("quiet");
    }
    catch (...)
    {
        // The exception is not passed as an argument, so the call has to stand inside the catch
        // block, where it is still the current one.
        LogCurrentException(&logger, "N", "C", "F");
    }
    EXPECT_TRUE(logger.lines.empty());
    logger.SetLogLevel(kLogLevelError);
    try
    {
        throw std::runtime_error("standard failure");
    }
    catch (...)
    {
        LogCurrentException(&logger, "N", "C", "F");
    }
    try
    {
        throw SupportException(SupportError(SI_ERR_INVALID_OPR));
    }
    catch (...)
    {
        LogCurrentException(&logger, "N", "C", "F");
    }
    // One line for each exception thrown at the error level: the standard one gives its what()
    // text, the library's own one a text with its message key.
    ASSERT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[0], "standard failure");
    EXPECT_NE(logger.lines[1].find("\"InvalidOperation\""), std::string::npos);
}
