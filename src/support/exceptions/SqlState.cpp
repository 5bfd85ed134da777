/*
 * Fills and reads the fixed SQLSTATE buffer; a DiagState first becomes text through GetSqlState.
 */
#include "support/exceptions/SqlState.h"

#include <algorithm>
#include <cstring>

namespace Orvane::Support
{
SqlState::SqlState(DiagState state) noexcept : SqlState(GetSqlState(state)) {}

SqlState::SqlState(std::string_view state) noexcept
{
    std::copy_n(state.begin(), std::min<std::size_t>(state.size(), 5), m_state.begin());
}

std::string_view SqlState::GetState() const noexcept
{
    // The scan stops at a zero byte, so an unset state gives an empty view.
    return {m_state.data(), ::strnlen(m_state.data(), 5)};
}
} // namespace Orvane::Support
