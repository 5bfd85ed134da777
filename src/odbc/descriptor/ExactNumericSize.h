// The precision and scale an exact numeric (DECIMAL, NUMERIC) parameter may be described with.
// SQLBindParameter checks what it is given before it binds anything; every execution checks the
// parameter descriptor's records again, however they were set (SQLBindParameter, SQLSetDescField,
// SQLSetDescRec, a copied descriptor), so that no description the data source cannot take reaches
// it.
#pragma once

#include <cstdint>

namespace Orvane::ODBC
{
// HY104 for a scale outside 0 to the precision, and for a precision above largestPrecision, the
// largest the data source's type information gives (0: none known, no limit).
void CheckExactNumericSize(std::uint64_t precision, std::int64_t scale, std::uint64_t largestPrecision);
} // namespace Orvane::ODBC
