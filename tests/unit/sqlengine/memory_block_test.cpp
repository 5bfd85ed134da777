#include "sqlengine/PSMemoryBlock.h"

#include <gtest/gtest.h>

namespace
{
using Orvane::SQLEngine::PSMemoryBlock;

TEST(MemoryBlock, AHugePageBlockGivenBackServesTheNextOne)
{
    // A later parse takes the memory of an earlier one instead of fresh pages, and may use all of it.
    const std::byte* first = nullptr;
    {
        PSMemoryBlock block(PSMemoryBlock::kMappedSize);
        first = block.GetData();
        block.GetData()[0] = std::byte{1};
    }
    PSMemoryBlock again(PSMemoryBlock::kMappedSize);
    EXPECT_EQ(first, again.GetData());
    EXPECT_EQ(PSMemoryBlock::kMappedSize, again.GetSize());
    again.GetData()[0] = std::byte{2};
    again.GetData()[again.GetSize() - 1] = std::byte{3};

    // Small blocks come from the heap, larger ones are mapped on their own.
    const PSMemoryBlock small(4096);
    EXPECT_EQ(4096u, small.GetSize());
    const PSMemoryBlock large(PSMemoryBlock::kMappedSize + 1);
    EXPECT_EQ(2 * PSMemoryBlock::kMappedSize, large.GetSize());
    large.GetData()[large.GetSize() - 1] = std::byte{4};
}
} // namespace
