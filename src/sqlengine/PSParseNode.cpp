#include "sqlengine/PSParseNode.h"

#include "sqlengine/PSErrors.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"

#include <vector>

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

PSParseNode* PSParseNode::AddChild(PSParseNode*)
{
    ThrowInvalidOperation("AddChild");
}

PSParseNode* PSParseNode::AddChildren(PSParseNode*)
{
    ThrowInvalidOperation("AddChildren");
}

std::uint32_t PSParseNode::GetChildCount() const
{
    return 0;
}

PSParseNode* PSParseNode::GetChild(std::uint32_t) const
{
    ThrowInvalidArgument();
}

void PSParseNode::SetChild(std::uint32_t, PSParseNode*)
{
    ThrowInvalidOperation("SetChild");
}

PSParseNode* PSParseNode::TakeChild(std::uint32_t)
{
    ThrowInvalidOperation("TakeChild");
}

PSFlagType PSParseNode::GetFlagValue() const
{
    ThrowInvalidOperation("GetFlagValue");
}

PSIntervalType PSParseNode::GetIntervalDataType() const
{
    ThrowInvalidOperation("GetIntervalDataType");
}

PSLiteralType PSParseNode::GetLiteralType() const
{
    ThrowInvalidOperation("GetLiteralType");
}

orvane_wstring PSParseNode::ToString() const
{
    return GetEmptyText();
}

PSNonTerminalType PSParseNode::GetNonTerminalType() const
{
    ThrowInvalidOperation("GetNonTerminalType");
}

const orvane_wstring& PSParseNode::GetStringValue() const
{
    return GetBaseText();
}

void PSParseNode::SetStringValue(const orvane_wstring& value)
{
    m_text = value;
    m_hasText = true;
}

PSNonTerminalParseNode* PSParseNode::GetAsNonTerminalParseNode()
{
    ThrowInvalidOperation("GetAsNonTerminalParseNode");
}

const orvane_wstring& PSParseNode::GetBaseText() const
{
    return m_hasText ? m_text : GetEmptyText();
}

void PSParseNode::CopyBaseText(const PSParseNode& source)
{
    m_text = source.m_text;
    m_hasText = source.m_hasText;
}

PSParseNode* PSParseNode::Clone(PSNodeStore& store) const
{
    // Iterative, so that a long chain of operators cannot exhaust the caller's stack.
    const auto copyOf = [&store](const PSParseNode& node) { return node.CloneNode(store); };
    struct Pending
    {
        const PSParseNode* source;
        PSParseNode* copy;
        std::uint32_t nextChild;
    };
    PSParseNode* root = copyOf(*this);
    std::vector<Pending> pending{{this, root, 0}};
    while (!pending.empty())
    {
        Pending& top = pending.back();
        if (top.nextChild >= top.source->GetChildCount())
        {
            pending.pop_back();
            continue;
        }
        const PSParseNode* child = top.source->GetChild(top.nextChild++);
        PSParseNode* copy = copyOf(*child);
        top.copy->AddChild(copy);
        if (child->GetChildCount() > 0)
        {
            pending.push_back({child, copy, 0});
        }
    }
    return root;
}

PSNodeIterator PSParseNode::GetChildren()
{
    return PSNodeIterator(this);
}

PSNodeIterator::PSNodeIterator(PSParseNode* node) : m_node(node)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
}

bool PSNodeIterator::HasMore() const
{
    return static_cast<std::uint32_t>(m_position) < m_node->GetChildCount();
}

PSParseNode* PSNodeIterator::GetNext()
{
    if (!HasMore())
    {
        ThrowInvalidOperation("GetNext");
    }
    return m_node->GetChild(static_cast<std::uint32_t>(m_position++));
}
} // namespace Orvane::SQLEngine
