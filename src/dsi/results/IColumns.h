// The column list of a result, in column order (0-based).
#pragma once

#include <cstdint>

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::DSI
{
class IColumn;

// ODBC counts result columns in an SQLSMALLINT.
inline constexpr std::uint16_t kMaxResultColumns = 32767;

class IColumns
{
public:
    virtual ~IColumns() = default;
    // Owned by the list; a number not below the count throws BadColumnException "InvalidColumnNum".
    virtual IColumn* GetColumn(std::uint16_t column) = 0;
    // At most kMaxResultColumns.
    virtual std::uint16_t GetColumnCount() = 0;
    virtual void LogColumns(Support::ILogger& logger) = 0;
};
} // namespace Orvane::DSI
