/*
 * Sorts a catalog result in memory. The first forward Move drains the wrapped result through
 * ReadAllRows and orders the kept rows in SortRows, where a KeyOrder for each key column decides;
 * later moves only advance m_next. RetrieveData then serves the row at m_next - 1 from the kept
 * bytes, using the wrapped result's column types to choose how to copy them. The wrapped result
 * therefore stays in use for column descriptions after its rows are consumed.
 */
#include "dsi/catalog/SortedMetadataResult.h"

#include "dsi/DSIException.h"
#include "dsi/collation/DSIBinaryCollation.h"
#include "dsi/collation/IComparator.h"
#include "dsi/results/DSITypeUtilities.h"
#include "dsi/results/IColumn.h"
#include "dsi/results/IColumns.h"
#include "support/OdbcTypes.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <algorithm>
#include <cstring>

namespace Orvane::DSI
{
using Support::NumberConverter;
using Support::orvane_wstring;

namespace
{
// How the values of one key column compare.
class KeyOrder
{
public:
    // Keeps a reference to the column's type, so the column must outlive this object. A comparator
    // is made only for character types, and Compare takes its presence as the sign of a text key.
    explicit KeyOrder(IColumn& column) : m_type(*column.GetTypeMetadata())
    {
        if (m_type.IsCharacterType())
        {
            std::shared_ptr<ICollation> collation = column.GetCollation();
            // A text column without a collation of its own is ordered by the binary collation.
            if (!collation)
            {
                collation = DSIBinaryCollation::GetInstance();
            }
            m_text = collation->CreateComparator(m_type.GetEncoding());
        }
    }

    // Negative, 0 or positive as the first value sorts before, with or after the second.
    std::int32_t Compare(bool firstNull, const std::vector<std::uint8_t>& first, bool secondNull,
                         const std::vector<std::uint8_t>& second) const
    {
        if (firstNull || secondNull)
        {
            // NULL counts as 0 and a value as 1: NULL against a value gives 0 - 1 = -1, so NULL
            // comes first, and two NULLs give 0.
            return (firstNull ? 0 : 1) - (secondNull ? 0 : 1);
        }
        const auto firstLength = static_cast<std::int32_t>(first.size());
        const auto secondLength = static_cast<std::int32_t>(second.size());
        if (m_text)
        {
            return m_text->Compare(first.data(), firstLength, second.data(), secondLength);
        }
        if (m_type.IsIntegerType() || m_type.GetConciseType() == SQL_BIT)
        {
            // Integers are decoded because their bytes do not sort by value: in little-endian
            // order 256 is 00 01 and would come before 1, which is 01 00.
            const bool isUnsigned = m_type.IsUnsigned();
            const std::int64_t a = DSITypeUtilities::ReadInteger(first.data(), firstLength, isUnsigned);
            const std::int64_t b = DSITypeUtilities::ReadInteger(second.data(), secondLength, isUnsigned);
            return a < b ? -1 : (a > b ? 1 : 0);
        }
        // Anything else by its bytes; catalog keys are text and integers.
        const std::size_t common = std::min(first.size(), second.size());
        // The data pointer of an empty vector may be null, so memcmp is not called when there are
        // no common bytes.
        const int bytes = common == 0 ? 0 : std::memcmp(first.data(), second.data(), common);
        if (bytes != 0)
        {
            return bytes;
        }
        // With an equal common prefix the shorter value sorts first, so 01 02 comes before 01 02
        // 00.
        return first.size() < second.size() ? -1 : (first.size() > second.size() ? 1 : 0);
    }

private:
    const Support::SqlTypeMetadata& m_type;
    std::unique_ptr<IComparator> m_text;
};

[[noreturn]] void ThrowInvalidColumn(std::uint32_t column)
{
    ORVANE_THROW(
        BadColumnException(orvane_wstring("InvalidColumnNum"),
                           {NumberConverter::ConvertInt64ToWString(static_cast<std::int64_t>(column))}));
}
} // namespace

SortedMetadataResult::SortedMetadataResult(std::unique_ptr<IResult> rows,
                                           std::vector<std::uint16_t> keyColumns)
    : m_rows(std::move(rows)), m_keyColumns(std::move(keyColumns))
{
}

SortedMetadataResult::~SortedMetadataResult() = default;

// Copies every remaining row out of the wrapped result. One scratch holder per column is reused
// for all rows, so each value must be copied into its cell before the next row is fetched.
void SortedMetadataResult::ReadAllRows()
{
    IColumns& columns = *m_rows->GetSelectColumns();
    const std::uint16_t count = columns.GetColumnCount();
    std::vector<std::unique_ptr<Support::SqlData>> scratch;
    scratch.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i)
    {
        scratch.push_back(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(
            columns.GetColumn(i)->GetTypeMetadata()));
    }
    while (m_rows->Move(kMoveNext, 0))
    {
        Row row(count);
        for (std::uint16_t i = 0; i < count; ++i)
        {
            Support::SqlData& value = *scratch[i];
            // Clears a NULL left by the previous row, which would otherwise linger if the
            // retrieval only wrote a value.
            value.SetNull(false);
            // Offset 0 with kRetrieveAll asks for the whole value at once, so the cell can later
            // serve partial reads at any offset.
            m_rows->RetrieveData(i, value, 0, kRetrieveAll);
            row[i].isNull = value.IsNull();
            if (!value.IsNull())
            {
                const auto* bytes = static_cast<const std::uint8_t*>(value.GetBuffer());
                // A negative length is clamped to 0; cast directly to size_t it would become a
                // huge count.
                const auto length = static_cast<std::size_t>(std::max(value.GetLength(), 0));
                // Without a buffer the cell stays non-null but holds no bytes, and so reads back
                // as an empty value.
                if (bytes != nullptr)
                {
                    row[i].bytes.assign(bytes, bytes + length);
                }
            }
        }
        m_sorted.push_back(std::move(row));
    }
}

