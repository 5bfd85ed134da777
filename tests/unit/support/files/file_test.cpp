/*
 * Exercises text and binary files on real files, together with path splitting and system error
 * texts. Most tests create their own temporary directory, let an inner scope close the file, and
 * then look at the bytes on disk. Failures to open are told apart by the message key of the
 * exception.
 */
#include "../../common/TempDirectory.h"
#include "support/exceptions/ProductException.h"
#include "support/files/BinaryFile.h"
#include "support/files/FileSystemUtils.h"
#include "support/files/SystemErrorText.h"
#include "support/files/TextFile.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace Orvane::Support;
using OrvaneTest::TempDirectory;

namespace
{
// Gives the key as long as no message has been loaded, which holds for the exceptions caught here.
std::string KeyOf(const ErrorException& e)
{
    return e.GetMessageKeyOrText().GetAsUTF8();
}

// Relies on ReadLine returning false only once nothing is left, so a last line without a newline
// is still collected.
std::vector<std::string> ReadLines(const std::string& path)
{
    TextFile file(orvane_wstring(path), kOpenRead);
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line))
    {
        lines.push_back(line);
    }
    return lines;
}
} // namespace

TEST(TextFile, ReadLineStopsOnlyAtTheRealEndOfTheFile)
{
    TempDirectory dir;
    // The byte 0xFF turns into -1 when held in a signed char, the usual value of EOF, and must not
    // end the reading. Those literals are split because the "a" or "b" after \xff would be taken
    // as another hex digit. A final newline does not start another line, empty lines are kept, CR
    // LF is removed whole, and a line of 10000 characters comes back in one piece.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"ab\r\ncd", {"ab", "cd"}},
        {"\xff"
         "a",
         {"\xff"
          "a"}},
        {"a\xff"
         "b",
         {"a\xff"
          "b"}},
        {"", {}},
        {"\n\nx\n", {"", "", "x"}},
        {std::string(10000, 'z') + "\nend", {std::string(10000, 'z'), "end"}},
    };
    for (const auto& [content, expected] : cases)
    {
        dir.Write("lines.txt", content);
        EXPECT_EQ(ReadLines(dir.File("lines.txt")), expected);
    }
}

TEST(TextFile, OpenModesAppendTruncateAndCreateWithPrivateMode)
{
    TempDirectory dir;
    dir.Write("log.txt", "old");
    {
        TextFile append(orvane_wstring(dir.File("log.txt")), kOpenWriteAppend);
        append.Write("+new", 4);
    }
    EXPECT_EQ(dir.Read("log.txt"), "old+new");
    {
        TextFile truncate(orvane_wstring(dir.File("log.txt")), kOpenWriteTruncate);
        truncate.Write(orvane_wstring("x"));
    }
    EXPECT_EQ(dir.Read("log.txt"), "x");
    {
        // For a text file this mode empties an existing file; the binary file opened below with
        // the same mode keeps its content.
        TextFile readWrite(orvane_wstring(dir.File("log.txt")), kOpenReadWriteCreate);
    }
    EXPECT_EQ(dir.Read("log.txt"), "");
    dir.Write("bin", "keep");
    {
        BinaryFile binary(orvane_wstring(dir.File("bin")), kOpenReadWriteCreate);
    }
    EXPECT_EQ(dir.Read("bin"), "keep");
    {
        TextFile fresh(orvane_wstring(dir.File("fresh.log")), kOpenWriteAppend);
    }
    // The struct keyword is needed because a function of the same name hides the type.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(dir.File("fresh.log").c_str(), &info), 0);
    // The mask removes the file type bits. A newly created file is readable and writable by its
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(TextFile, OpenFailuresCarryTheirKeys)
{
    TempDirectory dir;
    // Returns the key of the failure, or "opened" when the constructor does not throw.
    const auto keyOfOpen = [](const std::string& name, int mode)
    {
        try
        {
            TextFile file(orvane_wstring(name), mode);
        }
        catch (const ProductException& e)
        {
            return KeyOf(e);
        }
        return std::string("opened");
    };
    EXPECT_EQ(keyOfOpen("", kOpenRead), "InvalidFileName");
    // 7 is not one of the open modes and is refused before the missing file matters.
    EXPECT_EQ(keyOfOpen(dir.File("x"), 7), "UnrecognizedOpenMode");
    EXPECT_EQ(keyOfOpen(dir.File("missing"), kOpenRead), "CannotOpenFile");
    // One missing directory is created; a missing grandparent is not.
    EXPECT_EQ(keyOfOpen(dir.File("sub/file.log"), kOpenWriteTruncate), "opened");
    EXPECT_EQ(keyOfOpen(dir.File("a/b/file.log"), kOpenWriteTruncate), "CannotOpenFile");
    try
    {
        TextFile file(orvane_wstring(dir.File("missing")), kOpenRead);
    }
    catch (const ProductException& e)
    {
        // Guards the index below. The second parameter carries the system's own text for the error
        // code.
        ASSERT_EQ(e.GetMessageParameters().size(), 2u);
        EXPECT_EQ(e.GetMessageParameters()[1].GetAsUTF8(), GetErrorMessage(ENOENT).GetAsUTF8());
    }
}

TEST(BinaryFile, SeekSetSizeClearAndDelete)
{
    TempDirectory dir;
    dir.Write("data", std::string(100, 'a'));
    BinaryFile file(orvane_wstring(dir.File("data")), kOpenReadWrite);
    // The last two seeks are relative to the current position: from the end at 100, back 10 gives
    // 90, then forward 5 gives 95.
    EXPECT_EQ(file.Seek(0, kSeekOriginEnd), 100);
    EXPECT_EQ(file.Seek(10, kSeekOriginBackward), 90);
    EXPECT_EQ(file.Seek(5, kSeekOriginForward), 95);
    // The lowest 64-bit value has no positive counterpart, so it cannot be negated for a backward
    // seek; the call has to answer -1.
    EXPECT_EQ(file.Seek(std::numeric_limits<std::int64_t>::min(), kSeekOriginBackward), -1);
    // SetSize only grows here: 50 is below the present 100 and is refused, 200 is accepted.
    // Emptying the file is left to Clear.
    EXPECT_EQ(file.SetSize(50), -1);
    EXPECT_EQ(file.SetSize(200), 200);
    EXPECT_EQ(std::filesystem::file_size(dir.File("data")), 200u);
    file.Clear();
    EXPECT_EQ(std::filesystem::file_size(dir.File("data")), 0u);
    // Closes the file as well as removing it, with no separate call to close.
    file.Delete();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.File("data")));
}

