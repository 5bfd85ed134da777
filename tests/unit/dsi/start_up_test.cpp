// Process-wide start-up and shutdown: counting, the steps whose order matters, and what shutdown
// leaves behind.
#include "../common/SettingsFixture.h"
#include "TestDriver.h"
#include "dsi/DSIException.h"
#include "dsi/SharedSingletonManager.h"
#include "support/exceptions/ProductException.h"
#include "support/logging/ILogger.h"
#include "support/platform/threading/Semaphore.h"
#include "support/security/CredentialFactoryHolder.h"
#include "support/text/Platform.h"
#include "support/text/icu/ICUUtils.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

using namespace Orvane;
using Orvane::DSI::SharedSingletonManager;
using OrvaneTest::TestDriverRecord;

namespace
{
// Start-up state belongs to the process, so each test begins with its own driver factory, settings
// file and driver count, and TearDown unwinds whatever starts the test left open. Tests write the
// settings with WriteIni before they call Initialize, because start-up is what reads them.
class StartUpTest : public OrvaneTest::SettingsFixture
{
protected:
    StartUpTest()
    {
        TestDriverRecord::iniFileName = m_directory.File("driver.ini");
        TestDriverRecord::driversCreated = 0;
        SharedSingletonManager::SetDriverFactory(&OrvaneTest::TestDriver::Create);
        // Drops settings that are already loaded, so that the next start-up reads the file named
        // above.
        Support::OrvaneSettingReader::Uninitialize();
    }

    void TearDown() override
    {
        // A test that ends early on a failed ASSERT, or leaves its last start open on purpose, has
        // a count above zero; one stop is needed for each start.
        while (SharedSingletonManager::GetInitializeCount() > 0)
        {
            SharedSingletonManager::Uninitialize();
        }
        SharedSingletonManager::SetDriverFactory(nullptr);
        // The debug stream and both encodings are process-wide and set by start-up, so they go
        // back to fixed values for the tests that follow.
        Support::Platform::SetDebugStreamEnabled(false);
        Support::orvane_wstring::SetDriverManagerEncoding(Support::kEncUtf8);
        Support::orvane_wstring::InitializeAnsiEncoding(Support::kEncUtf8);
        SettingsFixture::TearDown();
    }

    // Each setting in the argument brings its own line end; an empty argument leaves a section
    // without settings, which is how tests ask for the defaults.
    void WriteIni(const std::string& driverSection) const
    {
        m_directory.Write("driver.ini", "[Driver]\n" + driverSection);
    }

    // Checks the count and each object that start-up publishes. It is false while a pool with
    // users outlives the shutdown, so tests of that case look at the driver and the pool
    // separately.
    static bool NothingStarted()
    {
        return SharedSingletonManager::GetInitializeCount() == 0 &&
               SharedSingletonManager::GetDriver() == nullptr && DSI::GetRegisteredDriver() == nullptr &&
               SharedSingletonManager::GetThreadPool() == nullptr &&
               SharedSingletonManager::GetPlatformInfo() == nullptr &&
               SharedSingletonManager::GetCredentialFactoryHolder() == nullptr &&
               !Support::OrvaneSettingReader::IsInitialized();
    }

private:
    // As a member it is in force before the constructor body runs and until after TearDown, so it
    // covers the start-up and shutdown of the whole test.
    OrvaneTest::ScopedEnvironment m_noAnsiOverride{"ORVANE_APP_ANSI_ENCODING", nullptr};
};

// The pool gets a bare pointer to a task on the test's stack, so a test waits on done before the
// task goes out of scope.
class SignalTask : public Support::ITask
{
public:
    void Run() override { done.Release(); }
    Support::Semaphore done;
};
} // namespace

