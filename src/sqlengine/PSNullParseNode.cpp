#include "sqlengine/PSNullParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"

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

std::unique_ptr<PSParseNode> PSNullParseNode::CloneNode() const
{
    return std::make_unique<PSNullParseNode>();
}
} // namespace Orvane::SQLEngine
