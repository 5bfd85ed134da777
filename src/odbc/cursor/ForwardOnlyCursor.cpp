/*
 * Serves rowsets from a result that can only move forward, and single column values of the current
 * row for SQLGetData. FetchRowset picks up changed bindings, limits the rowset to the row maximum,
 * then takes the bulk path or moves row by row and lets FetchRow convert the bound columns. A
 * column goes through either a ColumnOutput, which can deliver a value in parts, or a
 * ColumnValueReader, which reads it whole. GetData uses the same two kinds of object and remembers
 * the last column read, so that a repeated call continues the value or reports its end. Position,
 * rows handed out and previous rowset size are shared by both paths and decide which calls are
 * allowed.
 */
#include "odbc/cursor/ForwardOnlyCursor.h"

#include "odbc/cursor/ColumnValueReader.h"
#include "odbc/cursor/RowError.h"
#include "odbc/cursor/SqlToCBulkConverterWrapper.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/AppDescriptorRecord.h"
#include "odbc/descriptor/DescriptorHeader.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/ColumnOutput.h"
#include "odbc/output/DataAdaptor.h"
#include "odbc/output/OutputValue.h"

#include "dsi/results/IColumn.h"
#include "dsi/results/IColumns.h"
#include "dsi/results/IResult.h"

#include "support/exceptions/ErrorException.h"
#include "support/logging/ILogger.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypeConversionInfo.h"
#include "support/typed_data/TypeFacts.h"
#include "support/utilities/SaturateToInt32.h"

#include <algorithm>