void SortedMetadataResult::SortRows()
{
    IColumns& columns = *m_rows->GetSelectColumns();
    std::vector<std::pair<std::uint16_t, KeyOrder>> keys;
    for (const std::uint16_t column : m_keyColumns)
    {
        // Key columns beyond the result's column count are dropped, and the remaining keys still
        // apply in their order.
        if (column < columns.GetColumnCount())
        {
            keys.emplace_back(column, KeyOrder(*columns.GetColumn(column)));
        }
    }
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [&keys](const Row& a, const Row& b)
                     {
                         // The first key that differs decides; later keys only break ties.
                         for (const auto& [column, order] : keys)
                         {
                             const Cell& x = a[column];
                             const Cell& y = b[column];
                             const std::int32_t compared =
                                 order.Compare(x.isNull, x.bytes, y.isNull, y.bytes);
                             if (compared != 0)
                             {
                                 return compared < 0;
                             }
                         }
                         // Rows equal in every key must yield false both ways, as the sort needs a
                         // strict ordering; stable_sort then keeps their source order.
                         return false;
                     });
}

bool SortedMetadataResult::Move(std::int32_t direction, std::int64_t offset)
{
    if (direction != kMoveNext)
    {
        return m_rows->Move(direction, offset); // the wrapped result names the refusal
    }
    if (!m_read)
    {
        m_read = true;
        ReadAllRows();
        SortRows();
    }
    // m_next is one past the current row. With two rows, the moves leave it at 1, then 2, and the
    // third returns false with m_next still at 2.
    m_onRow = m_next < m_sorted.size();
    if (m_onRow)
    {
        ++m_next;
    }
    return m_onRow;
}

bool SortedMetadataResult::RetrieveData(std::uint16_t column, Support::SqlData& target, std::int64_t offset,
                                        std::int64_t maxSize)
{
    // m_onRow is tested first because it guarantees that m_next is at least 1; otherwise m_next -
    // 1 could wrap around. A call made while on no row ends in the same exception as a bad column.
    if (!m_onRow || column >= m_sorted[m_next - 1].size())
    {
        ThrowInvalidColumn(column);
    }
    const Cell& cell = m_sorted[m_next - 1][column];
    if (cell.isNull)
    {
        target.SetNull(true);
        return false;
    }
    const Support::SqlTypeMetadata& type = *m_rows->GetSelectColumns()->GetColumn(column)->GetTypeMetadata();
    const auto length = static_cast<std::int64_t>(cell.bytes.size());
    static constexpr std::uint8_t kEmpty[1] = {0};
    // Gives the copy helpers a valid pointer even for an empty value, whose vector may return
    // null.
    const std::uint8_t* bytes = cell.bytes.empty() ? kEmpty : cell.bytes.data();
    // Only text and binary values can be read in pieces; the fixed-size copy below ignores offset
    // and maxSize.
    if (type.IsCharacterType())
    {
        return DSITypeUtilities::CopyTextToSqlData(bytes, length, type.GetEncoding(), target, offset,
                                                   maxSize);
    }
    if (type.IsBinaryType())
    {
        return DSITypeUtilities::CopyBytesToSqlData(bytes, length, target, offset, maxSize);
    }
    return DSITypeUtilities::CopyFixedBytesToSqlData(bytes, static_cast<std::int32_t>(length), target);
}

// m_read stays set, so a forward Move after closing finds no rows and does not read the closed
// result again.
void SortedMetadataResult::CloseCursor()
{
    m_sorted.clear();
    m_next = 0;
    m_onRow = false;
    m_rows->CloseCursor();
}

std::uint64_t SortedMetadataResult::BulkFetch(std::uint64_t, IBulkFetchColumns&)
{
    ORVANE_THROW(DSIException(orvane_wstring("FuncNotSupported")));
}
} // namespace Orvane::DSI
