#include "support/utilities/MemUtils.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using namespace Orvane::Support;

// Every length copies or fills exactly n bytes and nothing beyond them.
TEST(MemUtils, CopyAndFillTouchExactlyNBytes)
{
    for (std::size_t n : {0u,  1u,  2u,  3u,  4u,   7u,   8u,   15u,  16u,  17u,  31u,   32u,
                          33u, 63u, 64u, 65u, 100u, 127u, 128u, 129u, 271u, 288u, 1000u, 5000u})
    {
        std::vector<unsigned char> source(n + 32);
        std::iota(source.begin(), source.end(), 1);
        std::vector<unsigned char> target(n + 32, 0xEE);
        EXPECT_EQ(MemCopy(target.data() + 3, n, source.data(), n), target.data() + 3);
        EXPECT_TRUE(
            std::equal(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(n), target.begin() + 3))
            << n;
        EXPECT_EQ(target[2], 0xEE) << n;
        EXPECT_EQ(target[n + 3], 0xEE) << n;

        std::vector<unsigned char> filled(n + 32, 0x11);
        EXPECT_EQ(MemFill(filled.data() + 1, 0xAB, n), filled.data() + 1);
        EXPECT_EQ(static_cast<std::size_t>(std::count(filled.begin(), filled.end(), 0xAB)), n) << n;
        EXPECT_EQ(filled[0], 0x11);
        EXPECT_EQ(filled[n + 1], 0x11);
    }
}
