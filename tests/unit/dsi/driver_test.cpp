// The driver base: its 37 default properties, the values it works out from the host and the
// memory-manager settings, and the refusal of an unknown id.
#include "../common/SettingsFixture.h"
#include "../common/TestDSIObjects.h"
#include "PropertyText.h"
#include "dsi/DSIException.h"
#include "dsi/DSIMessageSource.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/text/orvane_wstring.h"

#include <gtest/gtest.h>

using namespace Orvane;
using namespace Orvane::Support;
using OrvaneTest::ExpectedProperty;
using OrvaneTest::PropertyText;

namespace
{
// Every driver property but 14 (the application ANSI encoding, checked on its own), with no
// settings and an ordinary host.
const ExpectedProperty kDriverDefaults[] = {
    {1, kAttrUint16, "0"},      {2, kAttrUint32, "2"},      {3, kAttrWstring, ""},      {4, kAttrWstring, "03.80"},
    {5, kAttrWstring, "10.00.1048"}, {6, kAttrUint16, "0"}, {7, kAttrInt32, "65532"},  {8, kAttrInt32, "65532"},
    {9, kAttrInt32, "65532"},   {10, kAttrInt32, "0"},      {11, kAttrUint32, "1"},     {12, kAttrInt16, "1"},
    {13, kAttrUint32, "2"},     {15, kAttrInt16, "1"},      {16, kAttrWstring, "1995"}, {17, kAttrUint32, "0"},
    {18, kAttrUint16, "2"},     {19, kAttrUintNative, "1024"}, {20, kAttrUint32, "0"}, {21, kAttrUint32, "0"},
    {22, kAttrUint32, "1"},     {23, kAttrUint16, "80"},    {24, kAttrWstring, "(null)"}, {25, kAttrUint32, "0"},
    {26, kAttrUint32, "0"},     {27, kAttrUint32, "1"},     {28, kAttrUint32, "1"},     {29, kAttrUint32, "1"},
    {30, kAttrUint32, "1"},     {31, kAttrUintNative, "0"}, {32, kAttrUint32, "0"},    {33, kAttrUint32, "0"},
    {34, kAttrUint32, "1"},     {35, kAttrUint32, "0"},     {36, kAttrUint32, "0"},     {38, kAttrUint32, "1"},
};

using DSIDriverSettings = OrvaneTest::SettingsFixture;

// Gives a driver property as text, so rows whose properties have different kinds can share one
// expected column.
std::string Text(const DSI::IDriver& driver, std::int32_t id)
{
    return PropertyText(*driver.GetProperty(id));
}
} // namespace

TEST_F(DSIDriverSettings, EveryPropertyStartsAtItsDefault)
{
    // The section is there but empty, so every setting is absent and the driver has to fall back
    // on its built-in values.
    StartReader("[Driver]\n");
    const OrvaneTest::TestDSIDriver driver;
    for (const ExpectedProperty& expected : kDriverDefaults)
    {
        const AttributeData& value = *driver.GetProperty(expected.id);
        EXPECT_EQ(value.GetType(), expected.kind) << expected.id;
        EXPECT_EQ(PropertyText(value), expected.value) << expected.id;
    }
    // The encoding depends on the machine, so it is compared with what the string class reports
    // instead of a fixed number.
    EXPECT_EQ(driver.GetProperty(DSI::kDriverCharEncoding)->GetInt16Value(), orvane_wstring::GetAnsiEncoding());
    try
    {
        // The ids have a gap: the table goes from 36 straight to 38. An id inside the range must
        // be refused just like one beyond it.
        driver.GetProperty(37);
        FAIL();
    }
    catch (const DSI::DSIException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "DSIDriverPropNotFound");
        // The parameter count is asserted first so that reading element 0 cannot run past the end.
        ASSERT_EQ(e.GetMessageParameters().size(), 1u);
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "37");
    }
}

