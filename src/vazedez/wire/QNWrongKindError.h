// The failure of a value that the server sent in a kind its column does not take (a text in a
// BINARY column): it names the value's kind and the column's SQL type, and where the value is,
// so that the server's fault can be found: the column by its number and name, the row by its
// number in the result, both counted from 1 (the row across the result's frames).
#pragma once

#include "support/exceptions/ErrorException.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Vazedez
{
// "QNWrongStmtResultError"; column and row count from 0 (the row from the result's first row).
Support::ErrorException WrongKindError(std::int16_t sqlType, const Support::orvane_wstring& kind,
                                       std::size_t column, const Support::orvane_wstring& columnName,
                                       std::uint64_t row);
} // namespace Orvane::Vazedez
