// Hashes the raw bytes of a value without its trailing blanks, so that values the binary
// comparator finds equal hash equally: the first half of MurmurHash3_x64_128 with the seed.
#pragma once

#include "dsi/collation/IHasher.h"
#include "support/text/TrailingBlankTrimmer.h"

#include <memory>

namespace Orvane::DSI
{
class DSIBinaryHasher final : public IHasher
{
public:
    explicit DSIBinaryHasher(Support::EncodingType encoding);

    // A null value hashes to the seed.
    std::uint64_t Hash(const void* data, std::int32_t length) override;
    void SetSeed(std::uint32_t seed) override { m_seed = seed; }

private:
    std::uint32_t m_seed = 0;
    std::unique_ptr<Support::ITrailingBlankTrimmer> m_trimmer;
};
} // namespace Orvane::DSI
