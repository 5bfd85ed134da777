// The driver's SQL generator: SQL-92 as the Vazedez server accepts it. FROM lists and cross joins
// use commas, concatenation "||", AND and OR are parenthesised only where the tree needs it, set
// operations lose the parentheses of their plain operands, and only names quoted in the source
// are quoted.
#pragma once

#include "sqlengine/PSSql92Generator.h"

#include <unordered_map>

namespace Orvane::Vazedez
{
class QNSql92Generator : public SQLEngine::PSSql92Generator
{
public:
    // root: the root of the tree the generator will write; it must outlive the generator.
    QNSql92Generator(SQLEngine::PSParseNode* root, bool firstOption, bool limitAtEnd);

    void GenerateTableReferenceList(SQLEngine::PSParseNode* node, SQLEngine::PSSqlText& out) override;
    void GenerateUnion(SQLEngine::PSParseNode* node, SQLEngine::PSSqlText& out) override;
    void GenerateUnionAll(SQLEngine::PSParseNode* node, SQLEngine::PSSqlText& out) override;
    void GenerateIdentifier(SQLEngine::PSParseNode* node, SQLEngine::PSSqlText& out) override;

protected:
    // AND without parentheses under an AND or OR, OR under an OR; "," for CROSS JOIN; "||".
    SQLEngine::PSInfixParts GetInfixParts(SQLEngine::PSParseNode* node) override;

private:
    void BuildParentMap(SQLEngine::PSParseNode* root);
    // Writes the two operands without the parentheses of a plain operand, then joins them.
    void UnwrappedInfix(SQLEngine::PSParseNode* node, const char16_t* op, SQLEngine::PSSqlText& out);
    void RenderUnwrapped(SQLEngine::PSParseNode* operand, SQLEngine::PSSqlText& out);
    bool HasParentOfKind(SQLEngine::PSParseNode* node, SQLEngine::PSNonTerminalType kind,
                         SQLEngine::PSNonTerminalType other) const;

    // For every AND and OR node below the root, the node whose child it is (nodes not owned).
    std::unordered_map<const SQLEngine::PSParseNode*, const SQLEngine::PSParseNode*> m_parents;
};
} // namespace Orvane::Vazedez
