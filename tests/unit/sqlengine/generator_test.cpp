// The SQL-92 generator on trees the parser does not make: the refusals and checks of the node
// operations and of the visitor.
#include "HandBuiltTrees.h"
#include "sqlengine/PSParseTreeSqlVisitor.h"
#include "sqlengine/SEInvalidParseTreeException.h"
#include "support/exceptions/SEExceptions.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane::SQLEngine;
using namespace Orvane::SQLEngine::Testing;
using Orvane::Support::orvane_wstring;

// The generator takes its tree either from SetParseTree or as an argument, and refuses to run
// without one. SetParseTree gets a raw pointer, so the unique_ptr here has to outlive the calls
// that use it.
TEST_F(HandBuiltTrees, EntryPointsNeedATree)
{
    PSSql92Generator generator(true, false);
    EXPECT_THROW(generator.GenerateSql(), SEInvalidArgumentException);
    EXPECT_THROW(generator.GenerateSql(nullptr), SEInvalidArgumentException);
    auto tree = Parse("SELECT a FROM t");
    generator.SetParseTree(tree.get());
    EXPECT_EQ("SELECT \"a\" FROM \"t\"", generator.GenerateSql().GetAsUTF8());
    // Nothing but the tree carries over from one generation to the next.
    EXPECT_EQ("SELECT \"a\" FROM \"t\"", generator.GenerateSql().GetAsUTF8());
}

// Two refusals with different exceptions: a node that is no statement is an invalid operation,
// while a statement the parser accepts but this generator does not write is an SQL error for the
// application.
TEST_F(HandBuiltTrees, StatementDispatchRefusesWhatItCannotWrite)
{
    PSSql92Generator generator(true, false);
    PSSqlText out;
    try
    {
        generator.GenerateSqlStatement(NT(PS_NT_WHERE_CLAUSE, {Column("a")}), out);
        FAIL();
    }
    catch (const SEInvalidOperationException& e)
    {
        // The first parameter is the refusing operation and the second its source file; the
        // fixture's Outcome also relies on the operation being first.
        EXPECT_EQ("GenerateSqlStatement", Parameters(e).at(0));
        EXPECT_EQ("PSSql92Generator.cpp", Parameters(e).at(1));
    }
    auto insert = Parse("INSERT INTO t VALUES (1)");
    try
    {
        generator.GenerateSql(insert->GetRoot());
        FAIL();
    }
    catch (const SESqlErrorException& e)
    {
        EXPECT_EQ("FeatureNotSupported", Key(e));
        // HYC00 is the ODBC state for an optional feature that is not implemented.
        EXPECT_EQ("HYC00", std::string(Orvane::Support::GetSqlState(e.GetDiagState())));
        EXPECT_EQ(4, e.GetComponentId());
    }
}

