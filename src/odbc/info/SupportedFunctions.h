// The ODBC functions the driver supports, as SQLGetFunctions reports them.
#pragma once

#include "support/OdbcTypes.h"

#include <cstdint>
#include <span>

namespace Orvane::ODBC
{
// The 60 functions of the ODBC 3 interface the library exports, and the 14 ODBC 2 functions the
// driver manager maps onto them.
std::span<const SQLUSMALLINT> GetSupportedFunctions() noexcept;
std::span<const SQLUSMALLINT> GetOdbc2Functions() noexcept;

// SQL_API_ODBC3_ALL_FUNCTIONS: the bitmap of SQL_FUNC_EXISTS in 250 words.
void FillOdbc3AllFunctions(SQLUSMALLINT* output);
// SQL_API_ALL_FUNCTIONS: 100 words, SQL_TRUE for every supported id below 100 and every ODBC 2 one.
void FillAllFunctions(SQLUSMALLINT* output);
// One function: the ODBC 2 functions count only for an application that declared ODBC 2.
void IsFunctionSupported(SQLUSMALLINT function, SQLUSMALLINT* output, std::int32_t odbcVersion);
} // namespace Orvane::ODBC
