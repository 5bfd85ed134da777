/*
 * Loads the type-information rows into a sorted multimap and serves them from there. SetResult
 * wraps the result, has ReadRows convert and file its rows, closes the wrapped cursor, and lets
 * SelectRange turn the restrictions from the constructor into the range m_begin to m_end. Move
 * walks that range with m_current, and RetrieveData copies bytes out of the current row. Cells are
 * stored in the type they are delivered in, so no conversion is left for reading time. SetResult
 * must run before columns are requested or rows are read.
 */
#include "dsi/catalog/oledb/TypeInfoSchemaAdapter.h"

#include "dsi/DSIException.h"
#include "dsi/results/DSITypeUtilities.h"
#include "dsi/results/IColumn.h"
#include "support/OdbcTypes.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <cstring>
#include <iterator>

namespace Orvane::DSI
{
using Support::SqlData;

namespace
{
// Columns of the OLE DB type-information list.
enum TypeInfoColumn : std::uint16_t
{
    // The indices count from zero, so kBestMatch = 19 needs a result of at least 20 columns, which
    // SetResult checks.
    kDataType = 1,
    kNullable = 6,
    kCaseSensitive = 7,
    kSearchable = 8,
    kUnsignedAttribute = 9,
    kFixedPrecScale = 10,
    kAutoUniqueValue = 11,
    kBestMatch = 19,
};

// These types must agree with the byte widths ReadRows stores: one byte for SQL_BIT, two for
// DATA_TYPE and four for SEARCHABLE. BEST_MATCH is not listed and keeps the wrapped description.
constexpr SchemaReplacement kTypeInfoColumns[] = {
    {kDataType, u"DATA_TYPE", SQL_SMALLINT, true, 0},
    {kNullable, u"IS_NULLABLE", SQL_BIT, false, 1},
    {kCaseSensitive, u"CASE_SENSITIVE", SQL_BIT, false, 0},
    {kSearchable, u"SEARCHABLE", SQL_INTEGER, true, 0},
    {kUnsignedAttribute, u"UNSIGNED_ATTRIBUTE", SQL_BIT, false, 1},
    {kFixedPrecScale, u"FIXED_PREC_SCALE", SQL_BIT, false, 0},
    {kAutoUniqueValue, u"AUTO_UNIQUE_VALUE", SQL_BIT, false, 0},
};

// The bytes are in the machine's own order, as a typed buffer would hold them: the 16-bit value
// 130 is stored as 82 00 (hex) on a little-endian machine.
template <typename T> std::vector<unsigned char> Bytes(T value)
{
    std::vector<unsigned char> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// The three type families that keep one best-match row each, and the SQL type of that row.
struct Families
{
    // Zero means that the family has no best match yet, and the first candidate is then taken as
    // it comes.
    std::int16_t character = 0;
    std::int16_t wideCharacter = 0;
    std::int16_t binary = 0;
};

// Whether a row of type next takes the best match from the family's row of type current: a
// long type gives way to anything, the fixed type to the varying one.
bool Replaces(std::int16_t current, std::int16_t next, std::int16_t longType, std::int16_t fixedType,
              std::int16_t varyingType)
{
    // With the character types, SQL_CHAR gives way to SQL_VARCHAR but not the reverse, and
    // SQL_LONGVARCHAR gives way to both. Once the varying type holds the place, nothing replaces
    // it.
    return current == longType ? next != longType : current == fixedType && next == varyingType;
}
} // namespace

TypeInfoSchemaAdapter::TypeInfoSchemaAdapter(const std::vector<Support::Variant>& restrictions)
{
    if (!restrictions.empty() && restrictions[0].GetType() != Support::kVariantNull)
    {
        m_dataType = Support::NumberConverter::ConvertWStringToUInt16(restrictions[0].GetWStringValue());
    }
    if (restrictions.size() > 1 && restrictions[1].GetType() != Support::kVariantNull)
    {
        m_bestMatch = restrictions[1].GetBoolValue();
    }
    // An empty range makes Move return false and GetRowCount return 0 until a result is set.
    m_begin = m_end = m_current = m_rows.end();
}

TypeInfoSchemaAdapter::~TypeInfoSchemaAdapter() = default;

void TypeInfoSchemaAdapter::SetResult(std::unique_ptr<IResult> result)
{
    // The column adapter refers to the old result's columns, so it is dropped before Wrap deletes
    // them.
    m_columns.reset();
    m_rows.clear();
    Wrap(std::move(result));
    IColumns* wrapped = Wrapped().GetSelectColumns();
    // ReadRows indexes its buffers and rows up to kBestMatch without further checks and relies on
    // this test.
    if (wrapped == nullptr || wrapped->GetColumnCount() <= kBestMatch)
    {
        ORVANE_THROW(BadColumnException(Support::orvane_wstring("InvalidColumnNum"),
                                        {Support::NumberConverter::ConvertInt32ToWString(kBestMatch)}));
    }
    m_columns = std::make_unique<ColumnsMetadataAdapter>(*wrapped);
    m_columns->SetColumns(kTypeInfoColumns);
    // The order matters: the range consists of iterators into m_rows, so the rows are loaded
    // first, and the cursor reset comes last because it copies m_begin.
    ReadRows(*wrapped);
    SelectRange();
    SetCursorType(kCursorForwardOnly);
}

void TypeInfoSchemaAdapter::ReadRows(IColumns& columns)
{
    const std::uint16_t count = columns.GetColumnCount();
    // The client's wishes are kept apart from the wrapped result's, where all columns are
    // requested below because the rows are read in full.
    m_columnNeeded.assign(count, false);
    std::vector<std::unique_ptr<SqlData>> buffers;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        Wrapped().SetColumnNeeded(i, true);
        buffers.push_back(
            Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(columns.GetColumn(i)->GetTypeMetadata()));
    }
    Wrapped().SetCursorType(kCursorForwardOnly);
    const Support::SqlTypeUtilities& types = Support::TypedDataGlobals::GetSqlTypeUtilities();
    Families families;
    try
    {
        while (Wrapped().Move(kMoveNext, 1))
        {
            for (std::uint16_t i = 0; i < count; ++i)
            {
                buffers[i]->SetNull(false);
                Wrapped().RetrieveData(i, *buffers[i], 0, kRetrieveAll);
            }
            // NULL reads as 0 here, so where the two must differ the code below asks the buffer
            // again.
            const auto integer = [&](std::uint16_t i) { return buffers[i]->IsNull() ? 0 : ReadInteger(*buffers[i]); };
            const auto flag = [&](std::uint16_t i) -> Cell {
                if (buffers[i]->IsNull())
                {
                    return std::nullopt;
                }
                return Bytes<std::uint8_t>(ReadInteger(*buffers[i]) == 1 ? 1 : 0);
            };
            Row row(count);
            for (std::uint16_t i = 0; i < count; ++i)
            {
                // Copies the raw bytes of all columns first; the converted ones are overwritten
                // below. An empty text gives an empty vector, which is not the same as an empty
                // Cell, the NULL.
                if (!buffers[i]->IsNull() && buffers[i]->GetBuffer() != nullptr)
                {
                    const auto* bytes = static_cast<const unsigned char*>(buffers[i]->GetBuffer());
                    row[i] = std::vector<unsigned char>(bytes, bytes + buffers[i]->GetLength());
                }
            }
            const auto sqlType = static_cast<std::int16_t>(integer(kDataType));
            const bool isUnsigned = integer(kUnsignedAttribute) != 0;
            const std::uint16_t typeCode =
                sqlType >= -11 && sqlType <= 113 ? Support::SqlTypeUtilities::GetDBTypeForSqlType(sqlType, isUnsigned) : 0;
            // A NULL type still gets a sort key, worked out as for SQL type 0, but its cell stays
            // NULL.
            if (!buffers[kDataType]->IsNull())
            {
                row[kDataType] = Bytes(typeCode);
            }
            const std::int64_t nullable = integer(kNullable);
            // Just 0 and 1 fit a bit, so ODBC's 2 for unknown nullability becomes NULL.
            row[kNullable] = buffers[kNullable]->IsNull() || (nullable != 0 && nullable != 1)
                                 ? Cell()
                                 : Cell(Bytes<std::uint8_t>(static_cast<std::uint8_t>(nullable)));
            for (std::uint16_t i : {kCaseSensitive, kUnsignedAttribute, kFixedPrecScale, kAutoUniqueValue})
            {
                row[i] = flag(i);
            }
            const std::int64_t searchable = integer(kSearchable);
            // The codes are shifted by one, 0 to 1 and 3 to 4, and a code outside 0 to 3 becomes
            // NULL.
            row[kSearchable] = buffers[kSearchable]->IsNull() || searchable < 0 || searchable > 3
                                   ? Cell()
                                   : Cell(Bytes<std::int32_t>(static_cast<std::int32_t>(searchable + 1)));
            // A row that does not state its best match is a candidate, and the filled cell also
            // makes the [0] below valid.
            if (!row[kBestMatch] || row[kBestMatch]->empty())
            {
                row[kBestMatch] = Bytes<std::uint8_t>(1);
            }
            bool best = !types.IsIntervalType(sqlType) && (*row[kBestMatch])[0] != 0;

            // One best-match row per family, and one per type code for every other type.
            std::int16_t* family = types.IsNarrowCharacterType(sqlType)  ? &families.character
                                   : types.IsWideCharacterType(sqlType) ? &families.wideCharacter
                                   : types.IsBinaryType(sqlType)        ? &families.binary
                                                                        : nullptr;
            if (best && family != nullptr)
            {
                // The three calls can be joined because the families' type codes differ, so just
                // the call with this family's constants can match.
                const bool replaces =
                    Replaces(*family, sqlType, SQL_LONGVARCHAR, SQL_CHAR, SQL_VARCHAR) ||
                    Replaces(*family, sqlType, SQL_WLONGVARCHAR, SQL_WCHAR, SQL_WVARCHAR) ||
                    Replaces(*family, sqlType, SQL_LONGVARBINARY, SQL_BINARY, SQL_VARBINARY);
                const auto stored = m_rows.find(Key{typeCode, 0});
                // When the family's best row is filed under another type code, this row becomes
                // the best one for its own code.
                if (*family == 0 || stored == m_rows.end())
                {
                    *family = sqlType;
                }
                else if (replaces)
                {
                    // A multimap key cannot be changed in place, so the contents move instead: the
                    // new row takes over the slot with notBest 0 and the old one is filed again
                    // under 1. If SQL_CHAR came first, SQL_VARCHAR ends up as best match and
                    // SQL_CHAR stays as an ordinary row.
                    Row previous = std::move(stored->second);
                    stored->second = std::move(row);
                    previous[kBestMatch] = Bytes<std::uint8_t>(0);
                    m_rows.emplace(Key{typeCode, 1}, std::move(previous));
                    *family = sqlType;
                    // The row has been moved into the map already and must not reach the emplace
                    // below.
                    continue;
                }
                else
                {
                    best = false;
                }
            }
            else if (best && m_rows.find(Key{typeCode, 0}) != m_rows.end())
            {
                // Outside the families the first row to arrive for a type code keeps the place.
                best = false;
            }
            if (!best)
            {
                // The cell has to agree with notBest in the key, since the restriction tests the
                // key while the client reads the cell.
                row[kBestMatch] = Bytes<std::uint8_t>(0);
            }
            m_rows.emplace(Key{typeCode, static_cast<std::uint8_t>(best ? 0 : 1)}, std::move(row));
        }
    }
    catch (...)
    {
        Wrapped().CloseCursor();
        throw;
    }
    Wrapped().CloseCursor();
}

void TypeInfoSchemaAdapter::SelectRange()
{
    if (m_dataType && m_bestMatch)
    {
        std::tie(m_begin, m_end) = m_rows.equal_range(Key{*m_dataType, static_cast<std::uint8_t>(*m_bestMatch ? 0 : 1)});
    }
    else if (m_dataType)
    {
        // Takes both kinds of row for the code, the best match first because 0 sorts before 1.
        m_begin = m_rows.lower_bound(Key{*m_dataType, 0});
        m_end = m_rows.upper_bound(Key{*m_dataType, 1});
    }
    else
    {
        // Best rows are scattered over the type codes and form no single range, so a BEST_MATCH
        // restriction alone is applied row by row in Move.
        m_begin = m_rows.begin();
        m_end = m_rows.end();
    }
}

void TypeInfoSchemaAdapter::SetCursorType(std::uint32_t)
{
    m_current = m_begin;
    m_started = false;
}

bool TypeInfoSchemaAdapter::WantedRow() const
{
    return !m_bestMatch || (m_current->first.notBest == 0) == *m_bestMatch;
}

// Steps one row forward whatever direction and offset are passed.
bool TypeInfoSchemaAdapter::Move(std::int32_t, std::int64_t)
{
    // Covers an empty range, a closed cursor and calls after the last row, where advancing further
    // would be undefined.
    if (m_current == m_end)
    {
        return false;
    }
    // After a reset m_current already stands on the first row, so the first call must not advance
    // or that row would be lost.
    if (m_started)
    {
        ++m_current;
    }
    m_started = true;
    while (m_current != m_end && !WantedRow())
    {
        ++m_current;
    }
    return m_current != m_end;
}

std::int64_t TypeInfoSchemaAdapter::GetRowCount()
{
    return static_cast<std::int64_t>(std::distance(m_begin, m_end));
}

bool TypeInfoSchemaAdapter::RetrieveData(std::uint16_t column, SqlData& target, std::int64_t offset,
                                         std::int64_t maxSize)
{
    if (!m_started || m_current == m_end || column >= m_current->second.size() || !m_current->second[column])
    {
        // A column number past the end is an error, whereas a NULL cell or having no current row
        // gives NULL.
        if (m_columns && column >= m_columns->GetColumnCount())
        {
            ORVANE_THROW(BadColumnException(Support::orvane_wstring("InvalidColumnNum"),
                                            {Support::NumberConverter::ConvertUInt16ToWString(column)}));
        }
        target.SetNull(true);
        return false;
    }
    const std::vector<unsigned char>& cell = *m_current->second[column];
    // From the offset also when the rest is asked for.
    return DSITypeUtilities::CopyBytesToSqlData(cell.data(), static_cast<std::int64_t>(cell.size()), target, offset,
                                                maxSize);
}

void TypeInfoSchemaAdapter::SetColumnNeeded(std::uint16_t column, bool needed)
{
    if (column >= m_columnNeeded.size())
    {
        ORVANE_THROW(BadColumnException(Support::orvane_wstring("InvalidColumnNum"),
                                        {Support::NumberConverter::ConvertUInt16ToWString(column)}));
    }
    // This is just remembered for IsColumnNeeded; the wrapped result has been read by now and is
    // not told.
    m_columnNeeded[column] = needed;
}

bool TypeInfoSchemaAdapter::IsColumnNeeded(std::uint16_t column)
{
    return column < m_columnNeeded.size() && m_columnNeeded[column];
}
} // namespace Orvane::DSI
