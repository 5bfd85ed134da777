// The pushed-data map empties at a clear request only once no handle reads it, and its use count
// stays right when handles are copied, moved and dropped on several threads.
#include "vazedez/base/QNPushedDataMap.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

using namespace Orvane::Vazedez;

namespace
{
QNPushedDataChunk Chunk(std::initializer_list<std::uint8_t> bytes)
{
    // The leading 12 is the same for each chunk; the tests tell chunks apart by their buffer
    // alone.
    return QNPushedDataChunk{12, std::vector<std::uint8_t>(bytes)};
}

// Sums the pieces over every set and parameter, so 0 means that nothing is left under any key.
std::size_t PieceCount(QNPushedDataMap& map)
{
    std::size_t count = 0;
    for (const auto& [set, parameters] : map.Acquire().GetPieces())
    {
        for (const auto& [parameter, pieces] : parameters)
        {
            count += pieces.size();
        }
    }
    return count;
}
} // namespace

TEST(PushedDataMap, PiecesKeepTheirOrderPerSetAndParameter)
{
    QNPushedDataMap map;
    const QNPushedDataMapHandle handle = map.Acquire();
    EXPECT_EQ(handle.FindFirstChunk(0, 0), nullptr);
    handle.Append(1, 2, Chunk({1, 2}));
    handle.Append(1, 2, Chunk({3}));
    // A piece without bytes must still be found: a null result stands for no piece at all, as for
    // set 1, parameter 0 below.
    handle.Append(0, 2, Chunk({}));
    ASSERT_NE(handle.FindFirstChunk(1, 2), nullptr);
    EXPECT_EQ(handle.FindFirstChunk(1, 2)->buffer, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(handle.GetPieces().at(1).at(2).back().buffer, (std::vector<std::uint8_t>{3}));
    EXPECT_TRUE(handle.FindFirstChunk(0, 2)->buffer.empty()) << "an empty piece is kept";
    EXPECT_EQ(handle.FindFirstChunk(1, 0), nullptr);
}

TEST(PushedDataMap, AClearWaitsForTheLastHandle)
{
    QNPushedDataMap map;
    map.Acquire().Append(0, 0, Chunk({7}));
    {
        QNPushedDataMapHandle reader = map.Acquire();
        QNPushedDataMapHandle copy = reader;
        // The moved-from handle must give up its share of the count, or the map would never become
        // free to clear.
        QNPushedDataMapHandle moved = std::move(copy);
        map.RequestClear();
        map.RequestClear();
        ASSERT_NE(reader.FindFirstChunk(0, 0), nullptr) << "still read while a handle is held";
        reader = moved; // self-consistent counting through assignment
        // Both handles refer to the same map with a clear pending; if the count fell to zero on
        // the way, the 7 checked next would be gone.
        moved = std::move(reader);
        EXPECT_EQ(moved.FindFirstChunk(0, 0)->buffer, std::vector<std::uint8_t>{7});
    }
    EXPECT_EQ(PieceCount(map), 0u) << "the last handle's going empties the map";

    // The earlier request must be used up by now, otherwise dropping this temporary handle would
    // empty the map again.
    map.Acquire().Append(0, 0, Chunk({8}));
    EXPECT_EQ(PieceCount(map), 1u) << "a new fill after the clear stays";
    map.RequestClear();
    EXPECT_EQ(PieceCount(map), 0u) << "without a handle the clear is immediate";
}

TEST(PushedDataMap, CancelOnAnotherThreadNeverEmptiesAMapInUse)
{
    QNPushedDataMap map;
    std::atomic<bool> stop{false};
    std::atomic<int> emptiedWhileHeld{0};
    std::thread canceler([&] {
        while (!stop.load())
        {
            map.RequestClear();
        }
    });
    for (int round = 0; round < 2000; ++round)
    {
        // Acquired before the append, so a clear requested from here on has to wait until both
        // this handle and its copy are gone. Between rounds the map may be emptied.
        const QNPushedDataMapHandle handle = map.Acquire();
        handle.Append(0, 0, Chunk({1}));
        QNPushedDataMapHandle copy = handle;
        if (copy.FindFirstChunk(0, 0) == nullptr)
        {
            ++emptiedWhileHeld;
        }
    }
    // Set before the join, since the canceler loops until it sees the flag.
    stop = true;
    canceler.join();
    EXPECT_EQ(emptiedWhileHeld.load(), 0);
}
