/*
 * A flag node stores two enum values and no text: its SQL text is looked up in the shared flag
 * table on each request. ToString goes through the same lookup, so it throws too for a flag
 * without text.
 */
#include "sqlengine/PSFlagParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSErrors.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

PSFlagParseNode::PSFlagParseNode(PSNonTerminalType ownerKind, PSFlagType flag)
    : m_flag(flag), m_ownerKind(ownerKind)
{
}

void PSFlagParseNode::Accept(IParseTreeVisitor& visitor)
{
    visitor.VisitFlagParseNode(this);
}

orvane_wstring PSFlagParseNode::ToString() const
{
    return GetDataTypeName(PS_DT_FLAG) + orvane_wstring(u": ") + GetStringValue();
}

const orvane_wstring& PSFlagParseNode::GetStringValue() const
{
    const orvane_wstring* text = FindFlagSqlText(m_flag);
    if (text == nullptr)
    {
        ThrowInvalidArgument();
    }
    return *text;
}

PSParseNode* PSFlagParseNode::CloneNode(PSNodeStore& store) const
{
    // The constructor takes the owner kind first, unlike the order of the fields.
    return store.Make<PSFlagParseNode>(m_ownerKind, m_flag);
}
} // namespace Orvane::SQLEngine
