// The generators on trees the parser does not make: the refusals and checks of the node
// operations and of the visitor, and the choices the Vazedez generator makes per node.
#include "SqlEngineTestSupport.h"
#include "sqlengine/PSParseTreeSqlVisitor.h"
#include "sqlengine/SEInvalidParseTreeException.h"
#include "support/exceptions/SEExceptions.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane::SQLEngine;
using namespace Orvane::SQLEngine::Testing;
using Orvane::Support::ErrorException;
using Orvane::Support::orvane_wstring;

// Makes nodes through a builder, which owns them.
class HandBuiltTrees : public testing::Test
{
protected:
    void SetUp() override { InitializeNodeNameMaps(); }

    PSParseNode* NT(PSNonTerminalType kind, std::initializer_list<PSParseNode*> children = {})
    {
        return m_builder.MakeNode(kind, children);
    }
    PSParseNode* Id(const char* text, bool quoted = false)
    {
        return m_builder.MakeIdentifierNode(text, quoted);
    }
    PSParseNode* Lit(const char* text, PSLiteralType type = PS_LT_USINT)
    {
        return m_builder.MakeLiteralNode(text, type);
    }
    PSParseNode* Null() { return m_builder.MakeNullNode(); }
    PSParseNode* Column(const char* name)
    {
        return NT(PS_NT_COLUMN_REFERENCE, {Null(), Null(), Null(), Id(name)});
    }

    // The key and parameters of the failure of generating the node, or its text.
    std::string Outcome(PSParseNode* node, bool vazedez = false)
    {
        try
        {
            return vazedez ? GenerateVazedez(node) : GenerateSql92(node, false);
        }
        catch (const ErrorException& e)
        {
            std::string text = "! " + Key(e);
            const std::vector<std::string> parameters = Parameters(e);
            if (Key(e) == "InvalidOperation")
            {
                text += " " + parameters.at(0);
            }
            return text;
        }
    }

    PSParserLimits m_limits;
    PSParseTreeBuilder m_builder{&m_limits, orvane_wstring(u"")};
    PSNodeStore m_nodes;
};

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
        EXPECT_EQ("HYC00", std::string(Orvane::Support::GetSqlState(e.GetDiagState())));
        EXPECT_EQ(4, e.GetComponentId());
    }
}

TEST_F(HandBuiltTrees, VisitorRendersOnlyWhatHasARule)
{
    struct Case
    {
        PSParseNode* node;
        const char* outcome;
    };
    PSParseNode* guid = NT(PS_NT_GUID_LITERAL, {Lit("'1'", PS_LT_GUID)});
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
        EXPECT_EQ(c.outcome, Outcome(c.node)) << Dump(c.node);
    }
}

TEST_F(HandBuiltTrees, FunctionsCheckTheirArguments)
{
    const auto function = [this](const char* name, std::initializer_list<PSParseNode*> arguments)
    {
        return NT(PS_NT_SCALAR_OR_AGGR_FN, {NT(PS_NT_FUNC, {m_builder.MakeScalarOrAggrFnNode(name),
                                                            NT(PS_NT_PARAMETER_LIST, arguments)})});
    };
    EXPECT_EQ("! InvalidParseTree", Outcome(function("CAST", {Column("a")})));
    EXPECT_EQ("! InvalidParseTree", Outcome(function("CONVERT", {Column("a")})));
    EXPECT_EQ("! InvalidParseTree",
              Outcome(function("EXTRACT", {Lit("YEAR", PS_LT_KEYWORD), Column("a"), Column("b")})));
    EXPECT_EQ("CAST(\"a\" AS INTEGER(1, 2))",
              Outcome(function("CAST", {Column("a"), Id("INTEGER"), Lit("1"), Null(), Lit("2")})));
    // Only the exact upper-case names are the special forms.
    EXPECT_EQ("cast(\"a\", \"b\")", Outcome(function("cast", {Column("a"), Column("b")})));
    PSSql92Generator generator(true, false);
    PSSqlText out;
    EXPECT_THROW(generator.GenerateCast(function("CONVERT", {Column("a"), Id("b")}), out),
                 SEInvalidArgumentException);
    EXPECT_THROW(generator.GenerateParameterList(NT(PS_NT_DATA_TYPE_ATTRIBUTE_LIST, {Lit("1")}), out),
                 SEInvalidArgumentException);
}

