/*
 * Converts the blocks of a bulk fetch into the application's buffers, one wrapper per bound
 * column, and sorts the reported rows into truncations, warnings and errors. The result drives it
 * through BulkFetchColumns, which checks the index and passes the call to that column's wrapper.
 * Point has to come first for each rowset; Convert and Fail then move on through the rows, and
 * after each completed call the listener's row is m_rowsDone + 1. The recorded rows stay readable
 * until the next Point.
 */
#include "odbc/cursor/SqlToCBulkConverterWrapper.h"

#include "odbc/cursor/RowError.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/OutputValue.h"
#include "support/conversion/bulk/ISqlToCBulkConverter.h"
#include "support/conversion/bulk/ISqlToCBulkConverterFactory.h"
#include "support/conversion/bulk/SqlToCBulkSource.h"
#include "support/exceptions/SupportException.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/ConversionResult.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypeConversionInfo.h"

#include <algorithm>
#include <cstring>

namespace Orvane::ODBC
{
using Support::orvane_wstring;

namespace
{
[[noreturn]] void ThrowInvalidBulkFetch()
{
    throw ODBCInternalException(orvane_wstring("InvalidBulkFetch"));
}

// The octet length written for a converter's length of a value that is not null (a reserved
// length writes none; a negative one its magnitude).
SQLLEN OctetLengthOf(std::int32_t length)
{
    if (length >= Support::kBulkFirstReservedLength && length <= Support::kBulkLastReservedLength)
    {
        return 0;
    }
    // Widened before the sign is turned, so that with a 64-bit SQLLEN even the lowest 32-bit value
    // has a magnitude; -12 gives 12.
    return length < 0 ? -SQLLEN{length} : SQLLEN{length};
}

// The stride counts bytes, so the step goes through char*: row index 3 with stride 16 lies 48
// bytes on. A null start stays null for every row.
SQLLEN* RowAddress(SQLLEN* first, std::ptrdiff_t stride, std::uint64_t rowIndex)
{
    return first == nullptr ? nullptr
                            : reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(first) +
                                                        static_cast<std::ptrdiff_t>(rowIndex) * stride);
}
} // namespace

SqlToCBulkConverterWrapper::SqlToCBulkConverterWrapper(std::uint16_t columnIndex,
                                                       const Support::SqlTypeMetadata& source,
                                                       const Support::SqlCTypeMetadata& target,
                                                       Support::ISqlToCBulkConverterFactory& factory,
                                                       DiagManager& diagnostics, bool batchesCuts)
    : m_converter(factory.CreateConverter(source, target, &diagnostics))
{
    if (m_converter == nullptr)
    {
        const Support::MessageParameters msgParams{Support::TypeConversionInfo::GetTypeName(source),
                                                   Support::TypeConversionInfo::GetTypeName(target)};
        ORVANE_THROW(Support::InvalidTypeConversionException(
            Support::SupportError(Support::SI_ERR_DATA_CONV_ALG_NOT_SUPPORTED), msgParams));
    }
    // Kept as a plain pointer, so the diagnostics must outlive the wrapper.
    m_listener.diagnostics = &diagnostics;
    m_listener.batchesCuts = batchesCuts;
    m_listener.column = static_cast<std::uint16_t>(columnIndex + 1u);
}

SqlToCBulkConverterWrapper::~SqlToCBulkConverterWrapper() = default;

void SqlToCBulkConverterWrapper::Point(const BulkTarget& target)
{
    m_target = target;
    m_rowsDone = 0;
    m_listener.row = 1;
    m_listener.truncated.clear();
    m_listener.warnings.clear();
    m_listener.errors.clear();
}

bool SqlToCBulkConverterWrapper::ReadsLayout(std::int32_t layout) const
{
    return m_converter->ReadsLayout(layout);
}

void SqlToCBulkConverterWrapper::Convert(const Support::SqlToCBulkSource& block)
{
    const std::uint64_t count = block.rowCount;
    if (count == 0)
    {
        return;
    }
    // A result handing out more rows than the rowset holds would write past the application's buffers.
    if (count > m_target.rows - m_rowsDone)
    {
        // The test compares with the room left, which cannot wrap because m_rowsDone never exceeds
        // the rows. With 60 of 100 rows done, a block of 50 ends here.
        ThrowInvalidBulkFetch();
    }
    if (m_lengths.size() < count)
    {
        m_lengths.resize(count);
    }
    // Saved because the converter can move the listener's row during the call.
    const std::int32_t firstRow = m_listener.row;
    char* target = m_target.data == nullptr
                       ? nullptr
                       : m_target.data + static_cast<std::ptrdiff_t>(m_rowsDone) * m_target.dataStride;
    // Capped at count, since the loops below read one length per finished row. Rows the converter
    // leaves undone are not counted and remain next in line.
    const std::uint64_t done = std::min<std::uint64_t>(
        m_converter->Convert(block, target, m_target.elementLength, m_target.dataStride, m_lengths.data(),
                             sizeof(std::int32_t), m_listener),
        count);
    SQLLEN* const indicator = RowAddress(m_target.indicator, m_target.indicatorStride, m_rowsDone);
    // A null indicator takes the other branch even when both pointers are null, because a null
    // value must then be reported.
    if (indicator != nullptr && m_target.octetLength == m_target.indicator)
    {
        // The common binding, one length or indicator per row: each row's is its length, or the
        // null indicator (as WriteLengths writes it), stepping from row to row.
        // The members read once: a write through bytes may alias any of them, which would reload
        // them on every row.
        auto* at = reinterpret_cast<char*>(indicator);
        const std::int32_t* const lengths = m_lengths.data();
        const std::ptrdiff_t stride = m_target.indicatorStride;
        for (std::uint64_t i = 0; i < done; ++i, at += stride)
        {
            const std::int32_t length = lengths[i];
            const SQLLEN value =
                length == Support::kBulkNullLength ? SQLLEN{SQL_NULL_DATA} : OctetLengthOf(length);
            // Copied as bytes, so the address needs no SQLLEN alignment.
            std::memcpy(at, &value, sizeof value);
        }
    }
    else
    {
        for (std::uint64_t i = 0; i < done; ++i)
        {
            WriteLengths(m_rowsDone + i, m_lengths[i], firstRow + static_cast<std::int32_t>(i));
        }
    }
    // Buffer position and row number advance together; the row is computed from the saved one,
    // whatever the converter left in the listener.
    m_rowsDone += done;
    m_listener.row = firstRow + static_cast<std::int32_t>(done);
}

