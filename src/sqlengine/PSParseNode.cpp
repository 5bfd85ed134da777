/*
 * Supplies the defaults that node classes inherit, the base text that can be made on first
 * request, the copying of subtrees and the child iterator. Clone calls each node's CloneNode,
 * keeps unfinished parents on its own stack and links every copy below the root through AddChild.
 * The iterator relies on GetChildCount and GetChild alone, so it works on leaves as well.
 */
#include "sqlengine/PSParseNode.h"

#include "sqlengine/PSErrors.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"
#include "sqlengine/PSNonTerminalParseNode.h"
#include "sqlengine/PSSqlText.h"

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
    // With zero here, neither PSNodeIterator nor Clone asks a leaf for a child, which would throw.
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

std::u16string_view PSParseNode::GetStringView() const
{
    return ViewOf(GetStringValue());
}

PSNonTerminalParseNode* PSParseNode::GetAsNonTerminalParseNode()
{
    ThrowInvalidOperation("GetAsNonTerminalParseNode");
}

const orvane_wstring& PSParseNode::GetBaseText() const
{
    // While the flag is false m_text is a null string, so the shared empty text is returned in its
    // place.
    return m_hasText ? m_text : GetEmptyText();
}

const orvane_wstring& PSParseNode::GetBaseTextOf(std::u16string_view storedValue) const
{
    // Runs once: later calls return m_text and ignore storedValue, so a value set through
    // SetStringValue takes precedence over the stored units.
    if (!m_hasText)
    {
        // An empty value is an empty text, not a null one.
        m_text = orvane_wstring(storedValue.data() != nullptr ? storedValue.data() : u"",
                                static_cast<std::ptrdiff_t>(storedValue.size()));
        m_hasText = true;
    }
    return m_text;
}

void PSParseNode::CopyBaseText(const PSParseNode& source)
{
    // Text and flag go together, so a source whose text was not made yet gives a copy that can
    // still make its own.
    m_text = source.m_text;
    m_hasText = source.m_hasText;
}

// A node reached through two parents is copied once for each, though null placeholders become the
// store's shared one. If an allocation throws, the copies made so far stay in the store and go
// with it.
PSParseNode* PSParseNode::Clone(PSNodeStore& store) const
{
    // Iterative, so that a long chain of operators cannot exhaust the caller's stack. A copy with
    // children gets its whole list from the store at once.
    struct Pending
    {
        const PSParseNode* source;
        PSNonTerminalParseNode* copy;
        std::uint32_t nextChild;
    };
    std::vector<Pending> pending;
    const auto copyOf = [&store, &pending](const PSParseNode& node)
    {
        PSParseNode* copy = node.CloneNode(store);
        if (node.GetChildCount() > 0)
        {
            // Throws for a class that is not a non-terminal, so a node that reports children must
            // clone to one.
            PSNonTerminalParseNode* list = copy->GetAsNonTerminalParseNode();
            list->Reserve(node.GetChildCount(), &store);
            pending.push_back({&node, list, 0});
        }
        return copy;
    };
    PSParseNode* root = copyOf(*this);
    while (!pending.empty())
    {
        Pending& top = pending.back();
        if (top.nextChild >= top.source->GetChildCount())
        {
            pending.pop_back();
            continue;
        }
        // Read before the copy, which may push onto the stack and move its entries.
        PSNonTerminalParseNode* parent = top.copy;
        const PSParseNode* child = top.source->GetChild(top.nextChild++);
        // The copy is linked before its own children are filled in. For a parent with children A
        // and B, where A has children, A's entry now lies on top of the stack and is finished
        // before B is read, which keeps the order of each list.
        parent->AddChild(copyOf(*child), store);
    }
    return root;
}

PSNodeIterator PSParseNode::GetChildren()
{
    return PSNodeIterator(this);
}

// Keeps the bare pointer, so the node must outlive the iterator.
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
