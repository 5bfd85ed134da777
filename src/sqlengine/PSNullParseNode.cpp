/*
 * Answers for an absent element with constant texts and adds no fields of its own.
 */
#include "sqlengine/PSNullParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

void PSNullParseNode::Accept(IParseTreeVisitor& visitor)
{
    visitor.VisitNullParseNode(this);
}

orvane_wstring PSNullParseNode::ToString() const
{
    return GetDataTypeName(PS_DT_NULL);
}

const orvane_wstring& PSNullParseNode::GetStringValue() const
{
    return GetNullText();
}

PSParseNode* PSNullParseNode::CloneNode(PSNodeStore& store) const
{
    // Clones into the same store all get this one pointer, so the copy may have several parents.
    return store.GetNullNode();
}
} // namespace Orvane::SQLEngine
