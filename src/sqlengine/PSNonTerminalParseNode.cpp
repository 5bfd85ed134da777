/*
 * Implements inner nodes, whose child lists grow on the heap or in a node store. Each append goes
 * through Append, which calls Reserve when the list is full; Reserve moves the pointers and
 * records in m_ownsChildren whether the node must free the new list. Name and SQL text are looked
 * up by kind on each call, relying on the check made in the constructor.
 */
#include "sqlengine/PSNonTerminalParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSErrors.h"
#include "sqlengine/PSNestingDepth.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"

#include <algorithm>
#include <memory>

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

static_assert(kPSMaxNestingDepth < UINT16_MAX, "the depth of a node is kept in 16 bits");

namespace
{
// The heap lists of nodes made outside a store.
using HeapChildren = std::allocator<PSParseNode*>;
} // namespace

PSNonTerminalParseNode::PSNonTerminalParseNode(PSNonTerminalType kind) : m_kind(kind)
{
    // GetName and GetStringValue dereference these lookups untested, so a kind without entries has
    // to fail here. InitializeNodeNameMaps must have run before, or the lookups give null and the
    // node is refused.
    if (FindNodeName(kind) == nullptr || FindNodeSqlText(kind) == nullptr)
    {
        ThrowInvalidArgument();
    }
}

PSNonTerminalParseNode::~PSNonTerminalParseNode()
{
    ReleaseHeapChildren();
}

void PSNonTerminalParseNode::ReleaseHeapChildren() noexcept
{
    if (m_ownsChildren)
    {
        // Needs the capacity the list was allocated with, so Reserve calls this before it changes
        // m_capacity.
        HeapChildren().deallocate(m_children, m_capacity);
        m_ownsChildren = false;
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
    Append(node, nullptr);
    return this;
}

PSParseNode* PSNonTerminalParseNode::AddChild(PSParseNode* node, PSNodeStore& store)
{
    if (node == nullptr)
    {
        ThrowInvalidArgument();
    }
    Append(node, &store);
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
            // The child is now shared: node keeps it in its own list too.
            Append(child, nullptr);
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
    return m_children[index];
}

void PSNonTerminalParseNode::SetChild(std::uint32_t index, PSParseNode* node)
{
    if (index >= m_count)
    {
        ThrowInvalidArgument();
    }
    m_children[index] = node;
}

void PSNonTerminalParseNode::Reserve(std::uint32_t capacity, PSNodeStore* store)
{
    if (capacity <= m_capacity)
    {
        return;
    }
    PSParseNode** larger =
        store != nullptr ? store->AllocateChildren(capacity) : HeapChildren().allocate(capacity);
    // The new list is filled before the old one is released, and a failed allocation above leaves
    // the node unchanged. An old list from a store is merely left behind until the store dies.
    std::copy(m_children, m_children + m_count, larger);
    ReleaseHeapChildren();
    m_children = larger;
    m_capacity = capacity;
    m_ownsChildren = store == nullptr;
}

void PSNonTerminalParseNode::Append(PSParseNode* child, PSNodeStore* store)
{
    // Capacity goes 0, 2, 4, 8: the third child finds count and capacity both 2 and moves the list
    // to 4 slots.
    if (m_count == m_capacity)
    {
        // Most lists end at two children (the operands of an operator); longer ones double.
        Reserve(std::max<std::uint32_t>(2, m_capacity * 2), store);
    }
    m_children[m_count++] = child;
}

const orvane_wstring& PSNonTerminalParseNode::GetStringValue() const
{
    return *FindNodeSqlText(m_kind);
}

const orvane_wstring& PSNonTerminalParseNode::GetName() const
{
    return *FindNodeName(m_kind);
}

orvane_wstring PSNonTerminalParseNode::ToString() const
{
    return GetName();
}

PSParseNode* PSNonTerminalParseNode::CloneNode(PSNodeStore& store) const
{
    auto copy = store.Make<PSNonTerminalParseNode>(m_kind);
    copy->CopyBaseText(*this);
    return copy;
}
} // namespace Orvane::SQLEngine
