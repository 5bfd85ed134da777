/*
 * Builds and searches a hash table that leads from an AND or OR node to the node above it. The
 * constructor walks the tree with an explicit stack, collects the records, sizes the table once
 * and inserts by linear probing. Find follows the same probe sequence, so both depend on SlotOf
 * and on free slots remaining; the table does not change after construction.
 */
#include "vazedez/engine/QNParentMap.h"

#include "sqlengine/PSParseNode.h"

#include <bit>
#include <cstdint>

namespace Orvane::Vazedez
{
using namespace SQLEngine;

QNParentMap::QNParentMap(const PSParseNode* root)
{
    if (root == nullptr)
    {
        return;
    }
    // First the records in the order of the walk, then the table sized once for all of them.
    std::vector<Entry> records;
    struct Pending
    {
        const PSParseNode* node;
        std::uint32_t nextChild;
    };
    std::vector<Pending> pending{{root, 0}};
    while (!pending.empty())
    {
        // The push_back at the end of the loop may reallocate and invalidate this reference, so
        // parent is copied out and nextChild advanced before it.
        Pending& top = pending.back();
        if (top.nextChild >= top.node->GetChildCount())
        {
            pending.pop_back();
            continue;
        }
        const PSParseNode* parent = top.node;
        const PSParseNode* child = parent->GetChild(top.nextChild++);
        if (child->GetChildCount() == 0)
        {
            continue;
        }
        const PSNonTerminalType kind = child->GetNonTerminalType();
        if (kind == PS_NT_AND || kind == PS_NT_OR)
        {
            records.push_back({child, parent});
        }
        pending.push_back({child, 0});
    }
    if (records.empty())
    {
        return;
    }
    // Three records ask for 6 slots and get 8. At least half stay free, which is what ends the
    // probe loops here and in Find.
    m_slots.resize(std::bit_ceil(records.size() * 2));
    for (const Entry& record : records)
    {
        std::size_t slot = SlotOf(record.child);
        while (m_slots[slot].child != nullptr && m_slots[slot].child != record.child)
        {
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        m_slots[slot] = record;
    }
}

std::size_t QNParentMap::SlotOf(const PSParseNode* node) const noexcept
{
    // Fibonacci hashing spreads the pointers, which share their low bits, over the table.
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
    // With 8 slots the shift is 61, leaving the top three bits of the product as the index.
    const int shift = 64 - std::countr_zero(m_slots.size());
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (shift & 63)) & (m_slots.size() - 1);
}

const PSParseNode* QNParentMap::Find(const PSParseNode* node) const noexcept
{
    if (m_slots.empty())
    {
        return nullptr;
    }
    for (std::size_t slot = SlotOf(node); m_slots[slot].child != nullptr;
         slot = (slot + 1) & (m_slots.size() - 1))
    {
        if (m_slots[slot].child == node)
        {
            return m_slots[slot].parent;
        }
    }
    return nullptr;
}
} // namespace Orvane::Vazedez