// Each row goes through the complete SQL-92 generation by way of Outcome, so a row expects either
// the text or "! " with the key of the failure.
TEST_F(HandBuiltTrees, VisitorRendersOnlyWhatHasARule)
{
    struct Case
    {
        PSParseNode* node;
        const char* outcome;
    };
    PSParseNode* guid = NT(PS_NT_GUID_LITERAL, {Lit("'1'", PS_LT_GUID)});
    // The rows show that context decides. A date literal alone is refused, but under
    // PS_NT_DATE_LITERAL_STR it gives DATE '2020-01-01'. The same malformed sorted select is an
    // InvalidParseTree inside EXISTS and an InvalidArgument as the root. Quotes inside a text are
    // doubled: the name a"b becomes "a""b", and 'it''s' keeps its outer quotes while its two inner
    // ones become four. A character literal without outer quotes is refused.
    const Case cases[] = {
        {guid, "! InvalidArgument"},
        {NT(PS_NT_WHERE_CLAUSE, {Column("a")}), "! InvalidArgument"},
        {NT(PS_NT_SELECT_LIST, {Column("a")}), "! InvalidArgument"},
        {Lit("'2020-01-01'", PS_LT_DATE), "! InvalidArgument"},
        {NT(PS_NT_DATE_LITERAL_STR, {Lit("'2020-01-01'", PS_LT_DATE)}), "DATE '2020-01-01'"},
        {m_builder.MakeDefaultParameterNode(), "?"},
        {m_builder.MakeFlagNode(PS_NT_SET_QUANTIFIER, PS_FLAG_DISTINCT), "DISTINCT"},
        {Id("a\"b"), "\"a\"\"b\""},
        {Lit("'it''s'", PS_LT_CHARSTR), "'it''''s'"},
        {Lit("x", PS_LT_CHARSTR), "! InvalidArgument"},
        {NT(PS_NT_LIKE,
            {Column("a"), m_builder.MakeFlagNode(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS), Null(), Null()}),
         "! InvalidOperation VisitNullParseNode"},
        {NT(PS_NT_EXISTS, {NT(PS_NT_SORTED_SELECT_STATEMENT, {Column("a"), Column("b")})}),
         "! InvalidParseTree"},
        {NT(PS_NT_SORTED_SELECT_STATEMENT, {Column("a"), Column("b")}), "! InvalidArgument"},
        {NT(PS_NT_EQUALS_OP, {Column("a")}), "! InvalidArgument"},
        {NT(PS_NT_NOT, {Column("a"), Column("b")}), "! InvalidArgument"},
        {NT(PS_NT_SEARCHED_CASE, {NT(PS_NT_SEARCHED_WHEN_CLAUSE_LIST), Null()}), "! InvalidArgument"},
        {NT(PS_NT_BETWEEN,
            {Column("a"), m_builder.MakeFlagNode(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS), Column("b")}),
         "! InvalidParseTree"},
        {m_builder.MakeIntervalLiteralNode(PS_LT_INTERVAL_SECOND, Null(), Lit("'1'", PS_LT_CHARSTR), Lit("2"),
                                           Lit("6")),
         "INTERVAL '1' SECOND(2, 6)"},
    };
    for (const Case& c : cases)
    {
        // The dump identifies the failing row, as the table has no names.
        EXPECT_EQ(c.outcome, Outcome(c.node)) << Dump(c.node);
    }
}

TEST_F(HandBuiltTrees, FunctionsCheckTheirArguments)
{
    // Wraps the name and arguments in the three levels of a function call: the outer node,
    // PS_NT_FUNC, and the parameter list beside the name.
    const auto function = [this](const char* name, std::initializer_list<PSParseNode*> arguments)
    {
        return NT(PS_NT_SCALAR_OR_AGGR_FN, {NT(PS_NT_FUNC, {m_builder.MakeScalarOrAggrFnNode(name),
                                                            NT(PS_NT_PARAMETER_LIST, arguments)})});
    };
    // CAST and CONVERT with one argument and EXTRACT with three have the wrong count for their
    // special forms.
    EXPECT_EQ("! InvalidParseTree", Outcome(function("CAST", {Column("a")})));
    EXPECT_EQ("! InvalidParseTree", Outcome(function("CONVERT", {Column("a")})));
    EXPECT_EQ("! InvalidParseTree",
              Outcome(function("EXTRACT", {Lit("YEAR", PS_LT_KEYWORD), Column("a"), Column("b")})));
    // The arguments after the type are its attributes. The NULL placeholder between 1 and 2 is
    // skipped without leaving an empty place, hence (1, 2).
    EXPECT_EQ("CAST(\"a\" AS INTEGER(1, 2))",
              Outcome(function("CAST", {Column("a"), Id("INTEGER"), Lit("1"), Null(), Lit("2")})));
    // Only the exact upper-case names are the special forms.
    EXPECT_EQ("cast(\"a\", \"b\")", Outcome(function("cast", {Column("a"), Column("b")})));
    PSSql92Generator generator(true, false);
    PSSqlText out;
    // Called directly, without the dispatch by function name, these methods still check the node:
    // a CONVERT call is no CAST, and an attribute list is no parameter list.
    EXPECT_THROW(generator.GenerateCast(function("CONVERT", {Column("a"), Id("b")}), out),
                 SEInvalidArgumentException);
    EXPECT_THROW(generator.GenerateParameterList(NT(PS_NT_DATA_TYPE_ATTRIBUTE_LIST, {Lit("1")}), out),
                 SEInvalidArgumentException);
}

