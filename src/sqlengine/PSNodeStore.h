// Owns the nodes of one parse (or one copy of a subtree): made in large blocks rather than one
// allocation each, together with the child lists and texts of the nodes and the list of the
// nodes itself, and destroyed through their virtual destructors in creation order.
#pragma once

#include "sqlengine/PSMemoryBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvane::SQLEngine
{
class PSParseNode;

class PSNodeStore
{
    struct Chunk;

public:
    // The nodes of the store in creation order (null where one was deleted).
    class NodeList
    {
    public:
        class Iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = PSParseNode*;
            using difference_type = std::ptrdiff_t;
            using pointer = PSParseNode* const*;
            using reference = PSParseNode* const&;

            Iterator() = default;
            explicit Iterator(const Chunk* chunk) : m_chunk(chunk) {}
            reference operator*() const { return m_chunk->nodes[m_index]; }
            Iterator& operator++();
            Iterator operator++(int)
            {
                Iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const Iterator& other) const = default;

        private:
            const Chunk* m_chunk = nullptr;
            std::uint32_t m_index = 0;
        };

        explicit NodeList(const Chunk* first) : m_first(first) {}
        Iterator begin() const { return Iterator(m_first); }
        Iterator end() const { return Iterator(); }
        bool empty() const { return m_first == nullptr; }
        // The first node made; the list must not be empty.
        PSParseNode* front() const { return *begin(); }

    private:
        const Chunk* m_first;
    };

    PSNodeStore() = default;
    PSNodeStore(PSNodeStore&& other) noexcept;
    PSNodeStore& operator=(PSNodeStore&& other) noexcept;
    PSNodeStore(const PSNodeStore&) = delete;
    PSNodeStore& operator=(const PSNodeStore&) = delete;
    ~PSNodeStore();

    // A new node of the store; throws std::bad_alloc when memory runs out.
    template <typename Node, typename... Args> Node* Make(Args&&... args)
    {
        static_assert(alignof(Node) <= kAlignment);
        void* memory = Allocate(sizeof(Node));
        Node* node = new (memory) Node(std::forward<Args>(args)...);
        try
        {
            Enter(node);
        }
        catch (...)
        {
            node->~Node();
            throw;
        }
        return node;
    }

    // The one NULL placeholder of the store, made on first use. A placeholder carries nothing of
    // its own, so every absent element of a statement shares it; it is never deleted before the
    // store.
    PSParseNode* GetNullNode() { return m_nullNode != nullptr ? m_nullNode : MakeNullNode(); }

    // Room for that many child pointers, valid until the store dies; throws std::bad_alloc.
    PSParseNode** AllocateChildren(std::uint32_t count)
    {
        return static_cast<PSParseNode**>(Allocate(count * sizeof(PSParseNode*)));
    }

    // A copy of the code units, valid until the store dies; throws std::bad_alloc.
    std::u16string_view CopyText(std::u16string_view text)
    {
        auto* units = static_cast<char16_t*>(Allocate(text.size() * sizeof(char16_t)));
        std::copy(text.begin(), text.end(), units);
        return {units, text.size()};
    }

    // ASCII text widened to code units, valid until the store dies; throws std::bad_alloc.
    std::u16string_view CopyText(std::string_view ascii)
    {
        auto* units = static_cast<char16_t*>(Allocate(ascii.size() * sizeof(char16_t)));
        std::copy(ascii.begin(), ascii.end(), units);
        return {units, ascii.size()};
    }
    // Destroys a node of the store; a node it does not hold, and the shared placeholder, are left
    // alone. Its memory is reused only when the store dies.
    void Delete(PSParseNode* node) noexcept;

    NodeList GetNodes() const { return NodeList(m_first); }

private:
    // Every node class, child list, text and chunk needs no more than pointer alignment, so sizes
    // rounded up to it keep every piece aligned.
    static constexpr std::size_t kAlignment = alignof(void*);
    static constexpr std::uint32_t kChunkNodes = 62;

    // A piece of the node list, carved from the blocks like the nodes.
    struct Chunk
    {
        Chunk* previous;
        Chunk* next;
        std::uint32_t count;
        PSParseNode* nodes[kChunkNodes];
    };

    void* Allocate(std::size_t size)
    {
        size = (size + kAlignment - 1) & ~(kAlignment - 1);
        if (size > m_available)
        {
            AddBlock(size);
        }
        std::byte* memory = m_free;
        m_free += size;
        m_available -= size;
        return memory;
    }
    void Enter(PSParseNode* node)
    {
        if (m_last == nullptr || m_last->count == kChunkNodes)
        {
            AddChunk();
        }
        m_last->nodes[m_last->count++] = node;
    }
    void AddBlock(std::size_t size);
    void AddChunk();
    PSParseNode* MakeNullNode();
    void DestroyAll() noexcept;
    void TakeFrom(PSNodeStore& other) noexcept;

    // Blocks double from the first size up to the largest heap block, so that a short statement
    // costs little; a longer one goes on in mapped blocks of huge pages.
    static constexpr std::size_t kFirstBlockSize = 4096;
    static constexpr std::size_t kLargestHeapBlockSize = 262144;

    std::vector<PSMemoryBlock> m_blocks;
    std::byte* m_free = nullptr;
    std::size_t m_available = 0;
    std::size_t m_nextBlockSize = kFirstBlockSize;
    Chunk* m_first = nullptr;
    Chunk* m_last = nullptr;
    PSParseNode* m_nullNode = nullptr;
};
} // namespace Orvane::SQLEngine
