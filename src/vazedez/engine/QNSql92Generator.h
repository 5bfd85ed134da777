// The driver's SQL generator: SQL-92 as the Vazedez server accepts it. FROM lists and cross joins
// use commas, concatenation "||", AND and OR are parenthesised only where the tree needs it, set
// operations lose the parentheses of their plain operands (a set operation nested as a query keeps
// its own), and only names quoted in the source are quoted.
#pragma once

#include "sqlengine/PSSql92Generator.h"
#include "vazedez/engine/QNParentMap.h"

#include <memory>

namespace Orvane::Vazedez
{
class QNSql92Generator : public SQLEngine::PSSql92Generator
{
public:
    // root: the root of the tree the generator will write; it must outlive the generator.
    QNSql92Generator(SQLEngine::PSParseNode* root, bool firstOption, bool limitAtEnd);

    void GenerateTableReferenceList(SQLEngine::PSParseNode* node, SQLEngine::PSSqlText& out) override;
    void GenerateIdentifier(SQLEngine::PSParseNode* node, SQLEngine::PSSqlText& out) override;

protected:
    // AND without parentheses under an AND or OR, OR under an OR; "," for CROSS JOIN; "||";
    // UNION and UNION ALL without parentheses unless they stand for a nested query.
    SQLEngine::PSInfixParts GetInfixParts(SQLEngine::PSParseNode* node,
                                          const SQLEngine::PSParseNode* parent) override;
    // The operands of a union lose the parentheses of a plain operand.
    void RenderOperand(SQLEngine::PSNonTerminalType kind, SQLEngine::PSParseNode* operand,
                       SQLEngine::PSSqlText& out) override;

private:
    void RenderUnwrapped(SQLEngine::PSParseNode* operand, SQLEngine::PSSqlText& out);
    // The parent of an AND or OR node in the tree given at construction. Writing that tree from
    // its root, the generator meets every node as the child of its parent, so the parent it met
    // it under is the one; anything else is looked up in the parent map.
    const SQLEngine::PSParseNode* FindParent(const SQLEngine::PSParseNode* node,
                                             const SQLEngine::PSParseNode* metUnder);
    bool HasParentOfKind(const SQLEngine::PSParseNode* parent, SQLEngine::PSNonTerminalType kind,
                         SQLEngine::PSNonTerminalType other) const;

    const SQLEngine::PSParseNode* m_root;
    // For every AND and OR node below the root, the node whose child it is (nodes not owned);
    // made on first need, which writing the whole tree never has.
    std::unique_ptr<QNParentMap> m_parents;
};
} // namespace Orvane::Vazedez
