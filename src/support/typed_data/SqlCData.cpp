#include "support/typed_data/SqlCData.h"

#include "support/typed_data/SqlCTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <limits>

namespace Orvane::Support
{
SqlCData::SqlCData(std::int16_t cType)
    : m_metadata(TypedDataGlobals::GetSqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(cType))
{
}

void SqlCData::Reset(std::int16_t cType)
{
    m_offset = 0;
    m_baseAddress = nullptr;
    m_lengthOrIndicator = 0;
    m_isNull = false;
    m_hasBuffer = true;
    m_hasIndicator = true;
    SqlCTypeMetadataFactory& factory = TypedDataGlobals::GetSqlCTypeMetadataFactory();
    if (m_metadata->GetCType() == cType)
    {
        factory.ResetTypeDefaults(*m_metadata);
    }
    else
    {
        m_metadata = factory.CreateNewSqlCTypeMetadata(cType);
    }
}

void SqlCData::SetBufferLength(SQLLEN length)
{
    m_bufferLength = length;
    constexpr SQLLEN kMax = std::numeric_limits<std::int32_t>::max();
    m_metadata->SetOctetLength(static_cast<std::int32_t>(length < 0 ? 0 : (length > kMax ? kMax : length)));
}
} // namespace Orvane::Support
