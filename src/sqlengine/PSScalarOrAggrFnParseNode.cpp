/*
 * Implements the function-name leaf: it dispatches itself to the matching visitor method, prints
 * its type name and function name for display, and copies itself into a given node store.
 */
#include "sqlengine/PSScalarOrAggrFnParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"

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

PSParseNode* PSScalarOrAggrFnParseNode::CloneNode(PSNodeStore& store) const
{
    auto copy = store.Make<PSScalarOrAggrFnParseNode>(m_functionName);
    // The constructor takes only the name, so the base class's text has to be carried over
    // separately.
    copy->CopyBaseText(*this);
    return copy;
}
} // namespace Orvane::SQLEngine