TEST_F(StartUpTest, OnlyTheFirstStartAndTheLastStopDoTheWork)
{
    WriteIni("");
    // The second round shows that a full stop allows a fresh start: four calls of Initialize in
    // all create two drivers, one for each round.
    for (int round = 1; round <= 2; ++round)
    {
        SharedSingletonManager::Initialize();
        SharedSingletonManager::Initialize();
        EXPECT_EQ(SharedSingletonManager::GetInitializeCount(), 2);
        EXPECT_EQ(TestDriverRecord::driversCreated, round);
        ASSERT_NE(SharedSingletonManager::GetDriver(), nullptr);
        EXPECT_EQ(DSI::GetRegisteredDriver(), SharedSingletonManager::GetDriver());
        ASSERT_NE(SharedSingletonManager::GetPlatformInfo(), nullptr);
        // No driver manager is loaded into the test: the name says so.
        EXPECT_EQ(SharedSingletonManager::GetPlatformInfo()->GetDriverManagerName(),
                  Support::PlatformInfo::IsUnixOdbcLoaded() ? "unixODBC" : "Unknown");
        EXPECT_NE(SharedSingletonManager::GetThreadPool(), nullptr);
        EXPECT_TRUE(Support::OrvaneSettingReader::IsInitialized());
        // The driver's credential factories come from the holder the start-up made.
        ASSERT_NE(SharedSingletonManager::GetCredentialFactoryHolder(), nullptr);
        EXPECT_NE(SharedSingletonManager::GetDriver()->CreateCredentialFactory(), nullptr);

        // The count goes from 2 to 1, and the driver stays registered for the start that is still
        // open.
        SharedSingletonManager::Uninitialize();
        EXPECT_EQ(SharedSingletonManager::GetInitializeCount(), 1);
        EXPECT_NE(DSI::GetRegisteredDriver(), nullptr);
        SharedSingletonManager::Uninitialize();
        EXPECT_TRUE(NothingStarted());
        SharedSingletonManager::Uninitialize(); // one too many changes nothing
        EXPECT_EQ(SharedSingletonManager::GetInitializeCount(), 0);
    }
}

TEST_F(StartUpTest, SettingsComeFromTheIniFileTheDriverNamesAndSetTheEncodingsInOrder)
{
    WriteIni("TRACETOSTDERR=1\nDRIVERMANAGERENCODING=UTF-32\nANSIENCODING=ISO-8859-1\n");
    // Capturing begins before start-up because the trace lines are written while it runs.
    testing::internal::CaptureStderr();
    SharedSingletonManager::Initialize();
    const std::string debugLines = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Support::Platform::IsDebugStreamEnabled());
    EXPECT_EQ(Support::orvane_wstring::GetDriverManagerEncoding(), Support::kEncUtf32Le);
    EXPECT_EQ(Support::orvane_wstring::GetAnsiEncoding(), Support::kEncIso8859_1);
    // New CHAR metadata takes the configured ANSI encoding, not the one in force before start-up.
    EXPECT_EQ(Support::TypedDataGlobals::GetNarrowSqlEncoding(), Support::kEncIso8859_1);
    // The wide SQL encoding stays UTF-16 although the driver manager's is UTF-32 here: the two are
    // separate settings.
    EXPECT_EQ(Support::TypedDataGlobals::GetWideSqlEncoding(), Support::kEncUtf16Le);
    // The debug stream is on before the encodings are read, the driver-manager encoding first.
    EXPECT_EQ(debugLines, "OrvaneSettingReader::GetDriverManagerEncoding()\n"
                          "orvane_wstring::SetDriverManagerEncoding()\n"
                          "OrvaneSettingReader::GetAppCharEncoding()\n"
                          "orvane_wstring::InitializeAnsiEncoding()\n");
}

TEST_F(StartUpTest, WithoutSettingsTheDebugStreamStaysOffAndTheEncodingsTakeTheirDefaults)
{
    WriteIni("");
    testing::internal::CaptureStderr();
    SharedSingletonManager::Initialize();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(Support::Platform::IsDebugStreamEnabled());
    // TearDown leaves this at UTF-8, so after another test of this fixture the value shows that
    // start-up sets the default itself when the file names none.
    EXPECT_EQ(Support::orvane_wstring::GetDriverManagerEncoding(), Support::kEncUtf16Le);
    // Compared with what ICU reports and not with a fixed name, since the default ANSI encoding
    // can differ between machines.
    EXPECT_EQ(Support::orvane_wstring::GetAnsiEncoding(), Support::ICUUtils::GetDefaultAnsiEncoding());
}

TEST_F(StartUpTest, AnIllegalEncodingFailsTheStartUpAndLeavesNothingStarted)
{
    // The second case fails later than the first, after the driver-manager encoding has been
    // accepted, so the roll-back is checked from two points of the start-up.
    const std::pair<const char*, const char*> cases[] = {
        {"DRIVERMANAGERENCODING=utf-8\n", "DriverManagerEncoding setting is not a legal encoding."},
        {"ANSIENCODING=no-such-encoding\n", "ANSIEncoding setting is not a legal encoding."},
    };
    for (const auto& [setting, text] : cases)
    {
        WriteIni(setting);
        try
        {
            SharedSingletonManager::Initialize();
            ADD_FAILURE() << setting;
        }
        catch (const Support::StartupInitException& e)
        {
            EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), text);
        }
        // No stop is called after the failure: Initialize has to undo its own steps before the
        // exception leaves it.
        EXPECT_TRUE(NothingStarted()) << setting;
    }
    WriteIni("");
    SharedSingletonManager::Initialize();
    // A count of 1 shows that the two failed starts were not counted.
    EXPECT_EQ(SharedSingletonManager::GetInitializeCount(), 1);
}

