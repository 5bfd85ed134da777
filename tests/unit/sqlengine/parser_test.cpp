// The parse entry and the parser driver: limits of the connection, parameter numbering, stack and
// nesting limits, long statements, and failures that leave nothing behind.
#include "StressStatements.h"
#include "sqlengine/PSParserException.h"
#include "support/exceptions/SEExceptions.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane::SQLEngine;
using namespace Orvane::SQLEngine::Testing;
using Orvane::Support::ErrorException;
using Orvane::Support::orvane_wstring;

// Runs the parse and returns the failure's key and parameters, or "accepted".
std::string Outcome(const std::string& sql, PSParserLimits& limits)
{
    try
    {
        // The tree is dropped at once, since only the fact that the parse succeeded counts here.
        Parse(sql, limits);
        return "accepted";
    }
    catch (const ErrorException& e)
    {
        // Each parameter follows the key after one blank: the key MaxCatalogNameLenExceeded with
        // abcd and 3 becomes "MaxCatalogNameLenExceeded abcd 3". An exception of an unrelated type
        // is not caught and fails the test.
        std::string text = Key(e);
        for (const std::string& parameter : Parameters(e))
        {
            text += " " + parameter;
        }
        return text;
    }
}

struct LimitCase
{
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing. Each one sets
    // just the limit its case is about, leaving the others at their defaults.
    void (*set)(PSParserLimits&);
    const char* accepted;
    // Parsed twice: once to meet the limit and once with enforcement off, where the same statement
    // has to pass.
    const char* refused;
    const char* outcome;
};

class ConnectionLimits : public testing::TestWithParam<LimitCase>
{
};

TEST_P(ConnectionLimits, AreCheckedWhileParsing)
{
    const LimitCase& c = GetParam();
    PSParserLimits limits;
    c.set(limits);
    EXPECT_EQ("accepted", Outcome(c.accepted, limits));
    EXPECT_EQ(c.outcome, Outcome(c.refused, limits));
    // With enforcement off none of these limits holds.
    PSParserLimits off;
    off.m_enforcementOff = true;
    c.set(off);
    EXPECT_EQ("accepted", Outcome(c.refused, off));
}

