/*
 * Does the work of the node store that the inline allocation leaves over: it adds blocks and list
 * chunks when room runs out, and destroys or hands over the whole contents. The chunks that record
 * the nodes lie in the same blocks as the nodes, so the destructors must run before the blocks go.
 * A deleted node leaves a null slot, which teardown skips.
 */
#include "sqlengine/PSNodeStore.h"

#include "sqlengine/PSNullParseNode.h"

namespace Orvane::SQLEngine
{
PSNodeStore::NodeList::Iterator& PSNodeStore::NodeList::Iterator::operator++()
{
    // Enter fills a slot right after AddChunk, so no chunk in the list stays empty. With 70 nodes,
    // index 62 moves on to the second chunk and index 8 ends there, leaving null and 0, which
    // equals end().
    if (++m_index == m_chunk->count)
    {
        m_chunk = m_chunk->next;
        m_index = 0;
    }
    return *this;
}

PSNodeStore::PSNodeStore(PSNodeStore&& other) noexcept
{
    TakeFrom(other);
}

PSNodeStore& PSNodeStore::operator=(PSNodeStore&& other) noexcept
{
    if (this != &other)
    {
        DestroyAll();
        TakeFrom(other);
    }
    return *this;
}

PSNodeStore::~PSNodeStore()
{
    DestroyAll();
}

void PSNodeStore::TakeFrom(PSNodeStore& other) noexcept
{
    // The blocks stay where they are, so every pointer into them stays valid.
    m_blocks = std::move(other.m_blocks);
    m_free = std::exchange(other.m_free, nullptr);
    m_available = std::exchange(other.m_available, 0);
    m_nextBlockSize = std::exchange(other.m_nextBlockSize, kFirstBlockSize);
    m_first = std::exchange(other.m_first, nullptr);
    m_last = std::exchange(other.m_last, nullptr);
    m_nullNode = std::exchange(other.m_nullNode, nullptr);
    other.m_blocks.clear();
}

void PSNodeStore::DestroyAll() noexcept
{
    for (Chunk* chunk = m_first; chunk != nullptr; chunk = chunk->next)
    {
        for (std::uint32_t i = 0; i < chunk->count; ++i)
        {
            if (chunk->nodes[i] != nullptr)
            {
                chunk->nodes[i]->~PSParseNode();
            }
        }
    }
    m_first = nullptr;
    m_last = nullptr;
    m_nullNode = nullptr;
    m_blocks.clear();
    m_free = nullptr;
    m_available = 0;
    m_nextBlockSize = kFirstBlockSize;
}

PSParseNode* PSNodeStore::MakeNullNode()
{
    m_nullNode = Make<PSNullParseNode>();
    return m_nullNode;
}

void PSNodeStore::Delete(PSParseNode* node) noexcept
{
    if (node == nullptr || node == m_nullNode)
    {
        return;
    }
    // Nodes to drop are recent ones, so the search starts at the end.
    for (Chunk* chunk = m_last; chunk != nullptr; chunk = chunk->previous)
    {
        for (std::uint32_t i = chunk->count; i-- > 0;)
        {
            if (chunk->nodes[i] == node)
            {
                node->~PSParseNode();
                // The cleared slot keeps DestroyAll from running the destructor again.
                chunk->nodes[i] = nullptr;
                return;
            }
        }
    }
}

void PSNodeStore::AddChunk()
{
    // Allocated before any link changes, so a throw leaves the list intact.
    auto* chunk = new (Allocate(sizeof(Chunk))) Chunk;
    chunk->previous = m_last;
    chunk->next = nullptr;
    chunk->count = 0;
    (m_last != nullptr ? m_last->next : m_first) = chunk;
    m_last = chunk;
}

void PSNodeStore::AddBlock(std::size_t size)
{
    m_blocks.emplace_back(std::max(m_nextBlockSize, size));
    m_free = m_blocks.back().GetData();
    m_available = m_blocks.back().GetSize();
    // Sizes run 4096, 8192 and so on to 262144, then kMappedSize; a single larger request gets a
    // block of at least its own size.
    m_nextBlockSize =
        m_nextBlockSize < kLargestHeapBlockSize ? m_nextBlockSize * 2 : PSMemoryBlock::kMappedSize;
}
} // namespace Orvane::SQLEngine
