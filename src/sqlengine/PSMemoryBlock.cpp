#include "sqlengine/PSMemoryBlock.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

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
} // namespace

PSMemoryBlock::PSMemoryBlock(std::size_t size)
{
    if (size >= kMappedSize)
    {
        m_size = RoundUp(size, kMappedSize);
        m_data = MapAligned(m_size);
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
        munmap(m_data, m_size);
        m_mapped = false;
    }
    m_heap.reset();
    m_data = nullptr;
    m_size = 0;
}
} // namespace Orvane::SQLEngine