TEST_F(HandBuiltTrees, IntervalKindsOutsideTheTableAreRefused)
{
    PSSql92Generator generator(true, false);
    PSSqlText out;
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
    PSParseNode* limit =
        NT(PS_NT_SELECT_LIMIT, {Lit("5"), m_builder.MakeFlagNode(PS_NT_SELECT_LIMIT, PS_FLAG_ALL)});
    PSParseNode* select = NT(PS_NT_SELECT_STATEMENT, {Null(), limit, NT(PS_NT_SELECT_LIST, {Column("a")}),
                                                      Null(), Null(), Null(), Null()});
    EXPECT_EQ("SELECT TOP 5 PERCENT \"a\"", GenerateSql92(select, false));
    EXPECT_EQ("SELECT \"a\" LIMIT 5", GenerateSql92(select, true));
}

TEST_F(HandBuiltTrees, VisitorKeepsTheTextOfItsLastDirectVisit)
{
    PSSql92Generator generator(true, false);
    PSParseTreeSqlVisitor visitor(&generator);
    EXPECT_TRUE(visitor.GetResultText().IsNull() || visitor.GetResultText().IsEmpty());
    Column("a")->Accept(visitor);
    EXPECT_EQ("\"a\"", visitor.GetResultText().GetAsUTF8());
    EXPECT_THROW(Null()->Accept(visitor), SEInvalidOperationException);
    EXPECT_EQ("\"a\"", visitor.GetResultText().GetAsUTF8());
    EXPECT_THROW(PSParseTreeSqlVisitor(nullptr), SEInvalidArgumentException);
}

TEST_F(HandBuiltTrees, VazedezKeepsTheParenthesesAnOperandNeeds)
{
    // An ORDER BY or a row limit inside an operand stays inside its parentheses.
    PSParseNode* sorted = Parse("SELECT a FROM (SELECT b FROM t ORDER BY b) x")
                              ->GetRoot()
                              ->GetChild(3)
                              ->GetChild(0)
                              ->GetChild(0)
                              ->Clone(m_nodes);
    PSParseNode* plain = Parse("SELECT c FROM u")->GetRoot()->Clone(m_nodes);
    EXPECT_EQ("(SELECT b FROM t ORDER BY b) UNION SELECT c FROM u",
              Outcome(NT(PS_NT_UNION, {sorted, plain}), true));
    // An AND or OR outside the tree given at construction keeps its parentheses.
    PSParseNode* both = NT(PS_NT_AND, {Column("a"), Column("b")});
    Orvane::Vazedez::QNSql92Generator generator(nullptr, true, true);
    EXPECT_EQ("(a AND b)", generator.GenerateSql(both).GetAsUTF8());
    EXPECT_EQ("(\"q\"\"x\" AND b)", GenerateVazedez(NT(PS_NT_AND, {Id("q\"x", true), Id("b")})));
}

TEST_F(HandBuiltTrees, VazedezWritesAPartOfItsTreeWithTheParenthesesOfItsPlace)
{
    // The generator is made for the whole statement and asked for parts of its condition: each
    // AND and OR is parenthesised by its parent in the tree, as when the statement is written.
    auto tree = Parse("SELECT a FROM t WHERE x = 1 OR y = 2 OR z = 3 AND (u = 1 OR v = 2)");
    PSParseNode* condition = tree->GetRoot()->GetChild(4)->GetChild(0);
    struct Case
    {
        PSParseNode* node;
        const char* text;
    };
    const Case cases[] = {
        {condition, "(x = 1 OR y = 2 OR z = 3 AND (u = 1 OR v = 2))"},
        {condition->GetChild(0), "x = 1 OR y = 2"},
        {condition->GetChild(1), "z = 3 AND (u = 1 OR v = 2)"},
        {condition->GetChild(1)->GetChild(1), "(u = 1 OR v = 2)"},
    };
    Orvane::Vazedez::QNSql92Generator generator(tree->GetRoot(), true, true);
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text, generator.GenerateSql(c.node).GetAsUTF8());
    }
    EXPECT_EQ("SELECT a FROM t WHERE (x = 1 OR y = 2 OR z = 3 AND (u = 1 OR v = 2))",
              generator.GenerateSql(tree->GetRoot()).GetAsUTF8());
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
        ASSERT_EQ(2u, Parameters(e).size());
        EXPECT_EQ("PSSql92Generator.cpp", Parameters(e)[0]);
        EXPECT_LT(0, std::stoi(Parameters(e)[1]));
        EXPECT_EQ(3, e.GetComponentId());
    }
}
} // namespace
