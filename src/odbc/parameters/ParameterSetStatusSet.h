// The outcome of each parameter set of one execution, kept in the application's parameter status
// array, and which rows of the parameter arrays are processed at all (the operation array's
// SQL_PARAM_IGNORE rows are skipped).
#pragma once

#include "dsi/parameters/IParameterSetStatusSet.h"

#include "support/OdbcTypes.h"

#include <cstdint>
#include <vector>

namespace Orvane::ODBC
{
// The DSI codes of a set's outcome besides success (0) and failure (4).
inline constexpr std::int32_t kParameterSetSucceededWithInfo = 1;
inline constexpr std::int32_t kParameterSetUnused = 2;
inline constexpr std::int32_t kParameterSetDiagUnavailable = 3;

class ParameterSetStatusSet : public DSI::IParameterSetStatusSet
{
public:
    // statusArray: SQL_ATTR_PARAM_STATUS_PTR; operations: SQL_ATTR_PARAM_OPERATION_PTR; either may
    // be null.
    ParameterSetStatusSet(SQLULEN paramsetSize, SQLUSMALLINT* statusArray, const SQLUSMALLINT* operations);

    // setNumber is 0-based among the processed sets. An error once written stays.
    void SetStatus(std::uint64_t setNumber, std::int32_t status) override;
    // The DSI code of the status array's value for the set; 4 without an array.
    std::int32_t GetStatus(std::uint64_t setNumber);
    std::uint64_t GetCount() const { return m_total; }
    bool IsEmpty() const { return m_total == 0; }
    // The 0-based application row of the processed set.
    SQLULEN GetRow(std::uint64_t setNumber);

private:
    struct Range
    {
        SQLULEN firstRow;
        SQLULEN rows;
        std::uint64_t setsBefore;
    };

    SQLUSMALLINT* m_statusArray;
    std::vector<Range> m_ranges;
    std::uint64_t m_total = 0;
    std::size_t m_lastRange = 0;
};
} // namespace Orvane::ODBC
