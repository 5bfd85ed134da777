// The largest precision the data source takes for an exact numeric type, as its type information
// says: the greatest COLUMN_SIZE of the DECIMAL and NUMERIC rows SQLGetTypeInfo returns, so that
// parameter checks and SQLGetTypeInfo never disagree.
#pragma once

#include <cstdint>

namespace Orvane::DSI
{
class IDataEngine;
}

namespace Orvane::ODBC
{
// 0 when the type information has no such row (or the engine gives no type information).
std::uint64_t LargestExactNumericPrecision(DSI::IDataEngine& engine);
} // namespace Orvane::ODBC
