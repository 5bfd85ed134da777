// The driver-level helpers over the registered driver and the settings: the log-file prefix, the
// logger factory and the text of an exception.
#include "../common/SettingsFixture.h"
#include "../dsi/TestDriver.h"
#include "driver_support/GetExceptionMessage.h"
#include "driver_support/LoggerFactory.h"
#include "support/exceptions/ProductException.h"
#include "support/logging/EtwLogger.h"
#include "support/logging/FileLogger.h"
#include "support/platform/ProcessInfo.h"

#include <filesystem>

using namespace Orvane;
using OrvaneTest::SettingsFixture;

namespace
{
using DriverSupportTest = SettingsFixture;

// Builds the expected log-file prefix from the current user and process, and checks the helpers
// that depend on settings or on the registered driver. The settings tests start the reader anew
// with the text of each case and then ask the library. The exception test registers a driver
// halfway through, so the same exception is asked for its text without a driver and then with one.
std::string ExpectedPrefix()
{
    return Support::GetCurrentUserName().GetAsUTF8() + "_" +
           Support::GetCurrentProcessIdString().GetAsUTF8() + "_";
}

// Unregisters the driver when the test ends, however it ends.
struct Registration
{
    // Keeps the bare pointer only in the library's registration, so the driver must outlive this
    // object.
    explicit Registration(DSI::IDriver* driver) { DSI::RegisterDriver(driver); }
    ~Registration() { DSI::RegisterDriver(nullptr); }
    // A copy would unregister the driver when it went, while the first object still stood for the
    // registration.
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
};
} // namespace

TEST_F(DriverSupportTest, LogFilePrefixFollowsUseLogPrefix)
{
    // "1" and "true" in either case switch the prefix on; any other value here, "yes" included,
    // gives an empty prefix.
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"true", true}, {"TRUE", true}, {"yes", false}, {"0", false}, {"", false},
    };
    for (const auto& [value, prefixed] : cases)
    {
        StartReader(std::string("[Driver]\nUseLogPrefix=") + value + "\n");
        EXPECT_EQ(DSI::DSIDriver::GetLogFilePrefix().GetAsUTF8(), prefixed ? ExpectedPrefix() : "") << value;
    }
}

TEST_F(DriverSupportTest, CreateLoggerWritesAPrefixedFileUnlessEventTracingIsAskedFor)
{
    const std::string logs = m_directory.File("logs");
    StartReader("[Driver]\nLogLevel=ERROR\nUseLogPrefix=1\nLogType=ETW\nLogPath=" + logs + "\n");
    {
        // ETW without a provider identifier is still a file log.
        const std::unique_ptr<Support::ILogger> logger =
            DriverSupport::CreateLogger(Support::orvane_wstring("conn.log"));
        // The cast gives null for any other kind of logger, so this proves that a file logger was
        // made although the settings say ETW.
        ASSERT_NE(dynamic_cast<Support::FileLogger*>(logger.get()), nullptr);
        logger->LogError("Orvane::Test", "Test", "Run", "line %d", 1);
    }
    // For a user "ann" and process 42 the file is "ann_42_conn.log": the prefix goes before the
    // file name, not before the folder.
    EXPECT_TRUE(std::filesystem::exists(logs + "/" + ExpectedPrefix() + "conn.log"));

    // Static, because the library is handed its address and not the value.
    static const SQLGUID provider{};
    DriverSupport::SetEtwProviderGuid(&provider);
    // With a provider set, the type must match "ETW" in full and in capitals; anything else falls
    // back to another logger.
    const std::pair<const char*, bool> types[] = {
        {"ETW", true}, {"etw", false}, {"ETWX", false}, {"", false}};
    for (const auto& [type, etw] : types)
    {
        StartReader(std::string("[Driver]\nLogType=") + type + "\n");
        const std::unique_ptr<Support::ILogger> logger =
            DriverSupport::CreateLogger(Support::orvane_wstring("x.log"));
        EXPECT_EQ(dynamic_cast<Support::EtwLogger*>(logger.get()) != nullptr, etw) << '"' << type << '"';
        // The factory and this query must agree for every type.
        EXPECT_EQ(DriverSupport::IsEtwLogging(), etw) << '"' << type << '"';
    }
    // The provider is set for the whole process, so it is taken back before other tests create
    // loggers.
    DriverSupport::SetEtwProviderGuid(nullptr);
}

TEST(GetExceptionMessage, NullWithoutADriverElseTheDriversTextInEnUs)
{
    Support::ProductException exception(Support::orvane_wstring("SomeKey"));
    // Without a driver there is nobody to supply a text: the result is null and the exception
    // stays unbuilt, so it can be asked again below.
    EXPECT_TRUE(DriverSupport::GetExceptionMessage(exception).IsNull());
    EXPECT_FALSE(exception.IsMessageBuilt());

    OrvaneTest::TestDriver driver;
    // Declared after the driver, so it is destroyed first and the library never holds a pointer to
    // a driver that is gone.
    const Registration registration(&driver);
    EXPECT_EQ(DriverSupport::GetExceptionMessage(exception).GetAsUTF8(), "Text of SomeKey");
    // The caller names no locale; "en-US" is what the helper itself passes to the driver's message
    // source.
    EXPECT_EQ(driver.source->lastLocale, "en-US");
    EXPECT_EQ(exception.GetNativeErrorCode(), 7);
    EXPECT_TRUE(exception.IsMessageBuilt());
}