TEST_F(StartUpTest, WorkersReportToTheDriverAndAreJoinedAtShutdown)
{
    WriteIni("");
    // The counters are static and keep their values from earlier tests, so they are cleared before
    // the pool starts.
    TestDriverRecord::workersStarted = 0;
    TestDriverRecord::workersEnded = 0;
    SharedSingletonManager::Initialize();
    SignalTask task;
    SharedSingletonManager::GetThreadPool()->PostTask(&task);
    // Waiting for the task proves that a worker ran before the shutdown begins.
    ASSERT_TRUE(task.done.Wait(5000));
    SharedSingletonManager::Uninitialize();
    EXPECT_GE(TestDriverRecord::workersStarted, 1);
    // Read straight after the shutdown, equal counts mean that Uninitialize returned only once
    // each started worker had reported its end.
    EXPECT_EQ(TestDriverRecord::workersEnded, TestDriverRecord::workersStarted);
}

TEST_F(StartUpTest, APoolInUseOutlivesShutdownAndTheNextStartUpReplacesIt)
{
    WriteIni("");
    SharedSingletonManager::Initialize();
    Support::ThreadPool* pool = SharedSingletonManager::GetThreadPool();
    // A registered user is what keeps the pool alive through the shutdown; the driver goes all the
    // same.
    pool->AddUser();
    SharedSingletonManager::Uninitialize();
    EXPECT_EQ(SharedSingletonManager::GetThreadPool(), pool);
    EXPECT_EQ(DSI::GetRegisteredDriver(), nullptr);

    SharedSingletonManager::Initialize();
    ASSERT_NE(SharedSingletonManager::GetThreadPool(), nullptr);
    // The user count tells the new pool from the old one, which still had a user. Comparing
    // addresses would prove less, because a freed address can be used again.
    EXPECT_EQ(SharedSingletonManager::GetThreadPool()->GetUserCount(), 0);
}

TEST_F(StartUpTest, TheVersionLinesAreLoggedAtInfoLevelUnlessLoggingIsOff)
{
    const std::string logs = m_directory.File("logs");
    // At level ERROR the version lines must still appear, although they are info lines; OFF is the
    // level that suppresses them.
    const std::pair<const char*, bool> cases[] = {{"ERROR", true}, {"OFF", false}};
    for (const auto& [level, logged] : cases)
    {
        // Removes the previous case's log, whose version lines would otherwise be found again in
        // the OFF case.
        std::filesystem::remove_all(logs);
        WriteIni(std::string("LogLevel=") + level + "\nLogPath=" + logs + "\n");
        SharedSingletonManager::Initialize();
        // The log is reached through the driver, so it is used before the stop below.
        const Support::ILogger* log = SharedSingletonManager::GetDriver()->GetDriverLog();
        EXPECT_EQ(log->GetLogLevel(), Support::LogLevelFromString(level)) << level;
        SharedSingletonManager::Uninitialize();
        const std::string text = m_directory.Read("logs/driver.log");
        // Comparing the search result with the flag lets one check demand the line in the first
        // case and its absence in the second.
        EXPECT_EQ(text.find("SharedSingletonManager::LogVersions: SDK Version: 10.00.13.1048") != std::string::npos,
                  logged)
            << text;
        EXPECT_EQ(text.find("DSII Version: 10.00.1048") != std::string::npos, logged) << text;
    }
}

