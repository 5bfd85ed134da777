#include "../text/TextTestSupport.h"
#include "support/platform/LoadTimeConstants.h"
#include "support/platform/LoadTimeInitializer.h"
#include "support/text/Platform.h"
#include "support/text/icu/ICUUtils.h"
#include "support/text/orvane_wstring.h"

#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Orvane::Support;

namespace
{
// Built by this file's static initialisers, before anything in the process starts a platform.
const bool kPlatformAbsentAtLoad = Platform::GetInstance() == nullptr;
const orvane_wstring kBuiltAtLoad("Gr\xC3\xBC\xC3\x9F"
                                  "e \xE2\x82\xAC 5");
const bool kConstantsBuiltAtLoad = (LoadTimeConstants::Build(), Platform::GetInstance() == nullptr);
} // namespace

TEST(LoadTimeConstants, TextsHoldTheirValues)
{
    const struct
    {
        const orvane_wstring& text;
        const char* expected;
    } cases[] = {
        {LoadTimeConstants::FalseWord(), "false"},
        {LoadTimeConstants::NoWord(), "no"},
        {LoadTimeConstants::InvalidArgumentKey(), "InvalidArgument"},
        {LoadTimeConstants::InvalidOperationKey(), "InvalidOperation"},
        {LoadTimeConstants::PositiveInfinityText(), "INFINITY"},
        {LoadTimeConstants::NegativeInfinityText(), "-INFINITY"},
        {LoadTimeConstants::NotANumberText(), "NaN"},
        {LoadTimeConstants::EmptyText(), ""},
        {LoadTimeConstants::QuoteText(), "'"},
        {LoadTimeConstants::HexPrefixText(), "0x"},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(c.text.IsNull()) << c.expected;
        EXPECT_EQ(c.text.GetAsUTF8(), c.expected);
    }
    // One object per role: every call hands out the same text.
    EXPECT_EQ(&LoadTimeConstants::EmptyText(), &LoadTimeConstants::EmptyText());

    std::uint32_t floatBits = 0;
    std::memcpy(&floatBits, &LoadTimeConstants::kFloatQuietNan, 4);
    std::uint64_t doubleBits = 0;
    std::memcpy(&doubleBits, &LoadTimeConstants::kDoubleQuietNan, 8);
    EXPECT_EQ(floatBits, 0x7FC00000u);
    EXPECT_EQ(doubleBits, 0x7FF8000000000000u);
    EXPECT_TRUE(std::isnan(LoadTimeConstants::kDoubleQuietNan));
}

// Texts built before the platform exists go through ICU directly and must come out the same as
// the converter makes them.
TEST(LoadTimeConstants, TextsBuiltBeforeThePlatformEqualTextsBuiltAfter)
{
    ASSERT_TRUE(kPlatformAbsentAtLoad);
    ASSERT_TRUE(kConstantsBuiltAtLoad);
    Testing::PlatformScope platform;
    EXPECT_EQ(kBuiltAtLoad, orvane_wstring("Gr\xC3\xBC\xC3\x9F"
                                           "e \xE2\x82\xAC 5"));
    EXPECT_EQ(kBuiltAtLoad.GetAsWString(), u"Grüße € 5");
    EXPECT_EQ(LoadTimeConstants::NegativeInfinityText(), orvane_wstring("-INFINITY"));
    EXPECT_EQ(LoadTimeConstants::EmptyText(), orvane_wstring(std::string()));
    // The name map is complete before the first lookup.
    EXPECT_EQ(ICUUtils::GetEncodingNameMap().size(), std::size_t{kEncodingCount} + 12);
}

namespace
{
std::vector<std::string> g_events;
int g_startsBefore = 0; // platform starts made outside the initializer under test

void Record(const char* what)
{
    g_events.push_back(std::string(what) +
                       (Platform::GetInitializeCount() > g_startsBefore ? " +platform" : ""));
}

template <int N> void Build()
{
    static const char* names[] = {"build driver", "build dsi", "build support", "build odbc 1",
                                  "build odbc 2"};
    Record(names[N]);
}

template <int N> void Destroy()
{
    static const char* names[] = {"destroy driver", "destroy dsi", "destroy support", "destroy odbc 1",
                                  "destroy odbc 2"};
    Record(names[N]);
}

void Fail()
{
    throw std::runtime_error("table could not be built");
}
} // namespace

// Hooks run by layer, in the given order within a layer; the platform starts just before the
// ODBC layer and stops just after it, and unload runs backwards.
TEST(LoadTimeInitializer, BuildsByLayerAndUnloadsInReverse)
{
    g_events.clear();
    const int startsBefore = g_startsBefore = Platform::GetInitializeCount();
    {
        LoadTimeInitializer load({
            {LoadStage::kODBC, &Build<3>, &Destroy<3>},
            {LoadStage::kSupport, &Build<2>, &Destroy<2>},
            {LoadStage::kDriver, &Build<0>, &Destroy<0>},
            {LoadStage::kODBC, &Build<4>, nullptr},
            {LoadStage::kDSI, nullptr, &Destroy<1>},
        });
        EXPECT_EQ(Platform::GetInitializeCount(), startsBefore + 1);
        g_events.push_back("loaded");
    }
    EXPECT_EQ(Platform::GetInitializeCount(), startsBefore);
    const std::vector<std::string> expected = {
        "build driver",           "build support", "build odbc 1 +platform",
        "build odbc 2 +platform", "loaded",        "destroy odbc 1 +platform",
        "destroy support",        "destroy dsi",   "destroy driver",
    };
    EXPECT_EQ(g_events, expected);
}

// A hook that fails at load releases what the earlier hooks built and stops the platform.
TEST(LoadTimeInitializer, FailedLoadUnwindsWhatWasBuilt)
{
    g_events.clear();
    const int startsBefore = g_startsBefore = Platform::GetInitializeCount();
    EXPECT_THROW(LoadTimeInitializer({
                     {LoadStage::kDriver, &Build<0>, &Destroy<0>},
                     {LoadStage::kODBC, &Build<3>, &Destroy<3>},
                     {LoadStage::kODBC, &Fail, &Destroy<4>},
                 }),
                 std::runtime_error);
    EXPECT_EQ(Platform::GetInitializeCount(), startsBefore);
    const std::vector<std::string> expected = {"build driver", "build odbc 1 +platform",
                                               "destroy odbc 1 +platform", "destroy driver"};
    EXPECT_EQ(g_events, expected);
}

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

// Each load builds the driver's table before the platform exists and the ODBC layer's after it;
// each unload releases them backwards and leaves no platform behind.
TEST(LoadTime, LoadAndUnloadTwiceBuildsAndReleasesEverythingTwice)
{
    char path[] = "/tmp/orvane_load_time_XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::setenv("ORVANE_LOAD_TIME_LOG", path, 1), 0);
    std::string expected;
    for (int round = 0; round < 2; ++round)
    {
        void* library = ::dlopen(ORVANE_LOAD_TIME_PROBE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        ASSERT_EQ(::dlclose(library), 0);
        expected += "build driver platforms=0\n"
                    "build odbc same=1 platforms=1\n"
                    "destroy odbc platforms=1\n"
                    "destroy driver platforms=0\n";
    }
    EXPECT_EQ(ReadFile(path), expected);
    ::unlink(path);
}
