// A failure to read or convert one value of a rowset, posted as the record of its row and column:
// the row and column the failure names, or else those of the value.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
class ErrorException;
}

namespace Orvane::ODBC
{
class DiagManager;

void PostRowError(DiagManager& diagnostics, Support::ErrorException& error, std::int64_t row,
                  std::uint16_t column);
} // namespace Orvane::ODBC
