#include "sqlengine/PSNodeStore.h"

#include "sqlengine/PSParseNode.h"

#include <algorithm>

namespace Orvane::SQLEngine
{
PSNodeStore::PSNodeStore(PSNodeStore&& other) noexcept
    : m_nodes(std::move(other.m_nodes)), m_blocks(std::move(other.m_blocks)), m_free(other.m_free),
      m_available(other.m_available)
{
    other.m_nodes.clear();
    other.m_blocks.clear();
    other.m_free = nullptr;
    other.m_available = 0;
}

PSNodeStore& PSNodeStore::operator=(PSNodeStore&& other) noexcept
{
    if (this != &other)
    {
        DestroyAll();
        m_nodes = std::move(other.m_nodes);
        m_blocks = std::move(other.m_blocks);
        m_free = other.m_free;
        m_available = other.m_available;
        other.m_nodes.clear();
        other.m_blocks.clear();
        other.m_free = nullptr;
        other.m_available = 0;
    }
    return *this;
}

PSNodeStore::~PSNodeStore()
{
    DestroyAll();
}

void PSNodeStore::DestroyAll() noexcept
{
    for (PSParseNode*& node : m_nodes)
    {
        if (node != nullptr)
        {
            node->~PSParseNode();
            node = nullptr;
        }
    }
    m_nodes.clear();
    m_blocks.clear();
    m_free = nullptr;
    m_available = 0;
}

void PSNodeStore::Delete(PSParseNode* node) noexcept
{
    // Nodes to drop are recent ones, so the search starts at the end.
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it)
    {
        if (*it == node)
        {
            node->~PSParseNode();
            *it = nullptr;
            return;
        }
    }
}

void* PSNodeStore::Allocate(std::size_t size)
{
    constexpr std::size_t alignment = alignof(std::max_align_t);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (rounded > m_available)
    {
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(std::max(kBlockSize, rounded)));
        m_free = m_blocks.back().get();
        m_available = std::max(kBlockSize, rounded);
    }
    void* memory = m_free;
    m_free += rounded;
    m_available -= rounded;
    return memory;
}
} // namespace Orvane::SQLEngine
