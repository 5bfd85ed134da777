// The scanner: longest match with the earlier rule winning a tie, token values, column counting
// and the lexical checks.
#include "SqlEngineTestSupport.h"
#include "sqlengine/PSGrammar.hpp"
#include "sqlengine/PSScanner.h"
#include "sqlengine/PSScannerTables.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane::SQLEngine;
using namespace Orvane::SQLEngine::Testing;

struct Token
{
    int code;
    std::string value; // "-" for a token without text
    // Counting starts at 1 before the first character, so a statement's first token begins at
    // column 2. The columns count bytes: a lone é covers 2 to 3.
    int firstColumn;
    int lastColumn;

    // Compares code, value and both columns, so a single EXPECT_EQ on two vectors checks the
    // number, order and position of the tokens.
    bool operator==(const Token&) const = default;
};

// GoogleTest finds this operator through the namespace of Token and uses it to print a mismatch,
// for example 5(a)@2-2, instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Token& token)
{
    return out << token.code << "(" << token.value << ")@" << token.firstColumn << "-" << token.lastColumn;
}

std::vector<Token> Scan(const std::string& text, PSParserLimits& limits)
{
    PSParseTreeBuilder builder(&limits, Orvane::Support::orvane_wstring::FromUTF8(text));
    PSScanner scanner(text, builder, limits);
    // Declared outside the loop because the scanner moves on from the location of the token
    // before. A fresh one each time would put every token at the start.
    PSLocation location{1, 1, 1, 1};
    std::vector<Token> tokens;
    for (;;)
    {
        PSSemanticValue value{};
        // Cleared for each token, so that one which sets no text is recorded as "-" and does not
        // repeat the text of the token before.
        value.text = nullptr;
        const int code = scanner.NextToken(&value, &location);
        // Code 0 marks the end of the input and is not recorded, so a text of nothing but a
        // comment gives an empty list.
        if (code == 0)
        {
            return tokens;
        }
        // The text is copied into the string of the token here, so the result does not depend on
        // the local scanner and builder after the return.
        tokens.push_back(
            {code, value.text != nullptr ? value.text : "-", location.first_column, location.last_column});
    }
}

// Scans with default limits, for the cases that test matching alone.
std::vector<Token> Scan(const std::string& text)
{
    PSParserLimits limits;
    return Scan(text, limits);
}

struct ScanCase
{
    const char* text;
    std::vector<Token> tokens;
};

class ScannerTokens : public testing::TestWithParam<ScanCase>
{
};

TEST_P(ScannerTokens, MatchesLongestAndCountsColumns)
{
    EXPECT_EQ(GetParam().tokens, Scan(GetParam().text)) << GetParam().text;
}

