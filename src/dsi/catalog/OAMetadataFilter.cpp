/*
 * Filters catalog rows by an exact byte comparison with the argument. The constructor encodes the
 * argument once in the column's encoding, and Matches compares those bytes with the value held by
 * the base class.
 */
#include "dsi/catalog/OAMetadataFilter.h"

#include "dsi/catalog/DSIMetadataRestrictionGenerator.h"
#include "support/typed_data/SqlData.h"

#include <cstring>

namespace Orvane::DSI
{
OAMetadataFilter::OAMetadataFilter(const Support::orvane_wstring& value, DSIOutputMetadataColumnTag tag, bool isWide)
    : DSIStringMetadataFilter(tag, isWide), m_value(value), m_encoded(EncodeWideString(value, GetEncoding()))
{
}

std::unique_ptr<DSIMetadataFilter> OAMetadataFilter::Clone() const
{
    return std::make_unique<OAMetadataFilter>(m_value, GetColumnTag(), IsWide());
}

bool OAMetadataFilter::Matches()
{
    if (m_encoded.isNull)
    {
        return true;
    }
    Support::SqlData& value = GetSqlData();
    // Lengths are compared first, so the memcmp below reads no more bytes than the value has.
    if (value.IsNull() || value.GetLength() != static_cast<std::int32_t>(m_encoded.bytes.size()))
    {
        return false;
    }
    // An empty argument matches a non-null empty value without looking at its buffer, which may
    // then be null.
    return m_encoded.bytes.empty() ||
           (value.GetBuffer() != nullptr && std::memcmp(value.GetBuffer(), m_encoded.bytes.data(), m_encoded.bytes.size()) == 0);
}

void OAMetadataFilter::LogFilter(Support::ILogger* logger)
{
    LogText(logger, "OAMetadataFilter", m_value);
}

void OAMetadataFilter::Accept(DSIMetadataRestrictionGenerator& generator)
{
    generator.Visit(*this);
}
} // namespace Orvane::DSI
