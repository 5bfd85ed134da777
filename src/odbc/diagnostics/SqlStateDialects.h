// The SQLSTATE tables behind diagnostic records: the ODBC 3.x to 2.x map, the diagnostic states
// whose SQLSTATE ODBC itself defines, and the rank that orders the records of one row.
#pragma once

#include "support/exceptions/DiagState.h"
#include "support/exceptions/SqlState.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Orvane::ODBC
{
struct SqlStateMapping
{
    std::string_view m_odbc3;
    std::string_view m_odbc2;
};

// The 116 entries of the 3.x to 2.x map, in table order.
std::span<const SqlStateMapping> GetOdbc2Mappings() noexcept;

// Sorts the 3.x to 2.x map for the lookups; runs at load, before any thread looks a state up.
void InitializeOdbc2SqlStates();

// The 2.x form of an SQLSTATE: the mapped one, else "01000" for class 01, else "S1000".
Support::SqlState TranslateToOdbc2(const Support::SqlState& state) noexcept;

// Whether ODBC defines the state's SQLSTATE (subclass origin "ODBC 3.0"); false outside the table.
bool IsOdbcDefinedState(std::int32_t diagState) noexcept;

// Higher ranks sort first within one row: transaction-state errors, other errors, no data,
// warnings.
std::int32_t ComputeRecordRank(const Support::SqlState& state, std::int32_t diagState) noexcept;
} // namespace Orvane::ODBC