// Columns follow the source and not the value: 'it''s' covers 2 to 8, seven characters, though its
// value has six. When a longer match cannot be completed, the scanner falls back: 1e has no
// exponent digits, so it gives the number 1 and the name e. The number of digits matters as well
// as the value, since twenty zeros and a 1 give a decimal token. The control-character text is
// split into two literals because a b directly after \x01 would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Scanner, ScannerTokens,
    testing::Values(
        // Comments do not move the columns; white space does.
        ScanCase{"SELECT /* c */ a FROM t",
                 {{T_SELECT, "-", 2, 7},
                  {T_IDENTIFIER, "a", 10, 10},
                  {T_FROM, "-", 12, 15},
                  {T_IDENTIFIER, "t", 17, 17}}},
        ScanCase{"a -- note\nb", {{T_IDENTIFIER, "a", 2, 2}, {T_IDENTIFIER, "b", 4, 4}}},
        ScanCase{"a /* open", {{T_IDENTIFIER, "a", 2, 2}}},
        ScanCase{"a -- open", {{T_IDENTIFIER, "a", 2, 2}}},
        // String literals keep their quotes; a doubled quote inside becomes one.
        ScanCase{"'it''s'", {{T_CHAR_STR_LIT, "'it's'", 2, 8}}},
        ScanCase{"'a' 'b'", {{T_CHAR_STR_LIT, "'a'", 2, 4}, {T_CHAR_STR_LIT, "'b'", 6, 8}}},
        ScanCase{"'abc", {{T_INVALID_CHAR, "-", 2, 2}, {T_IDENTIFIER, "abc", 3, 5}}},
        ScanCase{"'a''b",
                 {{T_CHAR_STR_LIT, "'a'", 2, 4}, {T_INVALID_CHAR, "-", 5, 5}, {T_IDENTIFIER, "b", 6, 6}}},
        // Numbers: the unsigned-integer token always fits a signed 64-bit integer.
        ScanCase{
            "9223372036854775807 9223372036854775808",
            {{T_USINT_LIT, "9223372036854775807", 2, 20}, {T_DECNUM_LIT, "9223372036854775808", 22, 40}}},
        ScanCase{
            "12345678901234567890 000000000000000000001",
            {{T_DECNUM_LIT, "12345678901234567890", 2, 21}, {T_DECNUM_LIT, "000000000000000000001", 23, 43}}},
        ScanCase{"1.5 .5 5.",
                 {{T_DECNUM_LIT, "1.5", 2, 4}, {T_DECNUM_LIT, ".5", 6, 7}, {T_DECNUM_LIT, "5.", 9, 10}}},
        ScanCase{"1e10 5.e2 .5E-3",
                 {{T_APPROX_NUM_LIT, "1e10", 2, 5},
                  {T_APPROX_NUM_LIT, "5.e2", 7, 10},
                  {T_APPROX_NUM_LIT, ".5E-3", 12, 16}}},
        ScanCase{"1e", {{T_USINT_LIT, "1", 2, 2}, {T_IDENTIFIER, "e", 3, 3}}},
        ScanCase{"1.5.3", {{T_DECNUM_LIT, "1.5", 2, 4}, {T_DECNUM_LIT, ".3", 5, 6}}},
        ScanCase{"-5", {{'-', "-", 2, 2}, {T_USINT_LIT, "5", 3, 3}}},
        // NOT LIKE is one token only when blanks separate the words.
        ScanCase{"not  like", {{T_NOTLIKE, "-", 2, 10}}},
        ScanCase{"NOT\n\tLIKE x", {{T_NOTLIKE, "-", 2, 10}, {T_IDENTIFIER, "x", 12, 12}}},
        ScanCase{"NOT/**/LIKE", {{T_NOT, "-", 2, 4}, {T_LIKE, "-", 5, 8}}},
        ScanCase{"NOTE", {{T_IDENTIFIER, "NOTE", 2, 5}}},
        // ODBC type names take the list's spelling; interval units keep theirs.
        ScanCase{"sql_varchar sql_tsi_day",
                 {{T_DATATYPE, "SQL_VARCHAR", 2, 12}, {T_TSIDATATYPE, "sql_tsi_day", 14, 24}}},
        ScanCase{"sql_1 SQL_INTEGER2",
                 {{T_IDENTIFIER, "sql_1", 2, 6}, {T_IDENTIFIER, "SQL_INTEGER2", 8, 19}}},
        // Quoted names in their three forms; every doubled closing delimiter is reduced.
        ScanCase{"[a]]b]", {{T_QIDENTIFIER, "a]b", 2, 7}}},
        ScanCase{"[a[b]", {{'[', "-", 2, 2}, {T_IDENTIFIER, "a", 3, 3}, {T_QIDENTIFIER, "b", 4, 6}}},
        ScanCase{"\"\" \"a\"\"b\"", {{T_QIDENTIFIER, "", 2, 3}, {T_QIDENTIFIER, "a\"b", 5, 10}}},
        ScanCase{"``````````", {{T_QIDENTIFIER, "````", 2, 11}}},
        ScanCase{"`a", {{T_INVALID_CHAR, "-", 2, 2}, {T_IDENTIFIER, "a", 3, 3}}},
        ScanCase{"\"a", {{'"', "-", 2, 2}, {T_IDENTIFIER, "a", 3, 3}}},
        // Keywords: relaxed ones carry their text as written, the others none.
        ScanCase{"Select Date current_date x",
                 {{T_SELECT, "-", 2, 7},
                  {T_DATE, "Date", 9, 12},
                  {T_CURRENT_DATE, "current_date", 14, 25},
                  {T_IDENTIFIER, "x", 27, 27}}},
        ScanCase{"SvBegin svend --(**)--",
                 {{T_SVBEGIN, "-", 2, 8},
                  {T_SVEND, "-", 10, 14},
                  {T_SVBEGIN, "-", 16, 19},
                  {T_SVEND, "-", 20, 23}}},
        ScanCase{"-- (*", {}}, ScanCase{"é", {{T_IDENTIFIER, "é", 2, 3}}},
        ScanCase{":name", {{T_INVALID_CHAR, "-", 2, 2}, {T_IDENTIFIER, "name", 3, 6}}},
        // Operators and punctuation.
        ScanCase{"< > <= >= = <> != || |",
                 {{T_LT, "-", 2, 2},
                  {T_GT, "-", 4, 4},
                  {T_LE, "-", 6, 7},
                  {T_GE, "-", 9, 10},
                  {T_EQ, "-", 12, 12},
                  {T_NE, "-", 14, 15},
                  {T_NE, "-", 17, 18},
                  {T_CONCAT, "-", 20, 21},
                  {T_INVALID_CHAR, "-", 23, 23}}},
        ScanCase{"*,?()+-/.{};\\]!",
                 {{'*', "-", 2, 2},
                  {',', "-", 3, 3},
                  {'?', "-", 4, 4},
                  {'(', "-", 5, 5},
                  {')', "-", 6, 6},
                  {'+', "-", 7, 7},
                  {'-', "-", 8, 8},
                  {'/', "-", 9, 9},
                  {'.', "-", 10, 10},
                  {'{', "-", 11, 11},
                  {'}', "-", 12, 12},
                  {T_SEMICOLON, "-", 13, 13},
                  {'\\', "-", 14, 14},
                  {']', "-", 15, 15},
                  {T_INVALID_CHAR, "-", 16, 16}}},
        ScanCase{"a\x01"
                 "b\x7f",
                 {{T_IDENTIFIER, "a", 2, 2},
                  {T_INVALID_CHAR, "-", 3, 3},
                  {T_IDENTIFIER, "b", 4, 4},
                  {T_INVALID_CHAR, "-", 5, 5}}}));

