#include "sqlengine/PSScalarOrAggrFnParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

PSScalarOrAggrFnParseNode::PSScalarOrAggrFnParseNode(const orvane_wstring& functionName)
    : m_functionName(functionName)
{
}

void PSScalarOrAggrFnParseNode::Accept(IParseTreeVisitor& visitor)
{
    visitor.VisitScalarOrAggrFnParseNode(this);
}

orvane_wstring PSScalarOrAggrFnParseNode::ToString() const
{
    return GetDataTypeName(PS_DT_SCALARORAGGRFN) + orvane_wstring(u": ") + m_functionName;
}

std::unique_ptr<PSParseNode> PSScalarOrAggrFnParseNode::CloneNode() const
{
    auto copy = std::make_unique<PSScalarOrAggrFnParseNode>(m_functionName);
    copy->SetStringValue(GetBaseText());
    return copy;
}
} // namespace Orvane::SQLEngine
