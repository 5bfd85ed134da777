#include "sqlengine/PSNonTerminalParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSErrors.h"
#include "sqlengine/PSNodeNames.h"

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
    m_children.push_back(node);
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
            m_children.push_back(child);
        }
    }
    return this;
}

PSParseNode* PSNonTerminalParseNode::GetChild(std::uint32_t index) const
{
    if (index >= m_children.size())
    {
        ThrowInvalidArgument();
    }
    return m_children[index];
}

void PSNonTerminalParseNode::SetChild(std::uint32_t index, PSParseNode* node)
{
    if (index >= m_children.size())
    {
        ThrowInvalidArgument();
    }
    m_children[index] = node;
}

orvane_wstring PSNonTerminalParseNode::ToString() const
{
    return *m_name;
}

std::unique_ptr<PSParseNode> PSNonTerminalParseNode::CloneNode() const
{
    auto copy = std::make_unique<PSNonTerminalParseNode>(m_kind);
    copy->SetStringValue(GetBaseText());
    return copy;
}
} // namespace Orvane::SQLEngine