struct ScanErrorCase
{
    const char* text;
    const char* key;
    // Holds the text as it stands in the error, followed by the maximum where a length was
    // exceeded. Errors about a word carry the word alone.
    std::vector<std::string> parameters;
};

class ScannerErrors : public testing::TestWithParam<ScanErrorCase>
{
};

TEST_P(ScannerErrors, RaiseTheirSqlEngineError)
{
    PSParserLimits limits;
    // The limits are low so that short texts reach them. They apply to every case, which is why
    // the unknown type names are kept within 12 bytes.
    limits.m_maxIdentifierLength = 12;
    limits.m_maxCharLiteralLength = 6;
    // The entry Reserved has mixed case while the statement writes reserved: the match ignores
    // case and the error quotes the statement.
    limits.m_reservedKeywordText = Orvane::Support::orvane_wstring(u"DATE,Reserved");
    limits.BuildReservedKeywords();
    try
    {
        Scan(GetParam().text, limits);
        // Reached only when the scan raised nothing. Without it an accepted text would pass the
        // test unnoticed.
        ADD_FAILURE() << GetParam().text << " was accepted";
    }
    catch (const Orvane::Support::ErrorException& e)
    {
        EXPECT_EQ(GetParam().key, Key(e)) << GetParam().text;
        EXPECT_EQ(GetParam().parameters, Parameters(e)) << GetParam().text;
        EXPECT_EQ("42000", std::string(Orvane::Support::GetSqlState(e.GetDiagState())));
        EXPECT_EQ(4, e.GetComponentId());
    }
}

