// Connection strings: the syntax cases, the first key winning, braces in and out, the output
// string with DRIVER or DSN leading, the browse request text, and escaping that parses back.
#include "../OdbcTestSupport.h"
#include "odbc/settings/ConnectionSettingParser.h"
#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Checks connection strings in both directions. ParseConnectionString fills two maps, one with
// plain values and one with the raw text including braces, and returns whether DRIVER came before
// DSN. The raw map and that flag are what BuildConnectionString needs to write the string again,
// and EscapeValue must produce text that the parser reads back. The helpers turn the maps into
// pairs of UTF-8 strings, which come out in key order and not in the order of the input.
Pairs ToPairs(const ConnectionSettingMap& map)
{
    Pairs pairs;
    for (const auto& [key, value] : map)
    {
        pairs.emplace_back(key.GetAsUTF8(), value.GetStringValue());
    }
    return pairs;
}

struct Parsed
{
    // Has to be kept apart from the maps, because their key order no longer tells which of the two
    // came first.
    bool driverFirst = false;
    Pairs values;
    Pairs raw;
};

// Starts from empty maps. Tests that need entries present beforehand, or the maps after an error,
// call the parser directly.
Parsed Parse(const std::string& text)
{
    ConnectionSettingMap parsed;
    ConnectionSettingMap raw;
    Parsed result;
    result.driverFirst = ConnectionSettingParser::ParseConnectionString(orvane_wstring::FromUTF8(text), parsed, raw);
    result.values = ToPairs(parsed);
    result.raw = ToPairs(raw);
    return result;
}