TEST(FileSystemUtils, SplitPathAndExtension)
{
    struct Case
    {
        const char* path;
        const char* directory; // null: no directory
        const char* file;
    };
    // The separator stays with the directory, and both kinds of slash count. Without a separator
    // the directory is null and not merely empty.
    const Case paths[] = {{"logs/driver.log", "logs/", "driver.log"},
                          {"driver.log", nullptr, "driver.log"},
                          {"a\\b\\c.txt", "a\\b\\", "c.txt"}};
    for (const Case& c : paths)
    {
        orvane_wstring directory;
        orvane_wstring file;
        FileSystemUtils::SplitPath(orvane_wstring(c.path), directory, file);
        EXPECT_EQ(directory.IsNull(), c.directory == nullptr) << c.path;
        if (c.directory != nullptr)
        {
            EXPECT_EQ(directory.GetAsUTF8(), c.directory);
        }
        EXPECT_EQ(file.GetAsUTF8(), c.file);
    }
    // The same struct serves again, with directory holding the expected base and file the
    // extension, null for none. The dot stays with the extension. A leading dot as in ".profile"
    // starts no extension, and the short name "a.b" is left whole.
    const Case extensions[] = {{"logs/driver.log", "logs/driver", ".log"},
                               {"a.b", "a.b", nullptr},
                               {".profile", ".profile", nullptr},
                               {"abc", "abc", nullptr}};
    for (const Case& c : extensions)
    {
        orvane_wstring base;
        orvane_wstring extension;
        FileSystemUtils::SplitFileExtension(orvane_wstring(c.path), base, extension);
        EXPECT_EQ(base.GetAsUTF8(), c.directory) << c.path;
        EXPECT_EQ(extension.IsNull(), c.file == nullptr) << c.path;
        if (c.file != nullptr)
        {
            EXPECT_EQ(extension.GetAsUTF8(), c.file);
        }
    }
}

TEST(SystemErrorText, KnownAndUnknownCodes)
{
    EXPECT_EQ(GetErrorMessage(ENOENT).GetAsUTF8(), "No such file or directory");
    // An unknown code still has to give some text; the wording is up to the system.
    EXPECT_FALSE(GetErrorMessage(987654).IsEmpty());
    // Set directly before the call that reads it, because any library call in between could change
    // errno.
    errno = EACCES;
    EXPECT_EQ(GetLastErrorMessage().GetAsUTF8(), "Permission denied");
}

TEST(TextFile, WideTextIsWrittenInTheApplicationAnsiEncoding)
{
    TempDirectory dir;
    const orvane_wstring text(u"\u00e9t\u00e9");
    const std::pair<EncodingType, std::string> cases[] = {
        {kEncIso8859_1, "\xe9t\xe9"},
        {kEncUtf8, "\xc3\xa9t\xc3\xa9"},
    };
    for (const auto& [encoding, bytes] : cases)
    {
        // Changes a setting shared by the whole process, not by this file object alone.
        orvane_wstring::InitializeAnsiEncoding(encoding);
        {
            TextFile file(orvane_wstring(dir.File("ansi.txt")), kOpenWriteTruncate);
            // Write returns the bytes written, not the characters: three characters are 3 bytes in
            // ISO 8859-1 and 5 in UTF-8, where each accented letter takes two.
            EXPECT_EQ(file.Write(text), bytes.size());
        }
        EXPECT_EQ(dir.Read("ansi.txt"), bytes) << encoding;
    }
    // Leaves UTF-8 in force for later tests, whatever the order of the cases above.
    orvane_wstring::InitializeAnsiEncoding(kEncUtf8);
}