TEST_F(StartUpTest, RegistrationGivesTheModuleAndCachesTheSizes)
{
    WriteIni("");
    SharedSingletonManager::Initialize();
    const DSI::IDriver* driver = DSI::GetRegisteredDriver();
    ASSERT_NE(driver, nullptr);
    // The test factory hands out its own address as the module handle, which gives the test a
    // known value to compare.
    EXPECT_EQ(driver->GetModuleHandle(), reinterpret_cast<const void*>(&OrvaneTest::TestDriver::Create));
    EXPECT_FALSE(driver->GetDriverDirectory().IsEmpty());
    const DSI::RegisteredDriverSizes sizes = DSI::GetRegisteredDriverSizes();
    EXPECT_EQ(sizes.transcodeChunkSize, 65532);
    EXPECT_EQ(sizes.conversionBufferSize, 65532);
    EXPECT_EQ(sizes.wideScanLimit, 65532);
    EXPECT_EQ(&DSI::GetRegisteredDriverLog(), SharedSingletonManager::GetDriver()->GetDriverLog());
    SharedSingletonManager::Uninitialize();
    // Without a driver the frame still has a log to write to; it writes nothing.
    EXPECT_EQ(DSI::GetRegisteredDriverLog().GetLogLevel(), Support::kLogLevelOff);

    // A driver that cannot answer its sizes is not registered.
    class NoSizes : public OrvaneTest::TestDSIDriver
    {
    public:
        const Support::AttributeData* GetProperty(std::int32_t id) const override
        {
            // Just one of the sizes fails; other properties are answered as usual, so the
            // exception can come from nothing else.
            return id == DSI::kDriverTranscodeChunkSize ? throw DSI::DSIException(Support::orvane_wstring("X"))
                                                        : TestDSIDriver::GetProperty(id);
        }
    } noSizes;
    EXPECT_THROW(DSI::RegisterDriver(&noSizes, nullptr), DSI::DSIException);
    // The registration was empty after the stop above and must stay so: noSizes is a local object,
    // and a pointer kept to it would dangle after the test.
    EXPECT_EQ(DSI::GetRegisteredDriver(), nullptr);
}

TEST_F(StartUpTest, AFailedStartUpKeepsItsReasonUntilAStartUpSucceeds)
{
    WriteIni("DRIVERMANAGERENCODING=UCS-2\n");
    EXPECT_THROW(SharedSingletonManager::Initialize(), Support::StartupInitException);
    // The reason outlives the roll-back: it can be read while nothing is started, and the next
    // successful start clears it.
    const auto error = SharedSingletonManager::GetStartUpError();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->GetMessageKeyOrText().GetAsUTF8(), "DriverManagerEncoding setting is not a legal encoding.");
    EXPECT_TRUE(NothingStarted());
    WriteIni("");
    SharedSingletonManager::Initialize();
    EXPECT_FALSE(SharedSingletonManager::GetStartUpError().has_value());
}

TEST_F(StartUpTest, ThreadsStartingAndStoppingTogetherShareOneStartUp)
{
    WriteIni("");
    constexpr int kThreads = 6;
    constexpr int kRounds = 40;
    // Threads only count what they miss, in an atomic, and the test checks the sum after joining
    // them.
    std::atomic<int> sawNoDriver{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    SharedSingletonManager::Initialize();
                    // Between its own start and stop a thread holds one count, so the driver must
                    // be there whichever thread did the actual start-up.
                    if (SharedSingletonManager::GetDriver() == nullptr || DSI::GetRegisteredDriver() == nullptr)
                    {
                        ++sawNoDriver;
                    }
                    SharedSingletonManager::Uninitialize();
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(sawNoDriver, 0);
    EXPECT_TRUE(NothingStarted());
    // How often the count falls to zero depends on the scheduling, so the number of drivers lies
    // anywhere from 1 to 240 (6 threads of 40 rounds) and only the lower bound can be checked.
    EXPECT_GE(TestDriverRecord::driversCreated, 1);
}

TEST_F(StartUpTest, APoolThatOutlivesShutdownStillRunsTasksWithoutTheDriver)
{
    WriteIni("");
    TestDriverRecord::workersStarted = 0;
    TestDriverRecord::workersEnded = 0;
    SharedSingletonManager::Initialize();
    Support::ThreadPool* pool = SharedSingletonManager::GetThreadPool();
    pool->AddUser();
    SharedSingletonManager::Uninitialize();
    ASSERT_EQ(DSI::GetRegisteredDriver(), nullptr);
    SignalTask task;
    // Posted after the driver has gone, so the worker that takes it must manage without a
    // registered driver.
    pool->PostTask(&task);
    ASSERT_TRUE(task.done.Wait(5000));
    pool->RemoveUser();
    EXPECT_GE(TestDriverRecord::workersStarted, 1);
    // The two counts must still balance: a start reported without its end, or an end without its
    // start, fails here.
    EXPECT_EQ(TestDriverRecord::workersEnded, TestDriverRecord::workersStarted);
}
