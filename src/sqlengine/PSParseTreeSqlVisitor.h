// Connects the SQL-92 generator to the nodes: maps a node's class, data type and kind to the
// generator operation that writes it. Only the parentheses around nested queries and the "?" of
// parameters are written here.
#pragma once

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSSqlText.h"

#include <cstdint>

namespace Orvane::SQLEngine
{
class PSParseNode;
class PSSql92Generator;

class PSParseTreeSqlVisitor : public IParseTreeVisitor
{
public:
    explicit PSParseTreeSqlVisitor(PSSql92Generator* generator);

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* node) override;
    void VisitNullParseNode(PSNullParseNode* node) override;
    void VisitFlagParseNode(PSFlagParseNode* node) override;
    void VisitIdentifierParseNode(PSIdentifierParseNode* node) override;
    void VisitParameterParseNode(PSParameterParseNode* node) override;
    void VisitLiteralParseNode(PSLiteralParseNode* node) override;
    void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* node) override;
    void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* node) override;
    void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* node) override;

    // The text of the last node that accepted this visitor directly (not through Render).
    Support::orvane_wstring GetResultText() const;

    // Appends the node's text to out. Throws once the renders nest deeper than the limit.
    void Render(PSParseNode* node, PSSqlText& out);

private:
    // Refuses a null node; writes to the caller's text during Render, else to the result text.
    template <typename Write> void Visit(PSParseNode* node, Write write);

    PSSql92Generator* m_generator;
    PSSqlText* m_out = nullptr;
    PSSqlText m_result;
    std::uint32_t m_depth = 0;
};
} // namespace Orvane::SQLEngine
