// An SQLSTATE held in 8 bytes: five characters and three zero bytes; all zero means "none".
#pragma once

#include "support/exceptions/DiagState.h"

#include <array>
#include <string_view>

namespace Orvane::Support
{
class SqlState
{
public:
    SqlState() noexcept = default;
    explicit SqlState(DiagState state) noexcept;
    // Takes the first five characters of the text; a shorter text is zero-padded.
    explicit SqlState(std::string_view state) noexcept;

    bool IsSet() const noexcept { return m_state[0] != 0; }
    std::string_view GetState() const noexcept;
    const char* GetBytes() const noexcept { return m_state.data(); }

    bool operator==(const SqlState&) const noexcept = default;

private:
    std::array<char, 8> m_state{};
};
static_assert(sizeof(SqlState) == 8);
} // namespace Orvane::Support
