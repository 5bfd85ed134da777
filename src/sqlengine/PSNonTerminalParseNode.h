// An inner node of the parse tree: a kind and an ordered list of children it does not own (the
// parse tree owns every node, so a node may be the child of several non-terminals).
#pragma once

#include "sqlengine/PSParseNode.h"

#include <cstdint>

namespace Orvane::SQLEngine
{
class PSNonTerminalParseNode final : public PSParseNode
{
public:
    // Throws SEInvalidArgumentException for a kind missing from either kind map.
    explicit PSNonTerminalParseNode(PSNonTerminalType kind);
    ~PSNonTerminalParseNode() override;

    PSDataType GetDataType() const override { return PS_DT_NONTERMINAL; }
    void Accept(IParseTreeVisitor& visitor) override;
    PSParseNode* AddChild(PSParseNode* node) override;
    // Appends the children of node that are not NULL placeholders.
    PSParseNode* AddChildren(PSParseNode* node) override;
    std::uint32_t GetChildCount() const override { return m_count; }
    PSParseNode* GetChild(std::uint32_t index) const override;
    // Replaces the child pointer; the old child is not deleted.
    void SetChild(std::uint32_t index, PSParseNode* node) override;
    Support::orvane_wstring ToString() const override;
    PSNonTerminalType GetNonTerminalType() const override { return m_kind; }
    // The kind's SQL text.
    const Support::orvane_wstring& GetStringValue() const override;
    PSNonTerminalParseNode* GetAsNonTerminalParseNode() override { return this; }
    PSParseNode* CloneNode(PSNodeStore& store) const override;
    std::uint32_t GetNestingDepth() const override { return m_depth; }
    // At most kPSMaxNestingDepth plus one: the builder refuses deeper statements.
    void SetNestingDepth(std::uint32_t depth) { m_depth = static_cast<std::uint16_t>(depth); }

    // The kind's name text, for example "PS_NT_SELECT_STATEMENT".
    const Support::orvane_wstring& GetName() const;

    // AddChild for a node of the store: a full list moves to a longer one taken from the store.
    PSParseNode* AddChild(PSParseNode* node, PSNodeStore& store);

    // Room for that many children, so that appending them allocates at most once. The room is
    // taken from the store that holds the node when one is given (it then lives as long as the
    // store), else from the heap.
    void Reserve(std::uint32_t capacity, PSNodeStore* store = nullptr);

private:
    void Append(PSParseNode* child, PSNodeStore* store);
    void ReleaseHeapChildren() noexcept;

    // The node is one of many: it keeps the kind only (both texts are the process-wide constants
    // of the kind maps, found from it) and its child list lives in its store where it can.
    bool m_ownsChildren = false; // the list is on the heap and goes with the node
    std::uint16_t m_depth = 1;
    PSNonTerminalType m_kind;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
    PSParseNode** m_children = nullptr;
};
} // namespace Orvane::SQLEngine
