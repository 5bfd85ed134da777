#include "dsi/collation/DSIBinaryHasher.h"

#include "dsi/collation/MurmurHash3.h"

#include <algorithm>

namespace Orvane::DSI
{
DSIBinaryHasher::DSIBinaryHasher(Support::EncodingType encoding)
    : m_trimmer(Support::CreateTrailingBlankTrimmer(encoding))
{
}

std::uint64_t DSIBinaryHasher::Hash(const void* data, std::int32_t length)
{
    if (data == nullptr)
    {
        return m_seed;
    }
    const auto [trimmed, trimmedLength] = m_trimmer->Trim(data, std::max(length, 0));
    return MurmurHash3_x64_128(trimmed, static_cast<std::size_t>(trimmedLength), m_seed)[0];
}
} // namespace Orvane::DSI
