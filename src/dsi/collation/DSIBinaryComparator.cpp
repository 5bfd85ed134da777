#include "dsi/collation/DSIBinaryComparator.h"

#include <algorithm>
#include <cstring>

namespace Orvane::DSI
{
DSIBinaryComparator::DSIBinaryComparator(Support::EncodingType encoding)
    : m_encoding(encoding), m_firstTrimmer(Support::CreateTrailingBlankTrimmer(encoding)),
      m_secondTrimmer(Support::CreateTrailingBlankTrimmer(encoding))
{
}

std::int32_t DSIBinaryComparator::Compare(const void* data1, std::int32_t length1, const void* data2,
                                          std::int32_t length2)
{
    const auto [first, firstLength] = m_firstTrimmer->Trim(data1, std::max(length1, 0));
    const auto [second, secondLength] = m_secondTrimmer->Trim(data2, std::max(length2, 0));
    const std::int32_t common = std::min(firstLength, secondLength);
    if (common > 0)
    {
        // memcmp compares as unsigned char.
        const int order = std::memcmp(first, second, static_cast<std::size_t>(common));
        if (order != 0)
        {
            return order < 0 ? -1 : 1;
        }
    }
    if (firstLength == secondLength)
    {
        return 0;
    }
    return firstLength < secondLength ? -1 : 1;
}
} // namespace Orvane::DSI
