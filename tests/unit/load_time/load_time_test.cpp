#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <unistd.h>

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
