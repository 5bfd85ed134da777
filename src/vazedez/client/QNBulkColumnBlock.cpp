#include "vazedez/client/QNBulkColumnBlock.h"

#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::Vazedez
{
QNBulkColumnBlock::QNBulkColumnBlock(const Support::SqlTypeMetadata& type)
    : m_value(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(&type))
{
}

QNBulkColumnBlock::QNBulkColumnBlock(QNBulkColumnBlock&&) noexcept = default;
QNBulkColumnBlock& QNBulkColumnBlock::operator=(QNBulkColumnBlock&&) noexcept = default;
QNBulkColumnBlock::~QNBulkColumnBlock() = default;

Support::SqlData& QNBulkColumnBlock::NextValue()
{
    m_value->SetNull(false);
    return *m_value;
}

void QNBulkColumnBlock::Keep()
{
    if (m_value->IsNull())
    {
        m_rows.emplace_back(m_bytes.size(), Support::kBulkNullLength);
        return;
    }
    const std::int32_t length = m_value->GetLength();
    const auto* bytes = static_cast<const char*>(m_value->GetBuffer());
    m_rows.emplace_back(m_bytes.size(), length);
    if (length > 0)
    {
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
    }
}

Support::SqlToCBulkSource QNBulkColumnBlock::Source()
{
    // The store has its final size now: the entries point into it.
    m_entries.resize(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        m_entries[i] = {m_bytes.data() + m_rows[i].first, m_rows[i].second};
    }
    Support::SqlToCBulkSource source;
    source.layout = Support::kBulkLayoutIndexed;
    source.rowCount = static_cast<std::uint32_t>(m_rows.size());
    source.data = m_entries.data();
    return source;
}

void QNBulkColumnBlock::Clear()
{
    m_bytes.clear();
    m_rows.clear();
}
} // namespace Orvane::Vazedez
