// One bound column's values over a block of rows for its bulk converter: each cell is read into
// the column's value holder by the result set's own reading code, then its bytes are kept in one
// store with an (address, length) entry per row (the indexed layout; NULL has its own length).
#pragma once

#include "support/conversion/bulk/SqlToCBulkSource.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Orvane::Support
{
class SqlData;
class SqlTypeMetadata;
} // namespace Orvane::Support

namespace Orvane::Vazedez
{
class QNBulkColumnBlock
{
public:
    // A holder of the column's type; values already kept stay.
    explicit QNBulkColumnBlock(const Support::SqlTypeMetadata& type);
    QNBulkColumnBlock(QNBulkColumnBlock&&) noexcept;
    QNBulkColumnBlock& operator=(QNBulkColumnBlock&&) noexcept;
    ~QNBulkColumnBlock();

    // The holder the next cell is read into, marked not NULL.
    Support::SqlData& NextValue();
    // Keeps the holder's value as the next row.
    void Keep();
    std::uint32_t GetRowCount() const { return static_cast<std::uint32_t>(m_rows.size()); }
    // The rows kept since the last Clear; valid until the next Keep or Clear.
    Support::SqlToCBulkSource Source();
    void Clear();

private:
    std::unique_ptr<Support::SqlData> m_value;
    std::vector<char> m_bytes;
    std::vector<std::pair<std::size_t, std::int32_t>> m_rows; // offset into the store, length
    std::vector<Support::SqlToCBulkEntry> m_entries;
};
} // namespace Orvane::Vazedez
