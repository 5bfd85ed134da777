// Diagnostic states: indexes into the SQLSTATE table; each fixes the SQLSTATE of a record.
#pragma once

#include <cstdint>
#include <string_view>

namespace Orvane::Support
{
enum DiagState : std::int32_t
{
    DIAG_INVALID = -1,
#define X(name, sqlState, odbc2SqlState) name,
#include "support/exceptions/DiagStateTable.inc"
#undef X
    kDiagStateCount
};

// The five-character SQLSTATE of a diagnostic state; empty for DIAG_INVALID or out of range.
std::string_view GetSqlState(DiagState state) noexcept;
} // namespace Orvane::Support
