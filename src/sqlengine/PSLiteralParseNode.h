// A literal as written in the statement (a character string keeps its quotes).
#pragma once

#include "sqlengine/PSParseNode.h"

namespace Orvane::SQLEngine
{
class PSLiteralParseNode : public PSParseNode
{
public:
    PSLiteralParseNode(const Support::orvane_wstring& text, PSLiteralType type);

    PSDataType GetDataType() const override { return PS_DT_LITERAL; }
    void Accept(IParseTreeVisitor& visitor) override;
    PSLiteralType GetLiteralType() const override { return m_type; }
    Support::orvane_wstring ToString() const override;
    PSParseNode* CloneNode(PSNodeStore& store) const override;

private:
    PSLiteralType m_type;
};
} // namespace Orvane::SQLEngine
