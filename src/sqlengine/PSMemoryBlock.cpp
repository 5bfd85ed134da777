#include "sqlengine/PSMemoryBlock.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace Orvane::SQLEngine
{
namespace
{
constexpr std::size_t RoundUp(std::size_t size, std::size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

// A mapping of the size (a multiple of the huge-page size) that starts on a huge-page boundary:
// a larger one is mapped and the ends beyond the boundaries are given back.
std::byte* MapAligned(std::size_t size)
{
    const std::size_t mappedSize = size + PSMemoryBlock::kMappedSize;
    void* mapping = mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
    {
        throw std::bad_alloc();
    }
    auto* start = static_cast<std::byte*>(mapping);
    const std::size_t head = RoundUp(reinterpret_cast<std::uintptr_t>(start), PSMemoryBlock::kMappedSize) -
                             reinterpret_cast<std::uintptr_t>(start);
    if (head > 0)
    {
        munmap(start, head);
    }
    if (const std::size_t tail = mappedSize - head - size; tail > 0)
    {
        munmap(start + head + size, tail);
    }
    // Only a hint: where the system has no huge pages the block is backed by small ones.
    madvise(start + head, size, MADV_HUGEPAGE);
    return start + head;
}

// Mapped blocks of one huge page given back by the stores of finished parses, kept for the next
// parse: the first touch of a fresh huge page is a fault that clears all of it, so a long
// statement would otherwise pay for its whole node memory again on every parse. A kept block is
// marked free to the system, which takes its memory back under pressure (a later touch then sees
// a fresh page); at most kPooledBlocks are kept.
class MappedBlockPool
{
public:
    // Never destroyed: a store may give back its blocks during the destruction of other statics.
    // The blocks go with the process (the library is never unloaded).
    static MappedBlockPool& Get()
    {
        alignas(MappedBlockPool) static std::byte storage[sizeof(MappedBlockPool)];
        static MappedBlockPool* const pool = new (storage) MappedBlockPool();
        return *pool;
    }

    MappedBlockPool(const MappedBlockPool&) = delete;
    MappedBlockPool& operator=(const MappedBlockPool&) = delete;

    std::byte* Take() noexcept
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_blocks.empty())
        {
            return nullptr;
        }
        std::byte* block = m_blocks.back();
        m_blocks.pop_back();
        return block;
    }

    // False when the pool is full; the caller then unmaps the block.
    bool Keep(std::byte* block) noexcept
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_blocks.size() == kPooledBlocks)
            {
                return false;
            }
            m_blocks.push_back(block);
        }
        madvise(block, PSMemoryBlock::kMappedSize, MADV_FREE);
        return true;
    }

private:
    // Enough for the nodes of a statement of about 1 MB.
    static constexpr std::size_t kPooledBlocks = 16;

    MappedBlockPool() { m_blocks.reserve(kPooledBlocks); }

    std::mutex m_mutex;
    std::vector<std::byte*> m_blocks;
};
} // namespace

PSMemoryBlock::PSMemoryBlock(std::size_t size)
{
    if (size >= kMappedSize)
    {
        m_size = RoundUp(size, kMappedSize);
        m_data = m_size == kMappedSize ? MappedBlockPool::Get().Take() : nullptr;
        if (m_data == nullptr)
        {
            m_data = MapAligned(m_size);
        }
        m_mapped = true;
        return;
    }
    m_heap = std::make_unique_for_overwrite<std::byte[]>(size);
    m_data = m_heap.get();
    m_size = size;
}

PSMemoryBlock::PSMemoryBlock(PSMemoryBlock&& other) noexcept
    : m_heap(std::move(other.m_heap)), m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)), m_mapped(std::exchange(other.m_mapped, false))
{
}

PSMemoryBlock& PSMemoryBlock::operator=(PSMemoryBlock&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_heap = std::move(other.m_heap);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, false);
    }
    return *this;
}

PSMemoryBlock::~PSMemoryBlock()
{
    Release();
}

void PSMemoryBlock::Release() noexcept
{
    if (m_mapped)
    {
        if (m_size != kMappedSize || !MappedBlockPool::Get().Keep(m_data))
        {
            munmap(m_data, m_size);
        }
        m_mapped = false;
    }
    m_heap.reset();
    m_data = nullptr;
    m_size = 0;
}
} // namespace Orvane::SQLEngine
