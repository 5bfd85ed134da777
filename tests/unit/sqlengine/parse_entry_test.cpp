// The parse entry: the limits come from the connection's properties, read once per parse.
#include "../common/TestDSIObjects.h"
#include "SqlEngineTestSupport.h"
#include "dsi/DSIException.h"
#include "sqlengine/PSParser.h"
#include "support/text/NarrowStringUtils.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane;
using namespace Orvane::SQLEngine;
using namespace Orvane::SQLEngine::Testing;
using Support::orvane_wstring;

// Reduces a parse to a short text: the first 16 characters of the dump, just enough for
// SELECT_STATEMENT or TOP_LEVEL_SELECT, or the key followed by its parameters, separated by
// spaces.
std::string Outcome(const DSI::IConnection& connection, const std::string& sql, bool enforcementOff = false)
{
    try
    {
        auto tree = PSParser::Parse(&connection, orvane_wstring::FromUTF8(sql), enforcementOff);
        return tree != nullptr ? Dump(tree->GetRoot()).substr(0, 16) : "no tree";
    }
    catch (const Support::ErrorException& e)
    {
        std::string text = Key(e);
        for (const std::string& parameter : Parameters(e))
        {
            text += " " + parameter;
        }
        return text;
    }
}

// With no property set, a name of 255 characters passes and one of 256 fails; the message carries
// the name and the maximum.
TEST(ParseEntry, DefaultConnectionLimitsOnlyNames)
{
    OrvaneTest::TestDSITree tree;
    DSI::IConnection& connection = *tree.connection;
    EXPECT_EQ("TOP_LEVEL_SELECT", Outcome(connection, "SELECT a, b, c FROM t, u ORDER BY a, b"));
    EXPECT_EQ("SELECT_STATEMENT", Outcome(connection, "SELECT " + std::string(255, 'x')));
    EXPECT_EQ("MaxIdentifierLenExceeded " + std::string(256, 'x') + " 255",
              Outcome(connection, "SELECT " + std::string(256, 'x')));
}

// Properties set on the connection apply to the next parse, so one connection serves the whole
// test. Each refused statement breaks just one limit, which makes the expected key certain.
TEST(ParseEntry, ReadsTheLimitsOfTheConnection)
{
    OrvaneTest::TestDSITree tree;
    DSI::IConnection& connection = *tree.connection;
    connection.SetProperty(DSI::kConnMaxColumnsInSelect, Support::MakeNewUInt16AttributeData(2));
    connection.SetProperty(DSI::kConnMaxStatementLen, Support::MakeNewUInt32AttributeData(40));
    connection.SetProperty(DSI::kConnKeywords,
                           Support::MakeNewWStringAttributeData(orvane_wstring(u"UPSERT,INSTR,LPAD")));
    EXPECT_EQ("SELECT_STATEMENT", Outcome(connection, "SELECT a, b FROM t"));
    EXPECT_EQ("MaxColumnsInSelectExceeded 2", Outcome(connection, "SELECT a, b, c FROM t"));
    // This text has 46 characters against a maximum of 40, while the other statements here stay
    // below it.
    EXPECT_EQ("MaxStatementLenExceeded 40",
              Outcome(connection, "SELECT a FROM t WHERE b = 'a rather long text'"));
    // The keyword is set as LPAD but matches lpad, and the message repeats the word as the
    // statement wrote it.
    EXPECT_EQ("ReservedKeywordUsed lpad", Outcome(connection, "SELECT lpad(a) FROM t"));
    // With enforcement off only the identifier length is read and checked.
    EXPECT_EQ("SELECT_STATEMENT", Outcome(connection, "SELECT a, b, c, lpad(d) FROM t", true));
    connection.SetProperty(DSI::kConnMaxIdentifierLen, Support::MakeNewUInt16AttributeData(3));
    // Four characters against a maximum of 3 fail even with enforcement off.
    EXPECT_EQ("MaxIdentifierLenExceeded abcd 3", Outcome(connection, "SELECT abcd", true));
}