TEST_F(HandBuiltTrees, IntervalKindsOutsideTheTableAreRefused)
{
    PSSql92Generator generator(true, false);
    PSSqlText out;
    // Built directly with a literal type that is no interval kind. It lives on the stack and is
    // not owned by the builder.
    PSIntervalLiteralParseNode odd(PS_LT_NULL, orvane_wstring(u"1"), 2, 6);
    try
    {
        generator.GenerateIntervalLiteral(&odd, out);
        FAIL();
    }
    catch (const SEInvalidOperationException& e)
    {
        EXPECT_EQ("GenerateIntervalLiteral", Parameters(e).at(0));
    }
}

TEST_F(HandBuiltTrees, RowLimitWithPercentMark)
{
    // The flag as second child is what adds PERCENT to the TOP form; the LIMIT form writes the
    // count alone.
    PSParseNode* limit =
        NT(PS_NT_SELECT_LIMIT, {Lit("5"), m_builder.MakeFlagNode(PS_NT_SELECT_LIMIT, PS_FLAG_ALL)});
    // Children are found by position, so each absent clause needs a NULL placeholder; the limit is
    // the second child and the select list the third.
    PSParseNode* select = NT(PS_NT_SELECT_STATEMENT, {Null(), limit, NT(PS_NT_SELECT_LIST, {Column("a")}),
                                                      Null(), Null(), Null(), Null()});
    EXPECT_EQ("SELECT TOP 5 PERCENT \"a\"", GenerateSql92(select, false));
    EXPECT_EQ("SELECT \"a\" LIMIT 5", GenerateSql92(select, true));
}

TEST_F(HandBuiltTrees, VisitorKeepsTheTextOfItsLastDirectVisit)
{
    PSSql92Generator generator(true, false);
    PSParseTreeSqlVisitor visitor(&generator);
    // Before the first visit either a null or an empty text is accepted.
    EXPECT_TRUE(visitor.GetResultText().IsNull() || visitor.GetResultText().IsEmpty());
    Column("a")->Accept(visitor);
    EXPECT_EQ("\"a\"", visitor.GetResultText().GetAsUTF8());
    EXPECT_THROW(Null()->Accept(visitor), SEInvalidOperationException);
    // The refused visit to the NULL node has not replaced or cleared the text of the column
    // visited before it.
    EXPECT_EQ("\"a\"", visitor.GetResultText().GetAsUTF8());
    EXPECT_THROW(PSParseTreeSqlVisitor(nullptr), SEInvalidArgumentException);
}

TEST_F(HandBuiltTrees, ErrorsNameTheFileAndLineOfTheCheck)
{
    try
    {
        GenerateSql92(NT(PS_NT_AND, {Column("a")}));
        FAIL();
    }
    catch (const SEInvalidArgumentException& e)
    {
        EXPECT_EQ("InvalidArgument", Key(e));
        // An assertion that ends the test, because the next lines index both parameters.
        ASSERT_EQ(2u, Parameters(e).size());
        EXPECT_EQ("PSSql92Generator.cpp", Parameters(e)[0]);
        // Only a positive number is required, so that edits which move the check within the
        // generator's source do not break this test.
        EXPECT_LT(0, std::stoi(Parameters(e)[1]));
        EXPECT_EQ(3, e.GetComponentId());
    }
}
} // namespace