namespace Orvane::ODBC
{
using Support::ErrorException;
using Support::orvane_wstring;

namespace
{
ErrorException ColumnError(Support::DiagState state, const char* key, std::uint16_t column)
{
    return ErrorException(state, Support::ODBC_ERROR, orvane_wstring(key), 0, column);
}
} // namespace

ForwardOnlyCursor::ForwardOnlyCursor(DSI::IResult& result, DiagManager& diagnostics, const CursorSettings& settings,
                                     Support::ILogger* logger)
    : m_result(result), m_diagnostics(diagnostics), m_settings(settings)
{
    DSI::IColumns* columns = m_result.GetSelectColumns();
    m_columnCount = columns == nullptr ? 0 : columns->GetColumnCount();
    if (m_columnCount == 0 && logger != nullptr)
    {
        logger->LogWarning("Orvane::ODBC", "Cursor", "Cursor",
                           "Treating the result set as a row count because no columns have been returned.");
    }
    // m_columns is 0-based, unlike the vectors below, so code holding a column number looks it up
    // with c - 1. The metadata pointer is kept, not copied.
    for (std::uint16_t i = 0; i < m_columnCount; ++i)
    {
        const Support::SqlTypeMetadata* metadata = columns->GetColumn(i)->GetTypeMetadata();
        m_columns.push_back({metadata, metadata->GetConciseType(),
                             metadata->IsNarrowCharacterType() || metadata->IsWideCharacterType() ||
                                 metadata->IsBinaryType()});
    }
    m_result.SetCursorType(DSI::kCursorForwardOnly);
    // One slot more than there are columns lets a 1-based column number index directly; 3 columns
    // give 4 slots, with slot 0 standing for the bookmark column.
    m_outputs.resize(m_columnCount + 1u);
    m_readers.resize(m_columnCount + 1u);
    m_boundRecords.assign(m_columnCount + 1u, nullptr);
    // SQLGetData before the first fetch is then a cursor-position error, not a column error.
    RebuildRetrievable();
}

ForwardOnlyCursor::~ForwardOnlyCursor()
{
    // These objects work on the result, so they go before its cursor is closed.
    m_outputs.clear();
    m_readers.clear();
    m_bulkWrappers.clear();
    // An exception leaving a destructor ends the process, so a failed close becomes a diagnostic.
    // Posting that diagnostic can throw too, hence the inner handler that swallows it.
    try
    {
        m_result.CloseCursor();
    }
    catch (ErrorException& e)
    {
        m_diagnostics.PostError(e);
    }
    catch (...)
    {
        try
        {
            m_diagnostics.PostError(Support::DIAG_GENERAL_ERROR, Support::ODBC_ERROR, orvane_wstring("GenErr"), -1, -1);
        }
        catch (...)
        {
        }
    }
}

void ForwardOnlyCursor::CheckConversion(std::int16_t sqlType, std::int16_t cType, std::uint16_t column) const
{
    if (!Support::TypeConversionInfo::CanConvertSqlToC(sqlType, cType))
    {
        throw ColumnError(Support::DIAG_RESTRICTED_DATA_TYPE_VIOLATION, "DataConvNotSupported", column);
    }
}

// A column counts as bound when its record has a data address; a record with a null address is
// skipped. With columns 1 and 3 of 4 bound, slots 1 and 3 are filled and m_highestBound is 3, so
// row loops stop there and skip the empty slot 2.
void ForwardOnlyCursor::RebuildBindings(AppDescriptor& ard)
{
    m_boundRecords.assign(m_columnCount + 1u, nullptr);
    m_highestBound = 0;
    for (std::uint16_t c = 1; c <= m_columnCount; ++c)
    {
        AppDescriptorRecord* record = ard.FindRecord(static_cast<SQLSMALLINT>(c));
        if (record != nullptr && record->GetCData().GetBaseAddress() != nullptr)
        {
            CheckConversion(m_columns[c - 1].sqlType, record->GetConciseType(), c);
            m_boundRecords[c] = record;
            m_highestBound = c;
        }
        // Without the restriction SQLGetData may ask for any column, bound or not, so the result
        // must supply them all. With it, RebuildRetrievable decides column by column.
        if (!m_settings.restrictedColumns)
        {
            m_result.SetColumnNeeded(static_cast<std::uint16_t>(c - 1), true);
        }
    }
    RebuildRetrievable();
}

// Marks the columns SQLGetData may read. resize fills only the slots it adds, so existing flags
// survive and a fresh start needs an empty vector, which FetchRowset leaves after a rowset of
// several rows. Starting empty with restricted columns, 5 columns and column 2 the highest bound,
// columns 1 and 2 stay false and 3 to 5 become true.
void ForwardOnlyCursor::RebuildRetrievable()
{
    const std::size_t before = m_retrievable.size();
    m_retrievable.resize(m_columnCount + 1u, !m_settings.restrictedColumns);
    if (!m_settings.restrictedColumns)
    {
        if (before == 0)
        {
            m_retrievable[0] = m_settings.bookmarks;
        }
        return;
    }
    if (before == 0)
    {
        m_retrievable[0] = m_settings.bookmarks && m_highestBound == 0;
    }
    for (std::uint16_t c = m_highestBound + 1u; c <= m_columnCount; ++c)
    {
        m_retrievable[c] = true;
    }
    // A column that is neither bound nor retrievable is reported as not needed. The bound ones
    // must be included, as they usually lie below the retrievable range.
    for (std::uint16_t c = 1; c <= m_columnCount; ++c)
    {
        m_result.SetColumnNeeded(static_cast<std::uint16_t>(c - 1), m_retrievable[c] || m_boundRecords[c] != nullptr);
    }
}

// Gives each bound column one of the two kinds of object and drops the other, so a column whose C
// type changed keeps no stale converter. An existing object of the right kind is only bound anew.
// The changed flag is cleared last, so a throw on the way makes the next fetch assign again.
void ForwardOnlyCursor::AssignReaders()
{
    for (std::uint16_t c = 1; c <= m_columnCount; ++c)
    {
        AppDescriptorRecord* record = m_boundRecords[c];
        if (record == nullptr)
        {
            continue;
        }
        Support::SqlCData& target = record->GetCData();
        if (UsesColumnOutput(c, record->GetConciseType()))
        {
            if (m_outputs[c] == nullptr)
            {
                m_outputs[c] = std::make_unique<ColumnOutput>(m_result, *m_columns[c - 1].metadata, c, m_diagnostics,
                                                              true, m_settings.output);
            }
            m_outputs[c]->Bind(target);
            m_readers[c].reset();
        }
        else
        {
            if (m_readers[c] == nullptr)
            {
                m_readers[c] = std::make_unique<ColumnValueReader>(m_result, *m_columns[c - 1].metadata, c, m_diagnostics);
            }
            m_readers[c]->Bind(target);
            m_outputs[c].reset();
        }
    }
    m_bindingsChanged = false;
}

SQLRETURN ForwardOnlyCursor::FetchRowset(SQLSMALLINT orientation, SQLLEN, SQLULEN rowsetSize, AppDescriptor& ard,
                                         SQLUSMALLINT* rowStatus, SQLULEN* rowsFetched)
{
    if (orientation != SQL_FETCH_NEXT)
    {
        throw ErrorException(Support::DIAG_FETCH_TYPE_OUT_OF_RANGE, Support::ODBC_ERROR,
                             orvane_wstring("FetchTypeNotSupported"));
    }
    // The end is final for this cursor: later fetches answer SQL_NO_DATA without touching the
    // result.
    if (m_position == Position::kAfter)
    {
        if (rowsFetched != nullptr)
        {
            *rowsFetched = 0;
        }
        return SQL_NO_DATA;
    }
    if (ard.AreBindingsChanged())
    {
        m_bindingsChanged = true;
        // If a conversion is refused here, the descriptor's flag is still set, so the next fetch
        // checks the bindings again.
        RebuildBindings(ard);
        ard.SetBindingsChanged(false);
    }

    // A rowset size of 0 is taken as 1.
    SQLULEN n = std::max<SQLULEN>(rowsetSize, 1);
    const SQLULEN maxRows = m_settings.maxRows;
    // The last rowset is cut to what the maximum leaves. With a maximum of 25 and rowsets of 10,
    // the calls ask for 10, 10 and 5 rows, and the fourth finds 25 handed out and reports no data.
    if (maxRows > 0)
    {
        if (m_position == Position::kBefore)
        {
            n = std::min(n, maxRows);
        }
        else if (m_rowsHandedOut >= maxRows)
        {
            m_position = Position::kAfter;
            return SQL_NO_DATA;
        }
        else
        {
            n = std::min(n, maxRows - m_rowsHandedOut);
        }
    }
    // Back to single rows after a rowset of several: SQLGetData may read the columns again.
    if (n == 1 && m_retrievable.empty())
    {
        RebuildRetrievable();
    }
    if (n != m_previousRowsetSize)
    {
        m_result.SetRowsetSize(n);
    }

    ard.CaptureBindOffsetHeld();
    const std::ptrdiff_t bindOffset = ard.GetBindOffsetInEffect();
    const SQLULEN bindType = ard.GetHeader().GetBindType();
    // A single row takes the bulk path only to leave it (TakesBulkPath).
    if ((n > 1 || m_bulk) && TakesBulkPath(n, bindOffset, bindType))
    {
        return FetchBulkRowset(n, rowStatus, rowsFetched);
    }
    // Runs once per change of bindings rather than once per row; FetchRow creates just what is
    // still missing.
    if (m_bindingsChanged)
    {
        AssignReaders();
    }

    SQLULEN errors = 0;
    SQLULEN notFetched = 0;
    bool warning = false;
    for (SQLULEN r = 1; r <= n; ++r)
    {
        if (!m_result.Move(DSI::kMoveNext, 0))
        {
            // Setting the position here makes the next call return at once, even when this one
            // still delivers a partial rowset.
            m_position = Position::kAfter;
            PostTruncations();
            if (r == 1)
            {
                if (rowsFetched != nullptr)
                {
                    *rowsFetched = 0;
                }
                ResetGetDataState();
                return SQL_NO_DATA;
            }
            // With n = 10 and 4 rows left, the move fails at r = 5: entries 5 to 10 become
            // SQL_ROW_NOROW, notFetched is 6 and 4 rows are reported.
            for (SQLULEN k = r; k <= n; ++k)
            {
                if (rowStatus != nullptr)
                {
                    rowStatus[k - 1] = SQL_ROW_NOROW;
                }
            }
            notFetched = n - r + 1;
            break;
        }
        // With nothing bound the cursor only moves; the values are left for SQLGetData.
        // Diagnostics count rows from 1, while buffer addressing counts from 0, so both r and r -
        // 1 are passed.
        const SQLUSMALLINT status = m_highestBound == 0
                                        ? SQLUSMALLINT{SQL_ROW_SUCCESS}
                                        : FetchRow(static_cast<std::int64_t>(r), bindType,
                                                   static_cast<std::int64_t>(r - 1), bindOffset);
        if (status != SQL_ROW_SUCCESS && status != SQL_ROW_ERROR && status != SQL_ROW_SUCCESS_WITH_INFO)
        {
            throw ODBCInternalException(orvane_wstring("InvalidRowStatus"));
        }
        errors += status == SQL_ROW_ERROR ? 1 : 0;
        warning = warning || status == SQL_ROW_SUCCESS_WITH_INFO;
        if (rowStatus != nullptr)
        {
            rowStatus[r - 1] = status;
        }
    }

    PostTruncations();
    ResetGetDataState();
    // Emptying the flags makes CheckForGetDataErrors refuse columns after a rowset of several
    // rows; the next single-row fetch builds them again.
    if (n != 1)
    {
        m_retrievable.clear();
    }
    if (rowsFetched != nullptr)
    {
        *rowsFetched = n - notFetched;
    }
    // A first rowset that ran into the end has already set kAfter and must not be put back to
    // kInside.
    if (m_position == Position::kBefore)
    {
        m_rowsHandedOut = n;
        m_position = Position::kInside;
    }
    else
    {
        m_rowsHandedOut += n;
    }
    m_previousRowsetSize = n;
    if (errors == 0)
    {
        return warning ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    // Rows that do not exist count with the failed ones. For n = 10 with 4 rows present, 4 errors
    // give 4 + 6 = 10 and SQL_ERROR, whereas 3 errors give 9 and SQL_SUCCESS_WITH_INFO.
    return errors + notFetched == n ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
}

// Converts the bound columns of the current row. Exceptions are caught per column, so after one
// fails the later columns are still delivered. The status only gets worse, from success to warning
// to error: a warning in column 3 does not hide an error in column 2.
SQLUSMALLINT ForwardOnlyCursor::FetchRow(std::int64_t row, SQLULEN bindType, std::int64_t rowIndex,
                                         std::ptrdiff_t bindOffset)
{
    SQLUSMALLINT status = SQL_ROW_SUCCESS;
    for (std::uint16_t c = 1; c <= m_highestBound; ++c)
    {
        AppDescriptorRecord* record = m_boundRecords[c];
        if (record == nullptr)
        {
            continue;
        }
        // Has to come first, since the indicator, length and data address used below are those of
        // the row the record is positioned on.
        record->PositionOnRow(bindOffset, rowIndex, bindType);
        SQLLEN* indicator = record->GetCurrentIndicator();
        SQLLEN* length = record->GetCurrentOctetLength();
        try
        {
            Support::SqlCData& target = record->GetCData();
            if (UsesColumnOutput(c, record->GetConciseType()))
            {
                if (m_outputs[c] == nullptr)
                {
                    m_outputs[c] = std::make_unique<ColumnOutput>(m_result, *m_columns[c - 1].metadata, c,
                                                                  m_diagnostics, true, m_settings.output);
                }
                // The output still holds its progress through the previous row's value; Restart
                // makes it begin with this row's.
                m_outputs[c]->Restart();
                m_outputs[c]->Bind(target);
                if (m_outputs[c]->ConvertPart(length, indicator, row, false))
                {
                    AddTruncation(row, c);
                    status = status == SQL_ROW_SUCCESS ? SQL_ROW_SUCCESS_WITH_INFO : status;
                }
            }
            else
            {
                if (m_readers[c] == nullptr)
                {
                    m_readers[c] =
                        std::make_unique<ColumnValueReader>(m_result, *m_columns[c - 1].metadata, c, m_diagnostics);
                }
                m_readers[c]->Bind(target);
                if (m_readers[c]->Read(length, indicator, row))
                {
                    status = status == SQL_ROW_SUCCESS ? SQL_ROW_SUCCESS_WITH_INFO : status;
                }
            }
        }
        catch (DataWarningOrError& e)
        {
            // The exception Read throws for a missing indicator already names its row and column,
            // so it is posted as it is. The plain ErrorException below gets them from
            // PostRowError.
            if (e.IsError())
            {
                m_diagnostics.PostError(e);
                status = SQL_ROW_ERROR;
            }
            else
            {
                m_diagnostics.PostWarning(e, e.GetDiagState());
                status = status == SQL_ROW_ERROR ? status : SQL_ROW_SUCCESS_WITH_INFO;
            }
        }
        catch (ErrorException& e)
        {
            PostRowError(m_diagnostics, e, row, c);
            status = SQL_ROW_ERROR;
        }
    }
    return status;
}

// Collects truncation warnings so that they are posted together after the rows. A full buffer is
// posted first, which sets the count back to 0 and frees the slot written below.
void ForwardOnlyCursor::AddTruncation(std::int64_t row, std::uint16_t column)
{
    if (m_truncationCount == m_truncations.size())
    {
        PostTruncations();
    }
    m_truncations[m_truncationCount++] = {Support::SaturateToInt32(row), column};
}

void ForwardOnlyCursor::PostTruncationsHeld()
{
    for (std::size_t i = 0; i < m_truncationCount; ++i)
    {
        m_diagnostics.PostWarning(Support::DIAG_STR_RIGHT_TRUNC_WARNING, Support::ODBC_ERROR,
                                  orvane_wstring("StrRightTruncWarn"), m_truncations[i].row,
                                  m_truncations[i].column);
    }
    m_truncationCount = 0;
}

// The count includes the whole current rowset, so it is the current row's number when rows are
// fetched singly: after three such fetches it is 3. Before the first row and after the end there
// is no row to number.
SQLULEN ForwardOnlyCursor::GetRowNumber()
{
    if (m_position != Position::kInside)
    {
        throw ErrorException(Support::DIAG_INVALID_CURSOR_STATE, Support::ODBC_ERROR, orvane_wstring("InvalidCursorPos"));
    }
    return m_rowsHandedOut;
}

// Throws the first error that applies and returns normally if none does, so the order decides what
// the application sees. The position comes last: column 7 of 5 is reported as a bad column number
// even before the first fetch, while a valid column then gets the cursor-position error.
void ForwardOnlyCursor::CheckForGetDataErrors(SQLUSMALLINT column)
{
    if (m_previousRowsetSize > 1)
    {
        throw ColumnError(Support::DIAG_INVALID_CURSOR_POS, "InvalidCursorPos", column);
    }
    if (column > m_columnCount)
    {
        throw ColumnError(Support::DIAG_INVALID_DSCPTR_INDEX, "InvalidColNumInResultSet", column);
    }
    if (column == 0)
    {
        if (m_settings.bookmarks)
        {
            throw ODBCInternalException(orvane_wstring("BookmarkColumnNotSupported"));
        }
        throw ColumnError(Support::DIAG_INVALID_DSCPTR_INDEX, "BookmarkColumnNotSupported", column);
    }
    if (column >= m_retrievable.size() || !m_retrievable[column])
    {
        throw ColumnError(Support::DIAG_INVALID_DSCPTR_INDEX, "InvalidColNumInResultSet", column);
    }
    // Restricted columns can be read only in ascending order: after column 3, column 2 is refused
    // but 3 and 4 pass. Clearing m_noData means a repeated request for the finished column 3 is
    // then an error instead of the end of data.
    if (m_settings.restrictedColumns && column < m_lastGetDataColumn)
    {
        m_noData = false;
        throw ColumnError(Support::DIAG_INVALID_DSCPTR_INDEX, "NotAllowedToGetSpecifiedColumn", column);
    }
    if (m_position != Position::kInside)
    {
        throw ErrorException(Support::DIAG_INVALID_CURSOR_STATE, Support::ODBC_ERROR, orvane_wstring("InvalidCursorPos"),
                             0, column);
    }
}

std::int16_t ForwardOnlyCursor::ResolveCType(std::uint16_t column, std::int16_t cType) const
{
    if (cType != SQL_C_DEFAULT)
    {
        return cType;
    }
    const Support::TDWType c = Support::TypeConversionInfo::GetCDefaultType(m_columns[column - 1].metadata->GetTDWType());
    return Support::TypeConversionInfo::GetODBCTypeCode(c);
}

// A C type code that is not known counts as not fixed in length.
bool ForwardOnlyCursor::IsFixedLengthCType(std::int16_t cType)
{
    const Support::TDWType index = Support::TypeFacts::IndexOfCCode(cType);
    return index != Support::TDW_SQL_NOTYPE && Support::TypeFacts::C(index).fixedLength;
}

// The type is remembered only after it passed the check, and as the caller gave it, so
// SQL_C_DEFAULT is stored unresolved.
void ForwardOnlyCursor::CheckNewGetDataConversion(std::uint16_t column, std::int16_t cType)
{
    ColumnInfo& info = m_columns[column - 1];
    CheckConversion(info.sqlType, ResolveCType(column, cType), column);
    info.getDataConvertible = cType;
}

// Handles three cases: a length probe, a repeated call for the column read last, and the first
// read of a column in this row. The state for repeated calls changes only after a first read
// succeeded, so a failed one can be tried again.
void ForwardOnlyCursor::GetData(SQLUSMALLINT column, Support::SqlCData& target, SQLLEN* lengthOrIndicator)
{
    if (!GetDataAllowed(column))
    {
        CheckForGetDataErrors(column);
    }
    const std::int16_t cType = target.GetMetadata().GetCType();
    bool probe = false;
    // A buffer length of 0 asks for the length of a text or binary value; a fixed-length target
    // ignores the buffer length and is read in full.
    if (target.GetBufferLength() == 0 && m_outputs[column] == nullptr && !IsFixedLengthCType(ResolveCType(column, cType)))
    {
        CheckGetDataConversion(column, cType);
        if (lengthOrIndicator != nullptr)
        {
            // Stored before the conversion, so this is what remains if the conversion throws
            // without writing a length.
            WriteOutputValue<SQLLEN>(lengthOrIndicator, SQL_NO_TOTAL);
        }
        probe = true;
    }

    // The same column again: the next part if there is one, otherwise the end of data. A
    // 25-character value read into an 11-byte narrow buffer comes as 10, 10 and 5 characters; the
    // first part is read further down, the next two here, and the fourth call throws
    // NoDataException.
    if (!probe && m_rowRead && column == m_lastGetDataColumn)
    {
        ColumnOutput* output = m_lastGetDataByOutput ? m_outputs[column].get() : nullptr;
        if (output != nullptr && output->HasMoreData())
        {
            // The parts must share one C type, as the output continues a conversion already begun.
            if (!output->HasSameCType(cType))
            {
                throw ColumnError(Support::DIAG_GENERAL_ERROR, "ChangeTypesInMultipartSQLGetDataNotSupported", column);
            }
            output->Bind(target);
            output->ConvertPart(lengthOrIndicator, lengthOrIndicator, 1);
            return;
        }
        if (m_noData)
        {
            throw NoDataException(orvane_wstring("NoMoreDataToFetch"));
        }
        throw ColumnError(Support::DIAG_INVALID_DSCPTR_INDEX, "NotAllowedToGetSpecifiedColumn", column);
    }

    const bool byOutput = UsesColumnOutput(column, cType);
    if (byOutput)
    {
        try
        {
            CheckGetDataConversion(column, cType);
            if (m_outputs[column] == nullptr)
            {
                m_outputs[column] = std::make_unique<ColumnOutput>(m_result, *m_columns[column - 1].metadata, column,
                                                                   m_diagnostics, false, m_settings.output);
            }
            m_outputs[column]->Restart();
            m_outputs[column]->Bind(target);
            m_outputs[column]->ConvertPart(lengthOrIndicator, lengthOrIndicator, 1);
        }
        catch (...)
        {
            // Drops an output that failed midway, so a later call starts with a new one and may
            // probe the length again.
            m_outputs[column].reset();
            throw;
        }
    }
    else
    {
        CheckGetDataConversion(column, cType);
        if (m_readers[column] == nullptr)
        {
            m_readers[column] = std::make_unique<ColumnValueReader>(m_result, *m_columns[column - 1].metadata, column,
                                                                    m_diagnostics);
        }
        m_readers[column]->Bind(target);
        // One variable serves as both length and indicator, which Read recognises and so keeps the
        // length. The row is 1 because SQLGetData works on a rowset of a single row.
        m_readers[column]->Read(lengthOrIndicator, lengthOrIndicator, 1);
    }

    // A probe leaves no trace: the output goes and the last column stays as it was, so the next
    // call with a real buffer reads the value from its beginning.
    if (probe)
    {
        m_outputs[column].reset();
        return;
    }
    m_lastGetDataColumn = column;
    m_lastGetDataByOutput = byOutput;
    m_rowRead = true;
    // From now on, asking for this column again once its parts are used up means the end of data,
    // not an error.
    m_noData = true;
}
} // namespace Orvane::ODBC
