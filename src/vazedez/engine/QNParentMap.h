// For every AND and OR node below a root, the node whose child it is, keyed by node identity. The
// Vazedez generator needs it only to write a part of its tree on its own (writing the whole tree,
// it meets every node under its parent). One open-addressing table filled once: a long chain of
// ORs costs two allocations, not one per node, and a lookup touches one slot.
#pragma once

#include <cstddef>
#include <vector>

namespace Orvane::SQLEngine
{
class PSParseNode;
}

namespace Orvane::Vazedez
{
class QNParentMap
{
public:
    // Walks the tree below root depth first in child order, on a stack of its own; a node reached
    // twice keeps the parent it was reached from last. A null root gives an empty map.
    explicit QNParentMap(const SQLEngine::PSParseNode* root);

    // The recorded parent, or null for a node not recorded (not below the root given).
    const SQLEngine::PSParseNode* Find(const SQLEngine::PSParseNode* node) const noexcept;

private:
    struct Entry
    {
        const SQLEngine::PSParseNode* child = nullptr;
        const SQLEngine::PSParseNode* parent = nullptr;
    };

    std::size_t SlotOf(const SQLEngine::PSParseNode* node) const noexcept;

    // A power of two at least twice the number of records; a free slot has no child.
    std::vector<Entry> m_slots;
};
} // namespace Orvane::Vazedez
