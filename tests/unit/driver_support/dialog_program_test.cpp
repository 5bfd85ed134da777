// The setup program as the library runs it: the configuration's way there and back (every
// awkward character survives, anything but one whole exchange is refused), and one run of a
// program over two pipes (no deadlock on large input, no SIGPIPE when it stops reading, its
// status, a cap on what it may write, no descriptor of ours left open in it).
#include "../common/TempDirectory.h"
#include "driver_support/DSDialogProgram.h"
#include "driver_support/DSDialogTransfer.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Orvane::DriverSupport;
using Orvane::Support::orvane_wstring;

namespace
{
// Builds a configuration, encodes and decodes it, and runs small programs to check how their
// input, output and status are handled. Sample feeds both exchange tests: one compares every field
// after the round trip, the other damages the encoded text in one way at a time. The program tests
// write shell scripts into a temporary directory or use system tools, then inspect the outcome,
// where having run, a failure text and the exit status are separate answers. The last tests set
// environment variables to check how the program and a display are found.
DSDialogExchange Sample()
{
    DSDialogExchange exchange;
    exchange.requestType = kRequestConfigure;
    exchange.requiredOnly = true;
    exchange.savePassword = true;
    exchange.confirmed = true;
    exchange.driverName = orvane_wstring("Vazedez Driver");
    // Values that a line-based "name=value" text could break: line breaks, '=', '%', a control
    // character, letters beyond ASCII and an empty value. "%41" must come back as those three
    // characters, not as "A", so '%' itself has to be escaped.
    exchange.settings = {
        {orvane_wstring("DSN"), orvane_wstring("Sales")},
        {orvane_wstring("PWD"), orvane_wstring::FromUTF8("p=w%d\nline2\r\t\x01 Zürich €")},
        {orvane_wstring("Description"), orvane_wstring("")},
        {orvane_wstring("Key=With=Equals"), orvane_wstring("%41")},
    };
    return exchange;
}

TEST(DialogExchange, EveryFieldAndAwkwardCharacterSurvivesTheWayThereAndBack)
{
    const DSDialogExchange sent = Sample();
    // The line break before "line2" must be written as the three characters "%0A", so "line2"
    // starts exactly 3 after that escape. A raw line break would leave the escape unfound and the
    // two positions unequal.
    const std::string text = EncodeDialogExchange(sent);
    // One line per field: no raw line break, '=' or '%' from a value reaches the text.
    EXPECT_EQ(text.find("line2"), text.find("%0Aline2") + 3);
    const auto received = DecodeDialogExchange(text);
    // Stops the test when decoding fails, since the result is dereferenced from here on.
    ASSERT_TRUE(received);
    EXPECT_EQ(received->requestType, sent.requestType);
    EXPECT_TRUE(received->requiredOnly);
    EXPECT_TRUE(received->savePassword);
    EXPECT_TRUE(received->confirmed);
    EXPECT_EQ(received->driverName.GetAsUTF8(), "Vazedez Driver");
    ASSERT_EQ(received->settings.size(), sent.settings.size());
    // Equal sizes plus every sent key being found also rule out extra settings. The count is
    // asserted first because at() throws for a missing key.
    for (const auto& [key, value] : sent.settings)
    {
        ASSERT_EQ(received->settings.count(key), 1U) << key.GetAsUTF8();
        EXPECT_EQ(received->settings.at(key).GetAsUTF8(), value.GetAsUTF8()) << key.GetAsUTF8();
    }
}

TEST(DialogExchange, AnythingButOneWholeExchangeIsRefused)
{
    const std::string whole = EncodeDialogExchange(Sample());
    const std::string head = "orvane-setup-dialog 1\n";
    // Most cases put one bad line between a valid first line and "end", so only that line can
    // cause the refusal. Cutting the last character leaves "end" without its line break, which is
    // still incomplete. Host and host count as the same setting, so key names are compared without
    // regard to case.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"cut before the last line", whole.substr(0, whole.rfind("end\n"))},
        {"cut inside the last line", whole.substr(0, whole.size() - 1)},
        {"another format", "orvane-setup-dialog 2\nend\n"},
        {"something after the last line", whole + "confirmed=1\n"},
        {"a name given twice", head + "confirmed=0\nconfirmed=1\nend\n"},
        {"a setting given twice", head + "setting=Host=a\nsetting=host=b\nend\n"},
        {"an unknown name", head + "colour=red\nend\n"},
        {"a line without '='", head + "confirmed\nend\n"},
        {"a switch that is not 0 or 1", head + "confirmed=yes\nend\n"},
        {"a request type out of range", head + "request-type=3\nend\n"},
        {"a request type that is no number", head + "request-type=1x\nend\n"},
        {"a bad escape", head + "setting=Host=%G1\nend\n"},
        {"an escape cut short", head + "setting=Host=%4\nend\n"},
        {"a setting without a value part", head + "setting=Host\nend\n"},
        {"a setting without a name", head + "setting==x\nend\n"},
    };
    for (const auto& [what, text] : cases)
    {
        EXPECT_FALSE(DecodeDialogExchange(text)) << what;
    }
    // The counterpart to the cases above: the same first and last lines with nothing between them
    // are accepted.
    EXPECT_TRUE(DecodeDialogExchange(head + "end\n")) << "every field may be left at its default";
}

