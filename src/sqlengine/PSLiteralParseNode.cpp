#include "sqlengine/PSLiteralParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"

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

PSParseNode* PSLiteralParseNode::CloneNode(PSNodeStore& store) const
{
    return store.Make<PSLiteralParseNode>(GetBaseText(), m_type);
}
} // namespace Orvane::SQLEngine
