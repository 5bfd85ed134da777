// Owns the nodes of one parse (or one copy of a subtree): made in large blocks rather than one
// allocation each, destroyed through their virtual destructors in creation order.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Orvane::SQLEngine
{
class PSParseNode;

class PSNodeStore
{
public:
    PSNodeStore() = default;
    PSNodeStore(PSNodeStore&& other) noexcept;
    PSNodeStore& operator=(PSNodeStore&& other) noexcept;
    PSNodeStore(const PSNodeStore&) = delete;
    PSNodeStore& operator=(const PSNodeStore&) = delete;
    ~PSNodeStore();

    // A new node of the store; throws std::bad_alloc when memory runs out.
    template <typename Node, typename... Args> Node* Make(Args&&... args)
    {
        void* memory = Allocate(sizeof(Node));
        Node* node = new (memory) Node(std::forward<Args>(args)...);
        try
        {
            m_nodes.push_back(node);
        }
        catch (...)
        {
            node->~Node();
            throw;
        }
        return node;
    }

    // Destroys a node of the store; a node it does not hold is left alone. Its memory is reused
    // only when the store dies.
    void Delete(PSParseNode* node) noexcept;

    // The live nodes, in creation order (null where one was deleted).
    const std::vector<PSParseNode*>& GetNodes() const { return m_nodes; }

private:
    void* Allocate(std::size_t size);
    void DestroyAll() noexcept;

    static constexpr std::size_t kBlockSize = 16384;

    std::vector<PSParseNode*> m_nodes;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_free = nullptr;
    std::size_t m_available = 0;
};
} // namespace Orvane::SQLEngine
