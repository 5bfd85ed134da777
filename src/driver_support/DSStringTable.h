// The driver module's string table: the texts of the setup code (its errors, and the captions and
// labels of its dialogs), compiled in and found by number.
#pragma once

#include <optional>
#include <string_view>

namespace Orvane::DriverSupport
{
// The UTF-8 text of a string id; none for an id the table does not hold.
std::optional<std::string_view> FindResourceString(int id);
} // namespace Orvane::DriverSupport
