// One bound column's cells over a block of rows of the decoded frame, laid out for the column's
// bulk converter without a value holder in between: integers and doubles at the frame's own
// cells (their 64 bits hold the value, its low bytes the narrower integers), texts and bytes as
// (address, length) entries into the frame's heap (a padded text into a store of its own), the
// other fixed-size types converted into a store of the column's SQL values (a decimal of plain
// text as (address, length) entries of its text, when the converter reads those). Every cell is
// checked and converted by the column's reading rules (QNCellReading.h), those of the row path, so
// a value reaches the bulk converter as it reaches the row path's converter; a cell the column
// refuses is that row's error for the column, in its place among the rows.
#pragma once

#include "support/conversion/bulk/SqlToCBulkSource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::DSI
{
class IBulkFetchColumns;
}

namespace Orvane::Vazedez
{
class QNColumnFrame;
struct QNColumnReader;

class QNBulkColumnBlock
{
public:
    // Hands rows first .. first + count - 1 of the frame's column to the i-th bound column of
    // columns: the cells read before a refused one, then the refused one as failed, and so on.
    void Fetch(const QNColumnFrame& frame, const QNColumnReader& reader, std::uint16_t column,
               std::uint64_t first, std::uint32_t count, DSI::IBulkFetchColumns& columns, std::uint16_t i);

private:
    void Cells(const QNColumnFrame& frame, const QNColumnReader& reader, std::uint16_t column,
               std::uint64_t first, std::uint32_t count, DSI::IBulkFetchColumns& columns, std::uint16_t i);
    void Values(const QNColumnFrame& frame, const QNColumnReader& reader, std::uint16_t column,
                std::uint64_t first, std::uint32_t count, DSI::IBulkFetchColumns& columns, std::uint16_t i);
    // A decimal column whose converter reads plain decimal texts: those texts as they came, the
    // other cells as Values reads them, each in its place among the rows.
    void PlainDecimals(const QNColumnFrame& frame, const QNColumnReader& reader, std::uint16_t column,
                       std::uint64_t first, std::uint32_t count, DSI::IBulkFetchColumns& columns,
                       std::uint16_t i);
    void Entries(const QNColumnFrame& frame, const QNColumnReader& reader, std::uint16_t column,
                 std::uint64_t first, std::uint32_t count, DSI::IBulkFetchColumns& columns, std::uint16_t i);

    std::vector<std::int32_t> m_lengths;
    std::vector<unsigned char> m_values;
    std::vector<Support::SqlToCBulkEntry> m_entries;
    std::string m_padded;
    std::vector<std::pair<std::uint32_t, std::size_t>> m_paddedRows; // row, offset in m_padded
};
} // namespace Orvane::Vazedez
