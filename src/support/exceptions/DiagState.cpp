/*
 * Turns a diagnostic state into its SQLSTATE by using the number as an index into an array
 * expanded from the same table as the enum.
 */
#include "support/exceptions/DiagState.h"

#include <array>

namespace Orvane::Support
{
namespace
{
constexpr std::array<std::string_view, kDiagStateCount> kSqlStates = {
#define X(name, sqlState, odbc2SqlState) sqlState,
#include "support/exceptions/DiagStateTable.inc"
#undef X
};
} // namespace

std::string_view GetSqlState(DiagState state) noexcept
{
    if (state < 0 || state >= kDiagStateCount)
    {
        return {};
    }
    return kSqlStates[static_cast<std::size_t>(state)];
}
} // namespace Orvane::Support
