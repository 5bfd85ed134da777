#include "support/typed_data/SqlCData.h"

#include "support/typed_data/SqlCTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <algorithm>
#include <limits>

namespace Orvane::Support
{
namespace
{
// The C types whose metadata a value keeps besides its own: the types of a row read column by
// column are few.
constexpr std::size_t kMaxSpareMetadata = 8;
} // namespace

SqlCData::SqlCData(std::int16_t cType)
    : m_metadata(TypedDataGlobals::GetSqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(cType))
{
}

void SqlCData::Reset(std::int16_t cType)
{
    ResetValue();
    UseMetadataOf(cType, true);
}

void SqlCData::UseMetadataOf(std::int16_t cType, bool resetDefaults)
{
    SqlCTypeMetadataFactory& factory = TypedDataGlobals::GetSqlCTypeMetadataFactory();
    if (m_metadata->GetCType() == cType)
    {
        if (resetDefaults)
        {
            factory.ResetTypeDefaults(*m_metadata);
        }
        return;
    }
    const auto spare = std::find_if(m_spareMetadata.begin(), m_spareMetadata.end(),
                                    [cType](const auto& metadata) { return metadata->GetCType() == cType; });
    if (spare != m_spareMetadata.end())
    {
        // The spare becomes the current one and the current one the newest spare, in two swaps:
        // the last spare takes the found one's place.
        if (resetDefaults)
        {
            factory.ResetTypeDefaults(**spare);
        }
        spare->swap(m_spareMetadata.back());
        m_spareMetadata.back().swap(m_metadata);
        return;
    }
    std::unique_ptr<SqlCTypeMetadata> next = factory.CreateNewSqlCTypeMetadata(cType);
    if (m_spareMetadata.size() < kMaxSpareMetadata)
    {
        m_spareMetadata.push_back(std::move(m_metadata));
    }
    else
    {
        // Full: the oldest goes, and the current one is the newest.
        std::move(m_spareMetadata.begin() + 1, m_spareMetadata.end(), m_spareMetadata.begin());
        m_spareMetadata.back() = std::move(m_metadata);
    }
    m_metadata = std::move(next);
}

void SqlCData::SetBufferLength(SQLLEN length)
{
    m_bufferLength = length;
    constexpr SQLLEN kMax = std::numeric_limits<std::int32_t>::max();
    m_metadata->SetOctetLength(static_cast<std::int32_t>(length < 0 ? 0 : (length > kMax ? kMax : length)));
}
} // namespace Orvane::Support
