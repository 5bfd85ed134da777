// The Vazedez generator on trees the parser does not make, and on parts of a tree: the choices it
// makes per node.
#include "../sqlengine/HandBuiltTrees.h"
#include "QNGeneratorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane::SQLEngine;
using namespace Orvane::SQLEngine::Testing;
using Orvane::Vazedez::QNSql92Generator;
using Orvane::Vazedez::Testing::GenerateVazedez;

class QNHandBuiltTrees : public HandBuiltTrees
{
};

TEST_F(QNHandBuiltTrees, KeepsTheParenthesesAnOperandNeeds)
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
              Outcome(
                  [&] {
                      return GenerateVazedez(NT(PS_NT_UNION, {sorted, plain}));
                  }));
    // An AND or OR outside the tree given at construction keeps its parentheses.
    PSParseNode* both = NT(PS_NT_AND, {Column("a"), Column("b")});
    QNSql92Generator generator(nullptr, true, true);
    EXPECT_EQ("(a AND b)", generator.GenerateSql(both).GetAsUTF8());
    EXPECT_EQ("(\"q\"\"x\" AND b)", GenerateVazedez(NT(PS_NT_AND, {Id("q\"x", true), Id("b")})));
}

TEST_F(QNHandBuiltTrees, WritesAPartOfItsTreeWithTheParenthesesOfItsPlace)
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
    QNSql92Generator generator(tree->GetRoot(), true, true);
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text, generator.GenerateSql(c.node).GetAsUTF8());
    }
    EXPECT_EQ("SELECT a FROM t WHERE (x = 1 OR y = 2 OR z = 3 AND (u = 1 OR v = 2))",
              generator.GenerateSql(tree->GetRoot()).GetAsUTF8());
}
} // namespace