// Each pair sits on both sides of its limit. SELECT 123 has exactly 10 characters and SELECT 1234
// has 11. 'abc' counts 5 with its quotes, 'abcd' counts 6. The derived table in the Tables case
// adds only the table inside it, so t and u make 2, while t, u and v make 3. A quoted name is
// measured after its quotes are reduced: ab"cd has 5 units.
INSTANTIATE_TEST_SUITE_P(
    Parser, ConnectionLimits,
    testing::Values(
        // The counts run over the whole statement, subqueries included.
        LimitCase{"SelectColumns", [](PSParserLimits& l) { l.m_maxColumnsInSelect = 2; },
                  "SELECT a FROM t WHERE b IN (SELECT c FROM u)",
                  "SELECT a, b FROM t WHERE b IN (SELECT c FROM u)", "MaxColumnsInSelectExceeded 2"},
        // The first GROUP BY expression is not counted.
        LimitCase{"GroupBy", [](PSParserLimits& l) { l.m_maxColumnsInGroupBy = 1; },
                  "SELECT a FROM t GROUP BY a, b", "SELECT a FROM t GROUP BY a, b, c",
                  "MaxColumnsInGroupByExceeded 1"},
        LimitCase{"OrderBy", [](PSParserLimits& l) { l.m_maxColumnsInOrderBy = 2; },
                  "SELECT a FROM t ORDER BY a, b", "SELECT a FROM t ORDER BY a, b, c",
                  "MaxColumnsInOrderByExceeded 2"},
        LimitCase{"Tables", [](PSParserLimits& l) { l.m_maxTablesInSelect = 2; },
                  "SELECT a FROM t, (SELECT b FROM u) x", "SELECT a FROM t, u JOIN v ON 1 = 1",
                  "MaxTablesInSelectExceeded 2"},
        LimitCase{"CatalogName", [](PSParserLimits& l) { l.m_maxCatalogNameLength = 3; },
                  "SELECT abc..t.a FROM abc..t", "SELECT a FROM abcd.s.t",
                  "MaxCatalogNameLenExceeded abcd 3"},
        LimitCase{"SchemaName", [](PSParserLimits& l) { l.m_maxSchemaNameLength = 3; },
                  "SELECT abc.t.* FROM abc.t", "SELECT abcd.t.* FROM t", "MaxSchemaNameLenExceeded abcd 3"},
        LimitCase{"TableName", [](PSParserLimits& l) { l.m_maxTableNameLength = 3; }, "SELECT abc.a FROM abc",
                  "SELECT a FROM \"ab\"\"cd\"", "MaxTableNameLenExceeded ab\"cd 3"},
        LimitCase{"ColumnName", [](PSParserLimits& l) { l.m_maxColumnNameLength = 3; },
                  "SELECT abc AS xyz FROM t", "SELECT a AS wxyz FROM t", "MaxColumnNameLenExceeded wxyz 3"},
        // Names are measured in UTF-16 code units.
        LimitCase{"ColumnNameUnits", [](PSParserLimits& l) { l.m_maxColumnNameLength = 3; },
                  "SELECT ééé FROM t", "SELECT éééé FROM t", "MaxColumnNameLenExceeded éééé 3"},
        LimitCase{"ProcedureName", [](PSParserLimits& l) { l.m_maxProcedureNameLength = 3; }, "{call abcdef}",
                  "{call s.abcd}", "MaxProcedureNameLenExceeded abcd 3"},
        LimitCase{"CharLiteral", [](PSParserLimits& l) { l.m_maxCharLiteralLength = 5; }, "SELECT 'abc'",
                  "SELECT 'abcd'", "MaxCharLiteralLenExceeded 'abcd' 5"},
        LimitCase{"StatementLength", [](PSParserLimits& l) { l.m_maxStatementLength = 10; }, "SELECT 123",
                  "SELECT 1234", "MaxStatementLenExceeded 10"},
        LimitCase{"ReservedWord",
                  [](PSParserLimits& l)
                  {
                      // The blank after the first comma matters: the entry with the leading blank
                      // does not match the word bar, so SELECT bar is accepted. FOO matches Foo
                      // whatever the case, and the error repeats the word as the statement wrote
                      // it.
                      l.m_reservedKeywordText = orvane_wstring(u"FOO, BAR,UPSERT");
                      // The parser looks words up in the set built here, so this call has to
                      // follow the change of the text.
                      l.BuildReservedKeywords();
                  },
                  "SELECT bar FROM t", "SELECT a FROM Foo", "ReservedKeywordUsed Foo"},
        LimitCase{"ReservedRelaxedKeyword",
                  [](PSParserLimits& l)
                  {
                      // UPSERT is also a keyword of the grammar that may serve as a name.
                      // Reserving it refuses the bare word but leaves the quoted name usable.
                      l.m_reservedKeywordText = orvane_wstring(u"UPSERT");
                      l.BuildReservedKeywords();
                  },
                  "SELECT \"upsert\" FROM t", "SELECT upsert FROM t", "ReservedKeywordUsed upsert"}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(Parser, IdentifierLengthHoldsEvenWithEnforcementOff)
{
    PSParserLimits limits;
    limits.m_enforcementOff = true;
    limits.m_maxIdentifierLength = 255;
    // 255 letters are exactly the maximum and pass; the next check adds one letter and fails.
    EXPECT_EQ("accepted", Outcome("SELECT " + std::string(255, 'a'), limits));
    EXPECT_EQ("MaxIdentifierLenExceeded " + std::string(256, 'a') + " 255",
              Outcome("SELECT " + std::string(256, 'a'), limits));
    // The quotes are not part of the name: the reported text has 256 letters without them, the
    // same as for the bare name.
    EXPECT_EQ("MaxIdentifierLenExceeded " + std::string(256, 'a') + " 255",
              Outcome("SELECT \"" + std::string(256, 'a') + "\"", limits));
}

TEST(Parser, TopAndLimitTogetherFailWithTheirOwnError)
{
    try
    {
        Parse("SELECT TOP 5 * FROM t LIMIT 10");
        FAIL();
    }
    catch (const SESqlErrorException& e)
    {
        EXPECT_EQ("TopAndLimit", Key(e));
        // This error names no text and no mark, unlike the general parsing failure, so its
        // parameter list is empty.
        EXPECT_TRUE(Parameters(e).empty());
        EXPECT_EQ("42000", std::string(Orvane::Support::GetSqlState(e.GetDiagState())));
    }
}

TEST(Parser, ParameterMarkersAreNumberedFromOneAtEveryParse)
{
    // The second round shows that the numbering belongs to one parse. A counter that lived on
    // would start this round at ?4.
    for (int round = 0; round < 2; ++round)
    {
        auto tree = Parse("{? = call p(?, , ?)}");
        // The return marker takes 1 and the arguments take 2 and 3. The empty argument between
        // them becomes ?default and uses up no number.
        EXPECT_EQ("PROCEDURE_CALL(?1, PROCEDURE(PROCEDURE_NAME(SCHEMA_NAME(NULL, NULL), p), "
                  "PARAMETER_LIST(?2, ?default, ?3)))",
                  Dump(tree->GetRoot()));
    }
}

TEST(Parser, FailuresCarryTheirStateAndComponent)
{
    struct FailureCase
    {
        const char* sql;
        const char* sqlState;
        const char* key;
    };
    // The last two cases differ in where they fail. Twenty nines exceed a signed 64-bit integer,
    // so the scanner yields a decimal token that the grammar does not accept there. Ten nines
    // still fit, so they reach the range check and fail with its error.
    const FailureCase cases[] = {
        {"SELECT * FORM t", "42000", "ParsingFailure"},
        {"SELECT {fn f(x)} FROM {ojx a JOIN b ON 1 = 1}", "HY000", "UknownParsingFailure"},
        {"SELECT INTERVAL '5' DAY (0)", "HY000", "LeadingPrecisionRangeError"},
        {"SELECT INTERVAL '5' SECOND (2, 10)", "HY000", "FractionalPrecisionRangeError"},
        {"SELECT INTERVAL '5' DAY (99999999999999999999)", "42000", "ParsingFailure"},
        {"SELECT INTERVAL '5' DAY (9999999999)", "HY000", "LeadingPrecisionRangeError"},
    };
    for (const FailureCase& c : cases)
    {
        try
        {
            Parse(c.sql);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << c.sql;
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(c.key, Key(e)) << c.sql;
            EXPECT_EQ(c.sqlState, std::string(Orvane::Support::GetSqlState(e.GetDiagState()))) << c.sql;
            EXPECT_EQ(4, e.GetComponentId()) << c.sql;
        }
    }
}

TEST(Parser, ReportedErrorsKeepTheirRecord)
{
    try
    {
        Parse("SELECT * FROM");
        FAIL();
    }
    catch (const PSParserException& e)
    {
        EXPECT_TRUE(e.GetErrorRecord().m_hasError);
        // The first character stands at column 2, so SELECT covers 2 to 7, the star is at 9 and
        // FROM covers 11 to 14. The error at the end of the input is reported at the end of FROM.
        EXPECT_EQ(14, e.GetErrorRecord().m_column);
        EXPECT_EQ("syntax error", e.GetErrorRecord().m_message.GetAsUTF8());
    }
}

TEST(Parser, AMarkMovedBackStaysOnACharacterBoundary)
{
    // A TOP value of the wrong kind moves the mark back by its UTF-16 units, fewer than its UTF-8
    // bytes here; the mark must not split a character.
    PSParserLimits limits;
    // The string 'éé' starts at byte 11 and ends before byte 17. It has 4 UTF-16 units, and 17 - 4
    // = 13 falls inside the first é, so the mark goes back to byte 12, just after the opening
    // quote.
    EXPECT_EQ("ParsingFailure syntax error SELECT TOP '<<< ??? >>>éé' * FROM t",
              Outcome("SELECT TOP 'éé' * FROM t", limits));
    // An escape of an unknown letter moves it back by the bytes of the string: before the string.
    EXPECT_EQ("ParsingFailure syntax error SELECT {x <<< ??? >>>'ééé'}", Outcome("SELECT {x 'ééé'}", limits));
}

TEST(Parser, NestedParenthesesUpToTheParserStack)
{
    PSParserLimits limits;
    EXPECT_EQ("accepted", Outcome("SELECT " + Repeat("(", 100) + "x" + Repeat(")", 100), limits));
    // These parentheses need more parser stack than is allowed, which has to end in an ordinary
    // parsing failure and not in a crash.
    const std::string deep = "SELECT " + Repeat("(", 12000) + "x" + Repeat(")", 12000);
    const std::string outcome = Outcome(deep, limits);
    // The message contains the whole statement with its 12000 parentheses, so only its start is
    // compared and at most 80 characters are printed on failure.
    EXPECT_EQ(0u, outcome.find("ParsingFailure memory exhausted SELECT ((")) << outcome.substr(0, 80);
}

TEST(Parser, NestingDeeperThanTheGeneratorAllowsIsRefusedWithAMark)
{
    PSParserLimits limits;
    const auto nested = [](std::size_t depth)
    { return "SELECT " + Repeat("f(", depth) + "x" + Repeat(")", depth) + " FROM t"; };
    // Each call nests three nodes: the function, its FUNC node and its argument list.
    EXPECT_EQ("accepted", Outcome(nested(kPSMaxNestingDepth / 3 - 2), limits));
    // As many calls as the limit allows nodes gives about three times the permitted depth.
    const std::string outcome = Outcome(nested(kPSMaxNestingDepth), limits);
    EXPECT_EQ(0u, outcome.find("ParsingFailure statement nested too deeply SELECT f(f("))
        << outcome.substr(0, 80);
    // The mark stands between two closing parentheses: a call is built when it closes, so the
    // depth grows from the inside outwards and passes the limit there.
    EXPECT_NE(std::string::npos, outcome.find(")<<< ??? >>>)")) << outcome;
}

TEST(Parser, LongChainsOfOneOperatorParseAndGenerateFlat)
{
    // A chain nests only in the tree, not in the generator: 20000 terms are fine on any stack.
    const std::size_t terms = 20000;
    auto tree = Parse(LongOrChain(terms));
    const std::string sql92 = GenerateSql92(tree->GetRoot());
    // The chain groups from the left, so every operator adds one opening parenthesis at the front:
    // 20000 terms have 19999 operators and as many parentheses.
    EXPECT_EQ(0u, sql92.find("SELECT \"a\" FROM \"t\" WHERE " + Repeat("(", terms - 1) +
                             "\"x\" = 0 OR \"x\" = 1)"));
    // The expected ending is 12 characters long, so exactly that many are taken from the end of
    // the generated text.
    EXPECT_EQ(std::string(" OR \"x\" = 1)"), sql92.substr(sql92.size() - 12));
}

TEST(Parser, TheDeepestAcceptedStatementsFitAWorkerThreadStack)
{
    for (const std::string& sql : DeepestAcceptedStatements())
    {
        // An empty result stands for success. Parsing and generating both run on the worker
        // thread, because the nesting limit has to suit that stack and not just the one of the
        // main thread.
        EXPECT_EQ("",
                  ParseAndGenerateOnAWorkerStack(sql, [](PSParseNode* root) { return GenerateSql92(root); }));
    }
}

TEST(Parser, AFailingCheckLeavesNoNodeOrStackBehind)
{
    // The limit check fails deep inside a statement whose parser stacks have grown onto the heap;
    // the sanitizer build finds any leak.
    PSParserLimits limits;
    limits.m_maxColumnNameLength = 3;
    // The name is checked when the scanner has already passed 1000 open parentheses, so the
    // exception leaves the parser with all of them still pending.
    const std::string sql = "SELECT " + Repeat("(", 1000) + "abcd" + Repeat(")", 1000) + " FROM t";
    EXPECT_EQ("MaxColumnNameLenExceeded abcd 3", Outcome(sql, limits));
}
} // namespace
