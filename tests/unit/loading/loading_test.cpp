/*
 * Opens the probe library, runs its exported function and closes it, twice in one process,
 * comparing the thread count after each unload with the one taken at the start. ORVANE_PROBE_INI
 * must be set before the first run, which reads it while starting up.
 */
#include "../common/TempDirectory.h"
#include "../common/ThreadCount.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{
int ThreadCount()
{
    return OrvaneTest::OrvaneThreadCount();
}
} // namespace

TEST(Loading, LoadUseAndUnloadTwiceLeavesNoThreadBehind)
{
    OrvaneTest::TempDirectory directory;
    directory.Write("probe.ini",
                    "[Driver]\nLogLevel=ERROR\nLogPath=" + directory.Path().string() + "/logs\n");
    OrvaneTest::ScopedEnvironment ini("ORVANE_PROBE_INI", directory.File("probe.ini").c_str());
    const int threadsBefore = ThreadCount();
    for (int round = 0; round < 2; ++round)
    {
        void* library = ::dlopen(ORVANE_PROBE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        auto run = reinterpret_cast<int (*)()>(::dlsym(library, "orvane_probe_run"));
        ASSERT_NE(run, nullptr);
        // The result is the initialise count after two balanced Uninitialize calls, or 1 if a pool
        // task misses its wait.
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(::dlclose(library), 0);
        EXPECT_EQ(OrvaneTest::OrvaneThreadCountAfterJoin(threadsBefore), threadsBefore);
    }
    const std::string log = directory.Read("logs/probe.log");
    EXPECT_NE(log.find("ERROR"), std::string::npos);
    EXPECT_NE(log.find("Probe::Run: probe line 1\r\n"), std::string::npos);
}