TEST_F(DSIDriverSettings, MemoryManagerAndSwapSettingsAreReadWithinTheirRanges)
{
    // setting line, property, expected value
    const std::tuple<const char*, std::int32_t, const char*> cases[] = {
        {"MemoryManagerStrategy=0", DSI::kDriverMemoryManagerStrategy, "2"},
        {"MemoryManagerStrategy=1", DSI::kDriverMemoryManagerStrategy, "1"},
        {"MemoryManagerStrategy=3", DSI::kDriverMemoryManagerStrategy, "3"},
        {"MemoryManagerStrategy=4", DSI::kDriverMemoryManagerStrategy, "2"},
        {"MemoryManagerStrategy=two", DSI::kDriverMemoryManagerStrategy, "2"},
        {"MemoryManagerThresholdPercent=100", DSI::kDriverMemoryManagerThreshold, "100"},
        {"MemoryManagerThresholdPercent=0", DSI::kDriverMemoryManagerThreshold, "0"},
        {"MemoryManagerThresholdPercent=101", DSI::kDriverMemoryManagerThreshold, "80"},
        {"MemoryManagerThresholdPercent=", DSI::kDriverMemoryManagerThreshold, "80"},
        {"MemoryManagerThresholdPercent=lots", DSI::kDriverMemoryManagerThreshold, "0"},
        {"MemoryManagerMemoryLimit=0", DSI::kDriverMemoryManagerLimit, "1024"},
        {"MemoryManagerMemoryLimit=x", DSI::kDriverMemoryManagerLimit, "1024"},
        {"MemoryManagerMemoryLimit=8000000000", DSI::kDriverMemoryManagerLimit, "8000000000"},
        {"MemoryManagerSwapDiskLimit=77", DSI::kDriverSwapDiskLimit, "77"},
        {"MemoryManagerSwapDiskLimit=-1", DSI::kDriverSwapDiskLimit, "0"},
        {"EncryptSwapFile=1", DSI::kDriverEncryptSwapFile, "1"},
        {"EncryptSwapFile=true", DSI::kDriverEncryptSwapFile, "0"},
    };
    // Text that is no number is read as 0, and the range check follows. For the threshold 0 is
    // allowed, so "lots" gives 0, while 101 and an empty value give the default 80. For the
    // strategy only 1 to 3 are allowed, so "two", 0 and 4 all give 2. The memory limit turns 0 and
    // "x" into 1024, and its 8000000000 is more than 32 bits can hold. "true" does not switch swap
    // encryption on; the value has to be 1.
    for (const auto& [line, id, expected] : cases)
    {
        StartReader(std::string("[Driver]\n") + line + "\n");
        // A new driver is made after every load of the settings, so a row never sees a value that
        // an earlier driver had already read.
        const OrvaneTest::TestDSIDriver driver;
        EXPECT_EQ(Text(driver, id), expected) << line;
    }
}

TEST(DSIDriver, TheHostCheckLooksAtTheEndOfThePathIgnoringCase)
{
    const std::pair<const char*, bool> cases[] = {
        {"C:\\apps\\QlikSense.exe", true}, {"/opt/x/MYQV.EXE", true}, {"/usr/bin/msqry32.exe", true},
        {"QV.EXE", false},                 {"/usr/bin/isql", false},  {"/opt/qv.exe.bak", false},
        {"", false},
    };
    for (const auto& [path, matches] : cases)
    {
        // The path is an argument, so any host can be tried without running inside it. "MYQV.EXE"
        // matches by its ending, a bare "QV.EXE" does not, and a further ".bak" or an empty path
        // gives false.
        EXPECT_EQ(DSI::DSIDriver::IsAsyncIncapableHost(orvane_wstring(path)), matches) << path;
    }
}

TEST(DSIDriver, TheMessageSourceIsSharedAndTheLogMadeOnce)
{
    auto source = std::make_shared<OrvaneTest::TestMessageSource>();
    OrvaneTest::TestDSIDriver driver(source);
    // Compares the pointers, so the driver must hand out the very object it was given and not one
    // of its own.
    EXPECT_EQ(driver.GetMessageSource(), source);
    ILogger* log = driver.GetDriverLog();
    // Without this check two null results would pass the comparison that follows. The same pointer
    // on the second call shows that the log is kept after it is first made.
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(driver.GetDriverLog(), log);
    EXPECT_FALSE(driver.IsShuttingDown());
    driver.SetShuttingDown();
    EXPECT_TRUE(driver.IsShuttingDown());
    // There is no event handler by default, so callers must be ready for null.
    EXPECT_EQ(driver.GetEventHandler(), nullptr);
}

TEST_F(DSIDriverSettings, AtShutdownTheMessageSourceStopsListeningSoItMayOutliveTheSettingReader)
{
    // The path is loaded before the message source is made, so the source finds its setting and a
    // running reader to register with.
    StartReader("[Driver]\nERRORMESSAGESPATH=" + m_directory.File("msg") + "\n");
    auto source = std::make_shared<DSI::DSIMessageSource>();
    // The reader refuses a pair it already has: that tells whether the source still listens.
    const auto registerAgain = [&] { OrvaneSettingReader::RegisterListener(source.get(), "ERRORMESSAGESPATH"); };
    {
        OrvaneTest::TestDSIDriver driver(source);
        // The refusal proves that the source is already registered under this name while the
        // driver is running.
        EXPECT_THROW(registerAgain(), InvalidOperationException);
        driver.SetShuttingDown();
        // Shutting down twice must do no harm, though the source has already stopped listening
        // after the first call.
        driver.SetShuttingDown();
    }
    // Success means the earlier registration is gone. It also puts the source back on the reader's
    // list, so the next line has to take it off again before the reader ends.
    EXPECT_NO_THROW(registerAgain());
    OrvaneSettingReader::UnregisterListener(source.get(), "ERRORMESSAGESPATH");
    // The reader goes first; the source it no longer knows goes later.
    OrvaneSettingReader::Uninitialize();
    // The driver gave up its share at the end of the block above, so this releases the last one
    // and the source is destroyed with no reader running.
    source.reset();
}
