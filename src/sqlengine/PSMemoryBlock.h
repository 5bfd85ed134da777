// One block of a node store's memory. A small block comes from the heap. A large one is mapped
// on its own, on a huge-page boundary and marked for huge pages: the nodes of a long statement
// then cost the system a few large pages rather than thousands of small ones, each of which is a
// page fault when first touched.
#pragma once

#include <cstddef>
#include <memory>

namespace Orvane::SQLEngine
{
class PSMemoryBlock
{
public:
    // The size from which a block is mapped, and the size of a huge page.
    static constexpr std::size_t kMappedSize = std::size_t{2} << 20;

    // A block of at least that many bytes, aligned for any node; throws std::bad_alloc.
    explicit PSMemoryBlock(std::size_t size);
    PSMemoryBlock(PSMemoryBlock&& other) noexcept;
    PSMemoryBlock& operator=(PSMemoryBlock&& other) noexcept;
    PSMemoryBlock(const PSMemoryBlock&) = delete;
    PSMemoryBlock& operator=(const PSMemoryBlock&) = delete;
    ~PSMemoryBlock();

    std::byte* GetData() const { return m_data; }
    std::size_t GetSize() const { return m_size; }

private:
    void Release() noexcept;

    std::unique_ptr<std::byte[]> m_heap;
    std::byte* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
};
} // namespace Orvane::SQLEngine