class ProgramRun : public ::testing::Test
{
protected:
    // A shell script as the program.
    std::string Script(const std::string& name, const std::string& body)
    {
        const std::string path = m_directory.File(name);
        // The first line makes the system run the file with the shell. Writing the file does not
        // make it executable, hence the change of mode that follows.
        m_directory.Write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // Must stay before m_dir, which is initialised from it.
    OrvaneTest::TempDirectory m_directory;
    const std::string m_dir = m_directory.Path().string();
};

TEST_F(ProgramRun, LargeInputAndOutputFlowBothWaysAtOnce)
{
    // More than both pipes hold: a writer that wrote everything before reading would stall.
    const std::string input(1 << 20, 'x');
    // The cap of 2 MiB lies above the 1 MiB that cat sends back, so only the two-way flow is
    // tested.
    const DSProgramOutcome outcome = RunProgram("/bin/cat", {}, input, 2 << 20);
    EXPECT_TRUE(outcome.ran);
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.output.size(), input.size());
}

TEST_F(ProgramRun, AProgramThatEndsWithoutReadingNeitherStallsNorSignalsTheCaller)
{
    const std::string path = Script("early", "echo partial; exit 3");
    // The script exits without reading its 1 MiB of input, so the caller ends up writing to a pipe
    // with no reader. By default that signal would kill the test process. The unread input is no
    // failure, and status 3 and the output still arrive.
    const DSProgramOutcome outcome = RunProgram(path, {}, std::string(1 << 20, 'x'), 1024);
    EXPECT_TRUE(outcome.ran);
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
    EXPECT_EQ(outcome.exitStatus, 3);
    EXPECT_EQ(outcome.output, "partial\n");
}

TEST_F(ProgramRun, StatusArgumentsAndCapOfTheProgram)
{
    // $$ is the shell's own process number, so the script kills itself. It did run, but has no
    // exit code to report, hence -1.
    const DSProgramOutcome killed = RunProgram(Script("killed", "kill -9 $$"), {}, "", 1024);
    EXPECT_TRUE(killed.ran);
    EXPECT_EQ(killed.exitStatus, -1) << "a signal is no exit code";

    // printf repeats its format for every argument, so each one ends in '|'. "a b" staying in one
    // piece shows that no shell splits the arguments on the way.
    const DSProgramOutcome arguments =
        RunProgram(Script("args", "printf '%s|' \"$0\" \"$@\""), {"a b", "--x"}, "", 1024);
    EXPECT_EQ(arguments.output, m_dir + "/args|a b|--x|");

    // 8192 bytes come back against a cap of 100. The program still counts as run; the failure text
    // is what tells the caller.
    const DSProgramOutcome flood = RunProgram("/bin/cat", {}, std::string(8192, 'y'), 100);
    EXPECT_TRUE(flood.ran);
    EXPECT_FALSE(flood.failure.empty()) << "more than the cap is a failure";

    // A program that cannot be started differs from one that fails: ran is false, and the failure
    // text is set.
    const DSProgramOutcome missing = RunProgram(m_dir + "/none", {}, "", 1024);
    EXPECT_FALSE(missing.ran);
    EXPECT_FALSE(missing.failure.empty());
}

TEST_F(ProgramRun, OnlyTheStandardDescriptorsReachTheProgram)
{
    // A descriptor the application left inheritable, on a number of its own.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    // dup2 leaves the copy open across an exec, as the first descriptor is. A number as high as 57
    // cannot be confused with one that ls opens for itself.
    ASSERT_EQ(::dup2(leaked, 57), 57);
    // /proc/self is ls itself, so it lists its own descriptors. That includes the one it reads the
    // folder with, which is why the checks look for parts of the output and not for the whole.
    const DSProgramOutcome outcome = RunProgram("/bin/ls", {"/proc/self/fd"}, "", 4096);
    ::close(57);
    ::close(leaked);
    ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
    EXPECT_EQ(outcome.output.find("57"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("0\n1\n2\n"), std::string::npos) << outcome.output;
}

TEST_F(ProgramRun, TheVariableNamesTheProgramOnlyWhenItIsAnExecutableFile)
{
    const std::string program = Script("setup", "exit 0");
    m_directory.Write("plain", "not a program");
    // A folder usually carries execute permission too, so testing that permission alone would
    // accept it; the target must also be a regular file.
    const std::pair<std::string, std::string> cases[] = {
        {program, program},    {m_dir + "/plain", ""}, // not executable
        {m_dir, ""},                                   // a folder
        {m_dir + "/none", ""},                         // missing
        {"setup", ""},                                 // relative: never searched for
    };
    for (const auto& [named, found] : cases)
    {
        // Lives for one round of the loop, so each case sees its own value of the variable.
        const OrvaneTest::ScopedEnvironment variable("ORVANE_SETUP_PROGRAM", named.c_str());
        EXPECT_EQ(FindDialogProgram("vazedezodbc-setup", nullptr), found) << named;
    }
}

TEST(Display, EitherWindowSystemVariableCountsWhenNotEmpty)
{
    const struct
    {
        const char* display;
        const char* wayland;
        // An empty variable counts as unset, and one filled variable is enough: an empty DISPLAY
        // does not outweigh a filled WAYLAND_DISPLAY.
        bool has;
    } cases[] = {
        {nullptr, nullptr, false},    {"", "", false}, {":0", nullptr, true},
        {nullptr, "wayland-0", true}, {"", "w", true},
    };
    for (const auto& c : cases)
    {
        const OrvaneTest::ScopedEnvironment display("DISPLAY", c.display);
        const OrvaneTest::ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
        // A null pointer must not be streamed as text, so an unset variable is printed as a word
        // of its own.
        EXPECT_EQ(HasDisplay(), c.has)
            << (c.display ? c.display : "(unset)") << " " << (c.wayland ? c.wayland : "(unset)");
    }
}
} // namespace
