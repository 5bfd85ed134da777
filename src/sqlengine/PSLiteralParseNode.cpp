#include "sqlengine/PSLiteralParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

PSLiteralParseNode::PSLiteralParseNode(const orvane_wstring& text, PSLiteralType type) : m_type(type)
{
    SetStringValue(text);
}

void PSLiteralParseNode::Accept(IParseTreeVisitor& visitor)
{
    visitor.VisitLiteralParseNode(this);
}

orvane_wstring PSLiteralParseNode::ToString() const
{
    return GetDataTypeName(PS_DT_LITERAL) + orvane_wstring(u": ") + GetStringValue();
}

std::unique_ptr<PSParseNode> PSLiteralParseNode::CloneNode() const
{
    return std::make_unique<PSLiteralParseNode>(GetBaseText(), m_type);
}
} // namespace Orvane::SQLEngine