// 0 is no maximum, as SQL_MAX_IDENTIFIER_LEN answers it: words, quoted names and ODBC type names
// of any length pass, with the limits enforced or not.
TEST(ParseEntry, AMaximumIdentifierLengthOf0IsNone)
{
    OrvaneTest::TestDSITree tree;
    DSI::IConnection& connection = *tree.connection;
    connection.SetProperty(DSI::kConnMaxIdentifierLen, Support::MakeNewUInt16AttributeData(0));
    // Both names have 300 characters, above the default maximum of 255, so they pass only if 0
    // really lifts the limit.
    const std::string sql = "SELECT " + std::string(300, 'x') + ", \"" + std::string(300, 'q') +
                            "\", {fn CONVERT(a, SQL_VARCHAR)} FROM t";
    for (const bool enforcementOff : {false, true})
    {
        EXPECT_EQ("SELECT_STATEMENT", Outcome(connection, sql, enforcementOff)) << enforcementOff;
    }
}

// The column maximum is read as a 16-bit value, so a 32-bit one fails even though the statement
// has a single column. With enforcement off that property is not read, and the same connection
// parses.
TEST(ParseEntry, APropertyOfTheWrongTypeStopsTheParseBeforeItStarts)
{
    OrvaneTest::TestDSITree tree;
    DSI::IConnection& connection = *tree.connection;
    connection.SetProperty(DSI::kConnMaxColumnsInSelect, Support::MakeNewUInt32AttributeData(2));
    // The cut at 16 characters leaves just the key InvalidOperation, without its parameters.
    EXPECT_EQ("InvalidOperation", Outcome(connection, "SELECT a").substr(0, 16));
    EXPECT_EQ("SELECT_STATEMENT", Outcome(connection, "SELECT a", true));
}

// Asks the connection directly, without a parse. The refused number comes back as the text of the
// only parameter.
TEST(ParseEntry, UnknownConnectionPropertiesAreRefused)
{
    OrvaneTest::TestDSITree tree;
    DSI::IConnection& connection = *tree.connection;
    try
    {
        connection.GetProperty(171);
        FAIL();
    }
    catch (const DSI::DSIException& e)
    {
        EXPECT_EQ("DSIConnPropNotFound", Key(e));
        EXPECT_EQ(std::vector<std::string>{"171"}, Parameters(e));
        EXPECT_EQ(2, e.GetComponentId());
    }
}
} // namespace

// Covers a zero byte between tokens, at the very end, in both kinds of comment, and also inside a
// string literal and a quoted name. A parser that took it for the end of the text would accept
// "SELECT 1\0 garbage" as SELECT 1.
TEST(ParseEntry, AZeroByteOutsideALiteralIsASyntaxErrorNotTheEndOfTheText)
{
    OrvaneTest::TestDSITree tree;
    DSI::IConnection& connection = *tree.connection;
    using namespace std::string_literals;
    // The s suffix keeps the full length of each text; a plain C string would be cut at the zero
    // byte, and the case would test nothing.
    for (const std::string& sql : {"SELECT 1\0 garbage"s, "SELECT 1\0"s, "SELECT a FROM t /* \0 */"s,
                                   "SELECT a -- \0\nFROM t"s, "SELECT 'a\0b'"s, "SELECT \"a\0\""s})
    {
        try
        {
            PSParser::Parse(&connection, orvane_wstring::FromUTF8(sql), false);
            // Records the failure and goes on, so the remaining texts are still tried. The zero
            // bytes are escaped to make them visible in the message.
            ADD_FAILURE() << "parsed: " << Support::StringEscapeNulls(sql);
        }
        catch (const Support::ErrorException& e)
        {
            // Compares the diagnostic state and not the key, so the texts may fail with different
            // messages as long as each is a syntax error.
            EXPECT_EQ(e.GetDiagState(), Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION)
                << Key(e) << ": " << Support::StringEscapeNulls(sql);
        }
    }
}
