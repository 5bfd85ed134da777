// The cursor over one result: rowsets into the columns bound in the ARD with row statuses and
// the rows-fetched count, forward only, and SQLGetData of single columns in parts.
#pragma once

#include "odbc/output/OutputSettings.h"

#include "support/OdbcTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace Orvane::Support
{
class ILogger;
class ISqlToCBulkConverterFactory;
class SqlCData;
class SqlTypeMetadata;
} // namespace Orvane::Support

namespace Orvane::DSI
{
class IResult;
}

namespace Orvane::ODBC
{
class AppDescriptor;
class AppDescriptorRecord;
class ColumnOutput;
class ColumnValueReader;
class DiagManager;
class SqlToCBulkConverterWrapper;

struct CursorSettings
{
    SQLULEN maxRows = 0; // 0: no limit
    bool bookmarks = false;
    bool restrictedColumns = false; // SQLGetData only after the bound columns, in order
    OutputSettings output;
    // The connection's bulk converter factory, asked for only when a result offers bulk fetch;
    // empty: every rowset takes the row path.
    std::function<Support::ISqlToCBulkConverterFactory&()> bulkConverters;
};

class Cursor
{
public:
    virtual ~Cursor() = default;
    // Only SQL_FETCH_NEXT; the offset is not used. Under the ARD's lock, which the statement's
    // fetches hold around it.
    virtual SQLRETURN FetchRowset(SQLSMALLINT orientation, SQLLEN offset, SQLULEN rowsetSize, AppDescriptor& ard,
                                  SQLUSMALLINT* rowStatus, SQLULEN* rowsFetched) = 0;
    // The number of the last row fetched; 24000 outside the result.
    virtual SQLULEN GetRowNumber() = 0;
    // One SQLGetData call; after the last part NoDataException "NoMoreDataToFetch".
    virtual void GetData(SQLUSMALLINT column, Support::SqlCData& target, SQLLEN* lengthOrIndicator) = 0;
    // Whether the last fetch left the cursor on a rowset (not before the first, not past the end).
    virtual bool IsPositionedInside() const = 0;
};

class ForwardOnlyCursor : public Cursor
{
public:
    ForwardOnlyCursor(DSI::IResult& result, DiagManager& diagnostics, const CursorSettings& settings,
                      Support::ILogger* logger = nullptr);
    // Closes the result's cursor; a failure is posted, never thrown.
    ~ForwardOnlyCursor() override;

    SQLRETURN FetchRowset(SQLSMALLINT orientation, SQLLEN offset, SQLULEN rowsetSize, AppDescriptor& ard,
                          SQLUSMALLINT* rowStatus, SQLULEN* rowsFetched) override;
    SQLULEN GetRowNumber() override;
    void GetData(SQLUSMALLINT column, Support::SqlCData& target, SQLLEN* lengthOrIndicator) override;
    bool IsPositionedInside() const override { return m_position == Position::kInside; }

    std::uint16_t GetColumnCount() const { return m_columnCount; }

private:
    struct ColumnInfo
    {
        const Support::SqlTypeMetadata* metadata;
        std::int16_t sqlType;
        bool characterOrBinary;
        // The C type SQLGetData last found the column converts into (0: none yet): the check
        // depends on the two types alone.
        std::int16_t getDataConvertible = 0;
    };
    struct Truncation
    {
        std::int32_t row;
        std::uint16_t column;
    };
    enum class Position
    {
        kBefore,
        kInside,
        kAfter
    };

    void RebuildBindings(AppDescriptor& ard);
    void RebuildRetrievable();
    void AssignReaders();
    SQLUSMALLINT FetchRow(std::int64_t row, SQLULEN bindType, std::int64_t rowIndex, std::ptrdiff_t bindOffset);
    void AddTruncation(std::int64_t row, std::uint16_t column);
    // The truncation warnings held, in their order.
    void PostTruncations()
    {
        if (m_truncationCount != 0)
        {
            PostTruncationsHeld();
        }
    }
    void PostTruncationsHeld();
    void CheckConversion(std::int16_t sqlType, std::int16_t cType, std::uint16_t column) const;
    // Whether SQLGetData of the column may go on: every condition CheckForGetDataErrors tests,
    // passed.
    bool GetDataAllowed(SQLUSMALLINT column) const
    {
        return m_previousRowsetSize <= 1 && column != 0 && column < m_retrievable.size() &&
               m_retrievable[column] && (!m_settings.restrictedColumns || column >= m_lastGetDataColumn) &&
               m_position == Position::kInside;
    }
    void CheckForGetDataErrors(SQLUSMALLINT column);
    // CheckConversion of the column into cType (SQL_C_DEFAULT: the column's default), done once
    // per column and C type.
    void CheckGetDataConversion(std::uint16_t column, std::int16_t cType)
    {
        if (m_columns[column - 1].getDataConvertible != cType)
        {
            CheckNewGetDataConversion(column, cType);
        }
    }
    void CheckNewGetDataConversion(std::uint16_t column, std::int16_t cType);
    bool UsesColumnOutput(std::uint16_t column, std::int16_t cType) const
    {
        return m_columns[column - 1].characterOrBinary && (cType == SQL_C_CHAR || cType == SQL_C_WCHAR ||
                                                           cType == SQL_C_BINARY || cType == SQL_C_DEFAULT);
    }
    std::int16_t ResolveCType(std::uint16_t column, std::int16_t cType) const;
    // True for a C type whose values have a fixed size (numbers, dates, GUIDs, intervals).
    static bool IsFixedLengthCType(std::int16_t cType);
    void ResetGetDataState()
    {
        m_lastGetDataColumn = 0;
        m_noData = true;
        m_rowRead = false;
    }
    // Rowsets of several rows through the result's bulk fetch, when it offers it for the bound columns.
    bool TakesBulkPath(SQLULEN n, std::ptrdiff_t bindOffset, SQLULEN bindType);
    // Whether the connection's bulk converters take every bound column's pair; those they do not
    // take keep the rowset on the row path.
    bool OffersEveryPair(const std::set<std::uint16_t>& bound);
    SQLRETURN FetchBulkRowset(SQLULEN n, SQLUSMALLINT* rowStatus, SQLULEN* rowsFetched);

    DSI::IResult& m_result;
    DiagManager& m_diagnostics;
    CursorSettings m_settings;
    std::vector<ColumnInfo> m_columns; // index 0: column 1
    std::vector<bool> m_retrievable;   // index 0: the bookmark column
    std::uint16_t m_columnCount = 0;
    Position m_position = Position::kBefore;

    std::vector<AppDescriptorRecord*> m_boundRecords; // index: column number
    std::uint16_t m_highestBound = 0;
    std::array<Truncation, 100> m_truncations{};
    std::size_t m_truncationCount = 0;
    std::vector<std::unique_ptr<ColumnOutput>> m_outputs;      // index: column number
    std::vector<std::unique_ptr<ColumnValueReader>> m_readers; // index: column number
    SQLULEN m_rowsHandedOut = 1;
    SQLULEN m_previousRowsetSize = 0;
    std::uint16_t m_lastGetDataColumn = 0;
    bool m_noData = true;
    bool m_rowRead = false;
    bool m_lastGetDataByOutput = false;
    bool m_bindingsChanged = true;
    std::vector<std::unique_ptr<SqlToCBulkConverterWrapper>> m_bulkWrappers;
    bool m_bulk = false;
};
} // namespace Orvane::ODBC
