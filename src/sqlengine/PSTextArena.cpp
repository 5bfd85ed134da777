#include "sqlengine/PSTextArena.h"

#include <cstring>

namespace Orvane::SQLEngine
{
const char* PSTextArena::Copy(const char* text, std::size_t length)
{
    const std::size_t needed = length + 1;
    char* target;
    if (needed > kBlockSize / 4)
    {
        // A long text gets a block of its own, so the current block keeps its free room.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(needed));
        target = m_blocks.back().get();
    }
    else
    {
        if (needed > m_available)
        {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            m_free = m_blocks.back().get();
            m_available = kBlockSize;
        }
        target = m_free;
        m_free += needed;
        m_available -= needed;
    }
    std::memcpy(target, text, length);
    target[length] = 0;
    return target;
}

void PSTextArena::Clear()
{
    m_blocks.clear();
    m_free = nullptr;
    m_available = 0;
}
} // namespace Orvane::SQLEngine
