// An inner node of the parse tree: a kind and an ordered list of children it does not own (the
// parse tree owns every node, so a node may be the child of several non-terminals).
#pragma once

#include "sqlengine/PSParseNode.h"

#include <memory>

namespace Orvane::SQLEngine
{
class PSNonTerminalParseNode : public PSParseNode
{
public:
    // Throws SEInvalidArgumentException for a kind missing from either kind map.
    explicit PSNonTerminalParseNode(PSNonTerminalType kind);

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
    const Support::orvane_wstring& GetStringValue() const override { return *m_sqlText; }
    PSNonTerminalParseNode* GetAsNonTerminalParseNode() override { return this; }
    PSParseNode* CloneNode(PSNodeStore& store) const override;

    // The kind's name text, for example "PS_NT_SELECT_STATEMENT".
    const Support::orvane_wstring& GetName() const { return *m_name; }

    // Room for that many children, so that appending them allocates at most once.
    void Reserve(std::uint32_t capacity);

private:
    PSParseNode** Children() { return m_heap != nullptr ? m_heap.get() : m_inline; }
    PSParseNode* const* Children() const { return m_heap != nullptr ? m_heap.get() : m_inline; }
    void Append(PSParseNode* child);

    // Most nodes have few children: those are kept in the node itself.
    static constexpr std::uint32_t kInlineChildren = 4;
    PSParseNode* m_inline[kInlineChildren];
    std::unique_ptr<PSParseNode*[]> m_heap;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = kInlineChildren;
    PSNonTerminalType m_kind;
    // Both texts are the process-wide constants of the kind maps.
    const Support::orvane_wstring* m_name;
    const Support::orvane_wstring* m_sqlText;
};
} // namespace Orvane::SQLEngine
