// The ODBC types of unixODBC's headers, and the widths and layouts the driver relies on.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>

namespace Orvane::Support
{
// SQLWCHAR is one UTF-16 code unit; wide ODBC text is handled as char16_t.
static_assert(sizeof(SQLWCHAR) == 2, "SQLWCHAR must be a UTF-16 code unit");
static_assert(sizeof(SQLINTEGER) == 4);
static_assert(sizeof(SQLUINTEGER) == 4);
static_assert(sizeof(SQLSMALLINT) == 2);
static_assert(sizeof(SQLLEN) == 8, "lengths and indicators are 64-bit");
static_assert(sizeof(SQLULEN) == 8);
static_assert(sizeof(SQLSETPOSIROW) == 8);
static_assert(sizeof(SQLPOINTER) == 8);
static_assert(sizeof(SQLHANDLE) == 8);
static_assert(sizeof(SQLHENV) == 8 && sizeof(SQLHDBC) == 8 && sizeof(SQLHSTMT) == 8 && sizeof(SQLHDESC) == 8);

static_assert(sizeof(SQL_NUMERIC_STRUCT) == 19);
static_assert(sizeof(SQL_INTERVAL_STRUCT) == 28);
static_assert(sizeof(SQLGUID) == 16);
static_assert(sizeof(TIMESTAMP_STRUCT) == 16);
static_assert(sizeof(DATE_STRUCT) == 6);
static_assert(sizeof(TIME_STRUCT) == 6);
} // namespace Orvane::Support
