// A file changed in one step under the lock of every writer: the change sees the whole file, the
// file keeps its mode and stays where a link points, a failing change leaves it alone, and writers
// in other processes never lose each other's changes.
#include "../../common/TempDirectory.h"
#include "support/files/LockedFileRewrite.h"
#include "support/settings/RegistryConfigurationWriter.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Orvane::Support;

namespace
{
// Returns RewriteFileLocked's result unchanged, 0 on success or an errno value such as ENOTDIR, so
// callers can compare it directly. The 0 returned by the change asks for the lines to be written
// back.
int AppendLine(const std::string& path, const std::string& line)
{
    return RewriteFileLocked(path,
                             [&](std::vector<std::string>& lines)
                             {
                                 lines.push_back(line);
                                 return 0;
                             });
}

// Counts the direct entries only, without going into subfolders; a symbolic link counts as one
// entry of its own.
std::size_t FilesIn(const std::filesystem::path& directory)
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(directory), std::filesystem::directory_iterator()));
}

// Runs body(i) in each of count child processes at once; true when every child ended with 0.
bool InChildren(int count, const std::function<int(int)>& body)
{
    std::vector<pid_t> children;
    // Every child is started before the first one is waited for, so their work overlaps and they
    // really compete for the lock.
    for (int i = 0; i < count; ++i)
    {
        // The child gets a copy of the parent's memory, including the test's TempDirectory. It
        // leaves through _exit, which runs no destructors of the parent's objects and flushes no
        // inherited stdio buffers.
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::_exit(body(i));
        }
        children.push_back(child);
    }
    bool allDone = true;
    for (const pid_t child : children)
    {
        int status = 0;
        // waitpid comes first and allDone last in the condition, so a failed child does not stop
        // the later ones from being waited for.
        allDone =
            ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && allDone;
    }
    return allDone;
}
} // namespace

TEST(LockedFileRewrite, TheChangeSeesTheWholeFileWhichKeepsItsModeAndItsLink)
{
    OrvaneTest::TempDirectory directory;
    // The text has an empty line and a last line without a newline; both must reach the change as
    // lines of their own, which makes four.
    directory.Write("real.ini", "[A]\nx=1\n\nlast without end");
    ::chmod(directory.File("real.ini").c_str(), 0640);
    std::filesystem::create_symlink(directory.File("real.ini"), directory.File("link.ini"));
    std::vector<std::string> seen;
    ASSERT_EQ(RewriteFileLocked(directory.File("link.ini"),
                                [&](std::vector<std::string>& lines)
                                {
                                    // Copied before y=2 is added, so seen holds exactly what was
                                    // read from the file.
                                    seen = lines;
                                    lines.emplace_back("y=2");
                                    return 0;
                                }),
              0);
    EXPECT_EQ(seen, (std::vector<std::string>{"[A]", "x=1", "", "last without end"}));
    // Writing ends every line with a newline, so the line that had none gains one.
    EXPECT_EQ(directory.Read("real.ini"), "[A]\nx=1\n\nlast without end\ny=2\n");
    EXPECT_TRUE(std::filesystem::is_symlink(directory.File("link.ini"))) << "the link stays";
    struct stat info
    {
    };
    ASSERT_EQ(::stat(directory.File("real.ini").c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits, which must still
    // be those set by chmod.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesIn(directory.Path()), 3u) << "the file, the link and the lock file; no temporary file";
}

TEST(LockedFileRewrite, AFailingChangeOrAnUnwritableFolderLeavesTheFileAlone)
{
    OrvaneTest::TempDirectory directory;
    directory.Write("a.ini", "kept\n");
    // A nonzero result from the change comes back as it is, and the emptied vector must not reach
    // the file.
    EXPECT_EQ(RewriteFileLocked(directory.File("a.ini"),
                                [](std::vector<std::string>& lines)
                                {
                                    lines.clear();
                                    return EINVAL;
                                }),
              EINVAL);
    // kLeaveFileUnchanged also skips the write but is reported as success, so a change can find
    // nothing to do without causing an error.
    EXPECT_EQ(RewriteFileLocked(directory.File("a.ini"),
                                [](std::vector<std::string>& lines)
                                {
                                    lines.clear();
                                    return kLeaveFileUnchanged;
                                }),
              0);
    EXPECT_EQ(directory.Read("a.ini"), "kept\n");
    // A regular file stands where the next path needs a folder, so the append fails with ENOTDIR.
    directory.Write("file", "");
    EXPECT_EQ(AppendLine(directory.File("file/b.ini"), "x"), ENOTDIR);
    // A file that does not exist yet is treated as having no lines and is created by the write.
    EXPECT_EQ(AppendLine(directory.File("new.ini"), "made"), 0);
    EXPECT_EQ(directory.Read("new.ini"), "made\n");
}

TEST(LockedFileRewrite, WritersInOtherProcessesNeverLoseEachOthersChanges)
{
    OrvaneTest::TempDirectory directory;
    const std::string path = directory.File("shared.ini");
    constexpr int kWriters = 4;
    constexpr int kLinesEach = 40;
    ASSERT_TRUE(InChildren(kWriters,
                           [&](int writer)
                           {
                               // Each append is a full round of lock, read, change and write, so
                               // the four children can interleave up to 160 times.
                               for (int i = 0; i < kLinesEach; ++i)
                               {
                                   if (AppendLine(path, std::to_string(writer) + "-" + std::to_string(i)) !=
                                       0)
                                   {
                                       return 1;
                                   }
                               }
                               return 0;
                           }));
    const std::string text = directory.Read("shared.ini");
    // A writer that worked from an outdated copy would drop another's line and leave fewer than 4
    // * 40 = 160 newlines. The order of the lines is not checked.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kWriters * kLinesEach);
}

TEST(LockedFileRewrite, RegistryValuesWrittenFromOtherProcessesAreAllKept)
{
    OrvaneTest::TempDirectory directory;
    // Set before the fork, so the children inherit the variable and write under the same folder
    // that the parent reads later.
    OrvaneTest::ScopedEnvironment registry("ORVANE_REGISTRY_DIR", directory.Path().c_str());
    const orvane_wstring key("SOFTWARE\\Vendor\\Driver\\Driver");
    constexpr int kWriters = 4;
    constexpr int kValuesEach = 25;
    ASSERT_TRUE(InChildren(
        kWriters,
        [&](int writer)
        {
            for (int i = 0; i < kValuesEach; ++i)
            {
                // The names are distinct across writers, from V0_0 to V3_24, so no value replaces
                // another and 4 * 25 = 100 must remain.
                const std::string name = "V" + std::to_string(writer) + "_" + std::to_string(i);
                if (RegistryConfigurationWriter::SetValue(RegistryRoot::LocalMachine, key,
                                                          orvane_wstring(name), orvane_wstring("1")) != 0)
                {
                    return 1;
                }
            }
            return 0;
        }));
    RegistryConfigurationReader reader;
    ConfigurationMap values;
    reader.LoadConfiguration(values, "HKEY_LOCAL_MACHINE", key);
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kWriters * kValuesEach));
}
