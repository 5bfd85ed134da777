// The platform object's own services: the locale name, the debug stream, the process facts and
// the module directory.
#include "support/platform/ModuleDirectory.h"
#include "support/text/Platform.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unicode/locid.h>
#include <unistd.h>

using namespace Orvane::Support;

namespace
{
// Stops every start of the platform for one test and restarts as many afterwards, so that the
// test sees the object being created and deleted.
class NoPlatform
{
public:
    NoPlatform() : m_count(Platform::GetInitializeCount())
    {
        for (int i = 0; i < m_count; ++i)
        {
            Platform::UninitializePlatform();
        }
    }
    ~NoPlatform()
    {
        Platform::SetDebugStreamEnabled(false);
        while (Platform::GetInitializeCount() > 0)
        {
            Platform::UninitializePlatform();
        }
        for (int i = 0; i < m_count; ++i)
        {
            Platform::InitializePlatform();
        }
    }
    NoPlatform(const NoPlatform&) = delete;
    NoPlatform& operator=(const NoPlatform&) = delete;

private:
    int m_count;
};
} // namespace

TEST(PlatformServices, DebugStreamIsClearedAtCreationAndShowsTheUninitializeCount)
{
    const NoPlatform none;
    Platform::SetDebugStreamEnabled(true);
    Platform::InitializePlatform();
    EXPECT_FALSE(Platform::IsDebugStreamEnabled());

    testing::internal::CaptureStderr();
    Platform::WriteDebugLine("not shown");
    Platform::UninitializePlatform();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    Platform::InitializePlatform();
    Platform::InitializePlatform();
    Platform::SetDebugStreamEnabled(true);
    testing::internal::CaptureStderr();
    Platform::WriteDebugLine("early line");
    Platform::UninitializePlatform();
    Platform::UninitializePlatform();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "early line\n"
              "Entering Orvane::Platform::UninitializePlatform() with s_initCount ==2.\n"
              "Entering Orvane::Platform::UninitializePlatform() with s_initCount ==1.\n");
    EXPECT_EQ(Platform::GetInstance(), nullptr);
}

TEST(PlatformServices, DefaultLocaleNameIsTakenAtCreation)
{
    const NoPlatform none;
    const std::string expected = icu::Locale::getDefault().getName();
    Platform* platform = Platform::InitializePlatform();
    EXPECT_EQ(platform->GetDefaultLocaleName().GetAsUTF8(), expected);
    EXPECT_FALSE(platform->GetDefaultLocaleName().IsNull());
}

TEST(PlatformServices, ProcessFacts)
{
    EXPECT_EQ(Platform::GetCurrentProcessIdString().GetAsUTF8(), std::to_string(::getpid()));
    EXPECT_EQ(Platform::GetApplicationPath().GetAsUTF8(),
              std::filesystem::read_symlink("/proc/self/exe").string());
    // A user without an account entry reads as the empty (not null) name.
    const passwd* user = ::getpwuid(::geteuid());
    const orvane_wstring name = Platform::GetCurrentUserName();
    EXPECT_FALSE(name.IsNull());
    EXPECT_EQ(name.GetAsUTF8(), user != nullptr ? user->pw_name : "");
}

TEST(PlatformServices, ModuleDirectoryIsComputedOnceWithTheTrailingSlash)
{
    // Any address inside this test binary, which links the library statically.
    const std::string expected = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(GetModuleDirectory(reinterpret_cast<const void*>(&GetModuleDirectory)).GetAsUTF8(), expected);
    // A second call keeps the first answer, whatever module it names.
    EXPECT_EQ(GetModuleDirectory(reinterpret_cast<const void*>(&std::free)).GetAsUTF8(), expected);
}

TEST(PlatformServices, RelativePaths)
{
    const std::pair<const char*, bool> cases[] = {
        {"", true},     {".", true},         {"./logs", true}, {"../logs", true},
        {"logs", true}, {"/var/log", false}, {"/", false},
    };
    for (const auto& [path, relative] : cases)
    {
        EXPECT_EQ(IsRelativePath(std::string(path)), relative) << path;
        EXPECT_EQ(IsRelativePath(orvane_wstring(std::string(path))), relative) << path;
    }
    EXPECT_TRUE(IsRelativePath(orvane_wstring()));
}
