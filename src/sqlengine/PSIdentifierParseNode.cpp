#include "sqlengine/PSIdentifierParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

PSIdentifierParseNode::PSIdentifierParseNode(const orvane_wstring& identifier, bool isQuoted)
    : m_isQuoted(isQuoted)
{
    SetStringValue(identifier);
}

void PSIdentifierParseNode::Accept(IParseTreeVisitor& visitor)
{
    visitor.VisitIdentifierParseNode(this);
}

orvane_wstring PSIdentifierParseNode::ToString() const
{
    return GetDataTypeName(PS_DT_IDENTIFIER) + orvane_wstring(u": ") + GetStringValue();
}

PSParseNode* PSIdentifierParseNode::CloneNode(PSNodeStore& store) const
{
    return store.Make<PSIdentifierParseNode>(GetBaseText(), m_isQuoted);
}
} // namespace Orvane::SQLEngine
