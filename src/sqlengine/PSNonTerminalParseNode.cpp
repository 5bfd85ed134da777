#include "sqlengine/PSNonTerminalParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSErrors.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"

#include <algorithm>

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

PSNonTerminalParseNode::PSNonTerminalParseNode(PSNonTerminalType kind)
    : m_kind(kind), m_name(FindNodeName(kind)), m_sqlText(FindNodeSqlText(kind))
{
    if (m_name == nullptr || m_sqlText == nullptr)
    {
        ThrowInvalidArgument();
    }
}

void PSNonTerminalParseNode::Accept(IParseTreeVisitor& visitor)
{
    visitor.VisitNonTerminalParseNode(this);
}

PSParseNode* PSNonTerminalParseNode::AddChild(PSParseNode* node)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    Append(node);
    return this;
}

PSParseNode* PSNonTerminalParseNode::AddChildren(PSParseNode* node)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    PSNodeIterator children(node);
    while (children.HasMore())
    {
        PSParseNode* child = children.GetNext();
        if (child->GetDataType() != PS_DT_NULL)
        {
            Append(child);
        }
    }
    return this;
}

PSParseNode* PSNonTerminalParseNode::GetChild(std::uint32_t index) const
{
    if (index >= m_count)
    {
        ThrowInvalidArgument();
    }
    return Children()[index];
}

void PSNonTerminalParseNode::SetChild(std::uint32_t index, PSParseNode* node)
{
    if (index >= m_count)
    {
        ThrowInvalidArgument();
    }
    Children()[index] = node;
}

void PSNonTerminalParseNode::Reserve(std::uint32_t capacity)
{
    if (capacity <= m_capacity)
    {
        return;
    }
    auto larger = std::make_unique_for_overwrite<PSParseNode*[]>(capacity);
    std::copy(Children(), Children() + m_count, larger.get());
    m_heap = std::move(larger);
    m_capacity = capacity;
}

void PSNonTerminalParseNode::Append(PSParseNode* child)
{
    if (m_count == m_capacity)
    {
        Reserve(m_capacity * 2);
    }
    Children()[m_count++] = child;
}

orvane_wstring PSNonTerminalParseNode::ToString() const
{
    return *m_name;
}

PSParseNode* PSNonTerminalParseNode::CloneNode(PSNodeStore& store) const
{
    auto copy = store.Make<PSNonTerminalParseNode>(m_kind);
    copy->CopyBaseText(*this);
    return copy;
}
} // namespace Orvane::SQLEngine