TEST(ConnectionSettingParser, ParsesTheSyntaxCases)
{
    struct Case
    {
        const char* input;
        bool driverFirst;
        Pairs values;
    };
    // A value counts as braced only if the brace comes first after the blanks, so "b{c}d" is kept
    // as it is. A braced value ends at its closing brace: in "A={x}y;B=1" the next key begins
    // right there and becomes "Y;B". Blanks before a key or value are dropped, those after a value
    // stay, and keys are put in upper case, accented letters included.
    const Case cases[] = {
        {"", false, {}},
        {";", false, {}},
        {" ;;", false, {}},
        {"A=1; ", false, {{"A", "1"}}},
        {"DSN=a;DRIVER=b", false, {{"DRIVER", "b"}, {"DSN", "a"}}},
        {"driver = {x};dsn=y", true, {{"DRIVER", "x"}, {"DSN", "y"}}},
        {"UID=u;uid=v", false, {{"UID", "u"}}},
        {"DESC={a;b}}c}", false, {{"DESC", "a;b}c"}}},
        {"A=  x y  ;B=", false, {{"A", "x y  "}, {"B", ""}}},
        {" key =v", false, {{"KEY", "v"}}},
        {"A={x}y;B=1", false, {{"A", "x"}, {"Y;B", "1"}}},
        {"A=b{c}d;E={ = ; }", false, {{"A", "b{c}d"}, {"E", " = ; "}}},
        {"k\xC3\xA9y=v\xC3\xA9", false, {{"K\xC3\x89Y", "v\xC3\xA9"}}},
        {"PWD=a=b", false, {{"PWD", "a=b"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        const Parsed parsed = Parse(c.input);
        EXPECT_EQ(parsed.driverFirst, c.driverFirst);
        EXPECT_EQ(parsed.values, c.values);
    }
}

TEST(ConnectionSettingParser, RejectsBrokenSyntaxKeepingWhatCameBefore)
{
    // In "A={x}}" the two closing braces are read as one escaped brace, so the value has no end,
    // just as in "DESC={abc".
    for (const char* input : {"   ", "A=1;; ", "DESC={abc", "=x", "KEY", "A=1;B", "A={x}}"})
    {
        SCOPED_TRACE(input);
        ConnectionSettingMap parsed;
        ConnectionSettingMap raw;
        try
        {
            ConnectionSettingParser::ParseConnectionString(orvane_wstring(input), parsed, raw);
            ADD_FAILURE() << "accepted";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "InvalidConnStr");
            EXPECT_EQ(e.GetDiagState(), DIAG_GENERAL_ERROR);
        }
    }
    ConnectionSettingMap parsed;
    ConnectionSettingMap raw;
    EXPECT_THROW(ConnectionSettingParser::ParseConnectionString(orvane_wstring("A=1;B"), parsed, raw),
                 ErrorException);
    // Entries read before the error stay in the map, so a caller cannot assume that a failed parse
    // left it unchanged.
    EXPECT_EQ(ToPairs(parsed), (Pairs{{"A", "1"}}));
    // A default-constructed string is an error, while an empty text parses to no entries.
    EXPECT_THROW(ConnectionSettingParser::ParseConnectionString(orvane_wstring(), parsed, raw), ErrorException);
}

TEST(ConnectionSettingParser, KeysTheCallerHoldsAlreadyWin)
{
    ConnectionSettingMap parsed;
    ConnectionSettingMap raw;
    parsed[orvane_wstring("UID")] = Variant(orvane_wstring("kept"));
    ConnectionSettingParser::ParseConnectionString(orvane_wstring("uid=new;PWD=p"), parsed, raw);
    EXPECT_EQ(ToPairs(parsed), (Pairs{{"PWD", "p"}, {"UID", "kept"}}));
    // The key that lost is left out of the raw map too, so a string built from that map would not
    // contain the rejected value.
    EXPECT_EQ(ToPairs(raw), (Pairs{{"PWD", "p"}}));
}

TEST(ConnectionSettingParser, TheRawMapKeepsBracesAndTheOutputStringLeadsWithTheFirstOfDriverAndDsn)
{
    const Parsed parsed = Parse("DESC={a;b}}c};dsn=x;Zeta=1;Alpha= 2;DRIVER={d}");
    EXPECT_EQ(parsed.raw, (Pairs{{"ALPHA", "2"}, {"DESC", "{a;b}}c}"}, {"DRIVER", "{d}"}, {"DSN", "x"}, {"ZETA", "1"}}));
    ConnectionSettingMap parsedMap;
    ConnectionSettingMap raw;
    // Parsed again because BuildConnectionString takes the map itself, while Parse returns just
    // the pairs.
    const bool driverFirst = ConnectionSettingParser::ParseConnectionString(
        orvane_wstring("DESC={a;b}}c};dsn=x;Zeta=1;Alpha= 2;DRIVER={d}"), parsedMap, raw);
    // DSN leads because it stood before DRIVER in the input. The others follow in key order, each
    // closed by a semicolon, and keep their braces.
    EXPECT_EQ(ConnectionSettingParser::BuildConnectionString(raw, driverFirst).GetAsUTF8(),
              "DSN=x;ALPHA=2;DESC={a;b}}c};DRIVER={d};ZETA=1;");
    // The flag alone decides which key leads; with true, DSN falls back to its place in key order.
    EXPECT_EQ(ConnectionSettingParser::BuildConnectionString(raw, true).GetAsUTF8(),
              "DRIVER={d};ALPHA=2;DESC={a;b}}c};DSN=x;ZETA=1;");
    EXPECT_EQ(ConnectionSettingParser::BuildConnectionString(ConnectionSettingMap{}, false).GetAsUTF8(), "");
}

TEST(ConnectionSettingParser, BrowseTextMarksOptionalEntriesAndListsTheirValues)
{
    std::vector<BrowseEntry> entries(3);
    // The last field tells whether the entry is required; false puts the asterisk in front of the
    // key.
    entries[0] = {orvane_wstring("ROLE"), orvane_wstring(""), {Variant(u"a"), Variant(u"b")}, false};
    entries[1] = {orvane_wstring("UID"), orvane_wstring("User ID"), {Variant(u"?")}, true};
    // With no label the colon is left out too, and an empty list of values is written as {}.
    entries[2] = {orvane_wstring("X"), orvane_wstring(), {}, true};
    EXPECT_EQ(ConnectionSettingParser::BuildBrowseResultString(entries).GetAsUTF8(),
              "*ROLE={a,b};UID:User ID=?;X={};");
}

TEST(ConnectionSettingParser, EscapedValuesParseBack)
{
    // Braces are added when a reserved character occurs, and each closing brace inside is doubled:
    // "{x}" becomes "{{x}}}". Opening braces are not doubled.
    const std::pair<const char*, const char*> escapes[] = {
        {"abc", "abc"}, {"a;b", "{a;b}"}, {"a}b", "{a}}b}"}, {"", ""}, {"{x}", "{{x}}}"}, {"p@ss", "{p@ss}"}};
    for (const auto& [value, escaped] : escapes)
    {
        EXPECT_EQ(ConnectionSettingParser::EscapeValue(orvane_wstring(value)).GetAsUTF8(), escaped);
    }
    for (const char* value : {"a;b", "}}{", " lead", "x=y;z", "tail ", "\xC3\xA9;\xC3\xA9", "!()*,;=?[]{}@"})
    {
        SCOPED_TRACE(value);
        const std::string escaped = ConnectionSettingParser::EscapeValue(orvane_wstring::FromUTF8(value)).GetAsUTF8();
        // The second key shows that the value ended where it should. If the escaping failed, N
        // could be swallowed or the value split into more entries.
        const Parsed parsed = Parse("K=" + escaped + ";N=1");
        ASSERT_EQ(parsed.values.size(), 2u);
        const bool braced = escaped.front() == '{';
        std::string expected = value;
        // " lead" has no reserved character and gets no braces, so the parser removes its blank.
        // The blank after "tail " survives without them.
        if (!braced)
        {
            expected.erase(0, expected.find_first_not_of(' ')); // an unbraced value loses its leading blanks
        }
        EXPECT_EQ(parsed.values[0].second, expected);
    }
}

TEST(ConnectionSettingParser, ReservedCharactersAreExactlyTheListedBytes)
{
    const std::string reserved = "!()*,;=?[]{}@";
    // Goes through the whole range of a byte, so the bytes of multi-byte UTF-8 characters are
    // shown not to be reserved.
    for (int byte = 0; byte < 256; ++byte)
    {
        EXPECT_EQ(ConnectionSettingParser::IsReservedCharacter(static_cast<unsigned char>(byte)),
                  reserved.find(static_cast<char>(byte)) != std::string::npos && byte != 0)
            << byte;
    }
}
} // namespace