// SQL_TSI_CENT has exactly 12 bytes, so it passes the length check and fails in the list lookup,
// while SQL_TSI_MINUTE with 14 stops at the length. The quoted name is measured with its doubled
// quote reduced: abcdef"ghijkl has 13 bytes. The literal keeps both quotes in the count, so
// 'ab''cd' has 8 against a maximum of 6.
INSTANTIATE_TEST_SUITE_P(
    Scanner, ScannerErrors,
    testing::Values(ScanErrorCase{"SQL_FOO", "InvalidSqlDataTypeSpecified", {"SQL_FOO"}},
                    ScanErrorCase{"sql_id", "InvalidSqlDataTypeSpecified", {"sql_id"}},
                    ScanErrorCase{"SQL_TSI_CENT", "InvalidSqlDataTypeSpecified", {"SQL_TSI_CENT"}},
                    // The length check comes before the list lookup.
                    ScanErrorCase{"SQL_TSI_MINUTE", "MaxIdentifierLenExceeded", {"SQL_TSI_MINUTE", "12"}},
                    ScanErrorCase{"abcdefghijklm", "MaxIdentifierLenExceeded", {"abcdefghijklm", "12"}},
                    ScanErrorCase{
                        "\"abcdef\"\"ghijkl\"", "MaxIdentifierLenExceeded", {"abcdef\"ghijkl", "12"}},
                    // Bytes count, not characters: six two-byte letters and one more byte.
                    ScanErrorCase{"ééééééx", "MaxIdentifierLenExceeded", {"ééééééx", "12"}},
                    // The literal is measured as written, quotes and doubled quotes included.
                    ScanErrorCase{"'ab''cd'", "MaxCharLiteralLenExceeded", {"'ab''cd'", "6"}},
                    ScanErrorCase{"DATE '2020-01-01'", "ReservedKeywordUsed", {"DATE"}},
                    ScanErrorCase{"x reserved", "ReservedKeywordUsed", {"reserved"}}));

TEST(Scanner, ChecksMadeOnlyWhereTheirLimitsApply)
{
    // One limits object is changed step by step through this test, so each expectation depends on
    // the settings left by the lines before it.
    PSParserLimits limits;
    limits.m_maxIdentifierLength = 12;
    limits.m_maxCharLiteralLength = 6;
    limits.m_reservedKeywordText = Orvane::Support::orvane_wstring(u"DATE");
    limits.BuildReservedKeywords();
    // Exactly at the limits; quoted names and keywords that are not relaxed are never reserved.
    EXPECT_EQ(3u, Scan("abcdefghijkl 'abcd' \"date\"", limits).size());
    // The word has 17 characters against a maximum of 12 and is accepted: the identifier length
    // does not apply to this keyword.
    EXPECT_EQ(1u, Scan("CURRENT_TIMESTAMP", limits).size());
    // Enforcement off: no literal length and no reserved words, but the identifier length holds.
    limits.m_enforcementOff = true;
    // The literal has 10 bytes with its quotes, above the maximum of 6 that is still set, so only
    // the switch can have let it pass.
    EXPECT_EQ(1u, Scan("'abcdefgh'", limits).size());
    limits.m_maxCharLiteralLength = 0;
    // Enforcement is turned on again first, so that the next scan passes because a maximum of 0
    // means no limit and not because of the switch.
    limits.m_enforcementOff = false;
    EXPECT_EQ(1u, Scan("'abcdefgh'", limits).size());
    // A maximum identifier length of 0 is none.
    limits.m_maxIdentifierLength = 0;
    EXPECT_EQ(1u, Scan(std::string(300, 'a'), limits).size());
}