// Steps over one row, whose data and length slots keep their contents. A failure on row 4 is
// posted and recorded as row 4, and the next block starts at row 5.
void SqlToCBulkConverterWrapper::Fail(Support::ErrorException& error)
{
    if (m_rowsDone >= m_target.rows)
    {
        ThrowInvalidBulkFetch();
    }
    PostRowError(*m_listener.diagnostics, error, m_listener.row, m_listener.column);
    m_listener.errors.insert(m_listener.row);
    ++m_listener.row;
    ++m_rowsDone;
}

void SqlToCBulkConverterWrapper::WriteLengths(std::uint64_t rowIndex, std::int32_t length,
                                              std::int32_t rowNumber)
{
    SQLLEN* indicator = RowAddress(m_target.indicator, m_target.indicatorStride, rowIndex);
    SQLLEN* octetLength = RowAddress(m_target.octetLength, m_target.indicatorStride, rowIndex);
    // For a shared field the second write is skipped in both cases below, or its 0 would overwrite
    // the null indicator or the length.
    const bool shared = indicator == octetLength;
    if (length == Support::kBulkNullLength)
    {
        if (indicator == nullptr)
        {
            // The converter has already gone through the block, so the report needs this value's
            // own row; Convert sets the listener's row again afterwards.
            m_listener.SetRowNumber(rowNumber);
            m_listener.PostResult(Support::ConversionResult::NULL_IND_PTR_NOT_SUPPLIED());
        }
        else
        {
            WriteOutputValue<SQLLEN>(indicator, SQL_NULL_DATA);
        }
        if (octetLength != nullptr && !shared)
        {
            WriteOutputValue<SQLLEN>(octetLength, 0);
        }
        return;
    }
    if (octetLength != nullptr)
    {
        WriteOutputValue<SQLLEN>(octetLength, OctetLengthOf(length));
    }
    if (indicator != nullptr && !shared)
    {
        WriteOutputValue<SQLLEN>(indicator, 0);
    }
}

void SqlToCBulkConverterWrapper::Listener::PostResult(const Support::ConversionResult& result)
{
    // Batched cuts are only collected here, and FetchBulkRowset posts them in row order for the
    // whole rowset. Other results are reported at once, and what Report returns decides between
    // error and warning.
    if (result.GetResultCode() == Support::kConvCodeStringRightTruncation && batchesCuts)
    {
        truncated.insert(row);
        return;
    }
    if (result.Report(*diagnostics, column, row, false))
    {
        errors.insert(row);
    }
    else
    {
        warnings.insert(row);
    }
}

void BulkFetchColumns::Fail(std::uint16_t i, Support::ErrorException& error)
{
    if (i >= m_wrappers.size())
    {
        ThrowInvalidBulkFetch();
    }
    m_wrappers[i]->Fail(error);
}

// The argument is a position among the bound columns and the answer an index from 0: with columns
// 2 and 5 bound, position 1 gives 4.
std::uint16_t BulkFetchColumns::GetColumnNumber(std::uint16_t i) const
{
    if (i >= m_wrappers.size())
    {
        ThrowInvalidBulkFetch();
    }
    return m_wrappers[i]->GetColumnIndex();
}

bool BulkFetchColumns::ReadsLayout(std::uint16_t i, std::int32_t layout) const
{
    if (i >= m_wrappers.size())
    {
        ThrowInvalidBulkFetch();
    }
    return m_wrappers[i]->ReadsLayout(layout);
}

// Each wrapper counts its own rows, so a block only has to follow the previous one of the same
// column.
void BulkFetchColumns::Convert(std::uint16_t i, const Support::SqlToCBulkSource& block)
{
    if (i >= m_wrappers.size())
    {
        ThrowInvalidBulkFetch();
    }
    m_wrappers[i]->Convert(block);
}
} // namespace Orvane::ODBC
