// A DSN's section of odbc.ini replaced or removed whole, found as the ODBC installer finds it,
// with the other sections' lines left as they are and the replaced section's comments and
// unchanged lines kept.
#include "support/files/OdbcIniSection.h"

#include <gtest/gtest.h>

using namespace Orvane::Support;

namespace
{
// Splits at newlines without producing an empty line after a final newline: "a\n" gives one line,
// and "[Other]\nA=1" gives two. When no newline is left, the length passed to substr is larger
// than the rest and is cut to it.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();)
    {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Ends every line with a newline, so a text that lacked the last one does not come back identical;
// the expected texts take this into account.
std::string Text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\n";
    }
    return text;
}
} // namespace

TEST(OdbcIniSection, ASectionIsReplacedWholeInItsPlace)
{
    struct Case
    {
        const char* name;
        const char* before;
        const char* after;
    };
    // Where entries of the old section survive, their order wins: a section holding only Host gets
    // Host=h in that place and Driver=D after it. A new section takes the order of the given
    // entries.
    const Case cases[] = {
        {"empty file", "", "[Mine]\nDriver=D\nHost=h\n\n"},
        {"added at the end", "[Other]\nA=1", "[Other]\nA=1\n\n[Mine]\nDriver=D\nHost=h\n\n"},
        {"in its place, other letter case, old entries gone",
         "[First]\nA=1\n\n[mine]\nDriver=D\nOld=x\nHost=old\n\n[Last]\nB=2\n",
         "[First]\nA=1\n\n[Mine]\nDriver=D\nHost=h\n\n[Last]\nB=2\n"},
        {"comments after the last entry stay for the next section",
         "[Mine]\nHost=old\n# the next one\n[Last]\nB=2\n",
         "[Mine]\nHost=h\nDriver=D\n\n# the next one\n[Last]\nB=2\n"},
        {"a later section of the name goes", "[Mine]\nHost=1\n\n[Other]\nA=1\n\n[MINE]\nHost=2\n",
         "[Mine]\nHost=h\nDriver=D\n\n[Other]\nA=1\n\n"},
        {"an indented bracket is no header", "[Mine]\n [Fake]\nHost=old\n[Last]\n",
         "[Mine]\nHost=h\nDriver=D\n\n[Last]\n"},
        {"a longer name is another section", "[Mine2]\nA=1\n",
         "[Mine2]\nA=1\n\n[Mine]\nDriver=D\nHost=h\n\n"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> lines = Lines(c.before);
        ReplaceOdbcIniSection(lines, "Mine", {"Driver=D", "Host=h"});
        EXPECT_EQ(Text(lines), c.after) << c.name;
    }
}

TEST(OdbcIniSection, AReplacedSectionKeepsItsCommentsAndTheLinesOfUnchangedEntriesInTheirPlaces)
{
    // Traced through: "Driver = D" keeps its spacing because its value is unchanged, HOST=old
    // becomes Host=h in place, Tool=1 stays under its comment, and New=n is added after it. The
    // comment after the last entry stays with [Last].
    std::vector<std::string> lines = Lines("[Mine]\n# written by hand\nDriver = D\nHOST=old\n\n"
                                           "; the tool's own\nTool=1\nGone=x\nHost=again\n# the next one\n"
                                           "[Last]\n");
    ReplaceOdbcIniSection(lines, "Mine", {"Driver=D", "Host=h", "Tool=1", "New=n"});
    EXPECT_EQ(Text(lines),
              "[Mine]\n# written by hand\nDriver = D\nHost=h\n\n; the tool's own\nTool=1\nNew=n\n\n"
              "# the next one\n[Last]\n")
        << "an entry no longer held and a second one of a name go; a new one follows the last";
}

TEST(OdbcIniSection, RemovingTakesEverySectionOfTheNameAndNothingElse)
{
    std::vector<std::string> lines = Lines("; head\n[Mine]\nA=1\n\n[Other]\nB=2\n[MINE]\nC=3\n");
    // The lower-case name matches both [Mine] and [MINE]. The blank line after A=1 is left behind,
    // so it now follows the head comment.
    EXPECT_TRUE(RemoveOdbcIniSection(lines, "mine"));
    EXPECT_EQ(Text(lines), "; head\n\n[Other]\nB=2\n");
    // With no such section left the result is false and the lines do not change.
    EXPECT_FALSE(RemoveOdbcIniSection(lines, "Mine"));
    EXPECT_EQ(Text(lines), "; head\n\n[Other]\nB=2\n");
}
