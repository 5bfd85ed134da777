/*
 * Filters catalog rows by a LIKE pattern. The constructor compiles the pattern into a matcher
 * once, and Matches runs it on the bytes of each row's value. Pattern and escape are also kept as
 * text for cloning, logging and HasWildcard.
 */
#include "dsi/catalog/PVMetadataFilter.h"

#include "dsi/catalog/DSIMetadataRestrictionGenerator.h"
#include "dsi/collation/DSIBinaryCollation.h"
#include "support/typed_data/SqlData.h"

namespace Orvane::DSI
{
using Support::orvane_wstring;

PVMetadataFilter::PVMetadataFilter(const orvane_wstring& pattern, const orvane_wstring& escape,
                                   DSIOutputMetadataColumnTag tag, bool isWide)
    : DSIStringMetadataFilter(tag, isWide), m_pattern(pattern), m_escape(escape)
{
    // Leaving m_matcher null is what makes Matches pass every row.
    if (m_pattern.IsNull())
    {
        return;
    }
    // The matcher compares encoded bytes, so pattern and escape must use the same encoding as the
    // column values.
    const EncodedText encodedPattern = EncodeWideString(m_pattern, GetEncoding());
    const EncodedText encodedEscape = EncodeWideString(m_escape, GetEncoding());
    m_matcher = DSIBinaryCollation::GetInstance()->CreateLikeMatcher(
        encodedPattern.bytes.data(), static_cast<std::int32_t>(encodedPattern.bytes.size()),
        encodedEscape.bytes.data(), static_cast<std::int32_t>(encodedEscape.bytes.size()), GetEncoding());
}

std::unique_ptr<DSIMetadataFilter> PVMetadataFilter::Clone() const
{
    // The matcher has a single owner, so the clone compiles its own from the kept text.
    return std::make_unique<PVMetadataFilter>(m_pattern, m_escape, GetColumnTag(), IsWide());
}

bool PVMetadataFilter::Matches()
{
    if (!m_matcher)
    {
        return true;
    }
    Support::SqlData& value = GetSqlData();
    // NULL is like nothing.
    return !value.IsNull() && value.GetBuffer() != nullptr && m_matcher->Match(value.GetBuffer(), value.GetLength());
}

bool PVMetadataFilter::HasWildcard() const
{
    if (m_pattern.IsNull())
    {
        return false;
    }
    return m_pattern.Find(orvane_wstring(u"_")) >= 0 || m_pattern.Find(orvane_wstring(u"%")) >= 0 ||
           (!m_escape.IsNull() && !m_escape.IsEmpty() && m_pattern.Find(m_escape) >= 0);
}

void PVMetadataFilter::LogFilter(Support::ILogger* logger)
{
    LogText(logger, "PVMetadataFilter", m_pattern);
}

void PVMetadataFilter::Accept(DSIMetadataRestrictionGenerator& generator)
{
    generator.Visit(*this);
}
} // namespace Orvane::DSI
