// Zero-terminated copies of short texts, carved from large blocks and freed all at once.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Orvane::SQLEngine
{
class PSTextArena
{
public:
    // The copy stays valid until Clear or the arena's end.
    const char* Copy(const char* text, std::size_t length);
    void Clear();

private:
    static constexpr std::size_t kBlockSize = 8192;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    std::size_t m_available = 0;
};
} // namespace Orvane::SQLEngine
