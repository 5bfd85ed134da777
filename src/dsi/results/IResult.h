// One result of an execution or a catalog call, as the ODBC statement layer reads it: a
// forward-only cursor over rows (or just a row count) that copies one column value of the
// current row at a time into a typed value, in pieces when asked.
#pragma once

#include <cstdint>
#include <set>

namespace Orvane::Support
{
class ErrorException;
class SqlData;
struct SqlToCBulkSource;
} // namespace Orvane::Support

namespace Orvane::DSI
{
class IColumns;

enum DSIResultKind : std::int32_t
{
    kResultRowCount = 0, // only a row count
    kResultRows = 1,     // a cursor over rows
};

// Move directions; the ODBC layer moves only to the next row.
inline constexpr std::int32_t kMoveNext = 2;
// Cursor types; only forward-only is offered.
inline constexpr std::uint32_t kCursorForwardOnly = 0;
// A maximum of RetrieveData and of the copy helpers: everything from the offset on.
inline constexpr std::int64_t kRetrieveAll = -1;

// The bound columns of a bulk fetch, each with its bulk converter: the result hands every block
// of rows it fetched to each bound column in turn, and reports a value it could not read in its
// place among the rows.
class IBulkFetchColumns
{
public:
    virtual ~IBulkFetchColumns() = default;
    virtual std::uint16_t GetBoundColumnCount() const = 0;
    // 0-based result column of the i-th bound column.
    virtual std::uint16_t GetColumnNumber(std::uint16_t i) const = 0;
    // Converts the next block of rows of the i-th bound column into the application's buffers,
    // after the rows converted so far in this fetch.
    virtual void Convert(std::uint16_t i, const Support::SqlToCBulkSource& block) = 0;
    // The next row of the i-th bound column could not be read: that row is in error with this
    // record, as the row path posts it, and nothing is written for it. By default the failure
    // ends the fetch.
    virtual void Fail(std::uint16_t i, Support::ErrorException& error);
    // Whether the i-th bound column's converter reads blocks of the layout (SqlToCBulkSource.h)
    // besides the strided and the indexed one, which every converter reads. By default none.
    virtual bool ReadsLayout(std::uint16_t i, std::int32_t layout) const;
};

class IResult
{
public:
    virtual ~IResult() = default;

    // Fetches and converts up to rowsWanted rows in one go; 0 when no row remains. Only after
    // CanBulkFetch said yes.
    virtual std::uint64_t BulkFetch(std::uint64_t rowsWanted, IBulkFetchColumns& columns) = 0;
    virtual void CloseCursor() = 0;
    // Whether the caller will read the column (0-based); a result may skip the others.
    virtual void SetColumnNeeded(std::uint16_t column, bool needed) = 0;
    virtual bool IsColumnNeeded(std::uint16_t column) = 0;
    // Writes the current row's value of the column into the target, from the byte offset on for
    // character and binary data, at most maxSize bytes (kRetrieveAll: the rest). True when more of
    // the value remains; false when it is complete, also for NULL (the target's null flag set).
    virtual bool RetrieveData(std::uint16_t column, Support::SqlData& target, std::int64_t offset,
                              std::int64_t maxSize) = 0;
    virtual void MarkCell() = 0;
    virtual DSIResultKind GetResultKind() = 0;
    virtual bool HasRowCount() = 0;
    // Rows affected or produced; -1 when unknown.
    virtual std::int64_t GetRowCount() = 0;
    // Owned by the result; null for a row count.
    virtual IColumns* GetSelectColumns() = 0;
    virtual bool CanBulkFetch(const std::set<std::uint16_t>& boundColumns) = 0;
    virtual void SetCursorType(std::uint32_t cursorType) = 0;
    // How many rows the application fetches per call; a hint only.
    virtual void SetRowsetSize(std::uint64_t rows) = 0;
    // kMoveNext with offset 0 steps to the next row; false when there is none.
    virtual bool Move(std::int32_t direction, std::int64_t offset) = 0;
};
} // namespace Orvane::DSI