// The keyword sets are kept per text across parses: connections with different keywords, in turn
// and more of them than are kept, each reserve their own words and no other's.
TEST(Scanner, ReservesTheWordsOfEachConnectionsOwnKeywordText)
{
    // ALPHA comes first and last, with five other texts between. By then its set may have been
    // dropped, and it has to be built again with the same words. The empty text must not take over
    // the words of the one before it.
    const std::vector<std::string> texts = {"ALPHA", "BETA,GAMMA", "", "DELTA", "EPSILON", "ZETA", "ALPHA"};
    // The second round meets texts whose sets may still be kept, so both a fresh build and a reuse
    // are covered.
    for (int round = 0; round < 2; ++round)
    {
        for (const std::string& text : texts)
        {
            PSParserLimits limits;
            limits.m_reservedKeywordText = Orvane::Support::orvane_wstring::FromUTF8(text);
            limits.BuildReservedKeywords();
            // An empty text builds an empty set, which must report that nothing is reserved.
            EXPECT_EQ(!text.empty(), limits.HasReservedKeywords()) << text;
            for (const std::string other : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"})
            {
                std::string upper = other;
                for (char& c : upper)
                {
                    // Moves a letter by its distance from a: for b that is 1, giving B. This holds
                    // because the words consist of lower-case ASCII letters only.
                    c = static_cast<char>(c - 'a' + 'A');
                }
                // The commas on both sides make this a whole-word search: BETA,GAMMA becomes
                // ,BETA,GAMMA, in which ,GAMMA, is found. The empty text becomes two commas and
                // holds no word.
                const bool reserved = ("," + text + ",").find("," + upper + ",") != std::string::npos;
                if (reserved)
                {
                    // The keyword text is in upper case and the scanned word in lower case, so
                    // each check also covers the comparison without regard to case.
                    EXPECT_THROW(Scan("x " + other, limits), Orvane::Support::ErrorException) << text << " " << other;
                }
                else
                {
                    // An unreserved word is an ordinary name, which gives two tokens together with
                    // x. A word left over from another connection's set would throw here.
                    EXPECT_EQ(2u, Scan("x " + other, limits).size()) << text << " " << other;
                }
            }
        }
    }
}

TEST(ScannerTables, HoldEveryWordOnce)
{
    // The sizes are pinned, so adding or removing a word in a table means changing its number here
    // too.
    EXPECT_EQ(118u, GetKeywords().size());
    EXPECT_EQ(39u, GetOdbcTypeNames().size());
    EXPECT_EQ(9u, GetIntervalUnitNames().size());
    // Stops the test if the word is not found, since the next line dereferences the result of the
    // same lookup.
    ASSERT_NE(nullptr, FindKeyword("current_timestamp"));
    EXPECT_EQ(T_CURRENT_TIMESTAMP, FindKeyword("Current_Timestamp")->m_token);
    // The class decides how the scanner treats a word: a relaxed keyword carries its text as
    // written and can be reserved by a connection, a plain one does neither.
    EXPECT_EQ(PSKeywordClass::Relaxed, FindKeyword("user")->m_class);
    EXPECT_EQ(PSKeywordClass::Plain, FindKeyword("SVEND")->m_class);
    // A word that merely begins with a keyword is not found, so the lookup compares whole words.
    EXPECT_EQ(nullptr, FindKeyword("CURRENT_TIMESTAMPS"));
    EXPECT_EQ(nullptr, FindKeyword("ODBC"));
    ASSERT_NE(nullptr, FindNameIgnoringCase(GetOdbcTypeNames(), "sql_wlongvarchar"));
    // The lookup returns the entry of the list and not the text asked for. That is how sql_varchar
    // comes out as SQL_VARCHAR in the token cases above.
    EXPECT_EQ("SQL_WLONGVARCHAR", *FindNameIgnoringCase(GetOdbcTypeNames(), "sql_wlongvarchar"));
    EXPECT_NE(nullptr, FindNameIgnoringCase(GetIntervalUnitNames(), "SQL_TSI_FRAC_SECOND"));
}
} // namespace
