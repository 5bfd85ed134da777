// What the statement states share: the errors they name most, the kind of a result, DSI driver
// properties as numbers and the cursor-shaping statement attributes.
#pragma once

#include "dsi/DSIDriverProperties.h"
#include "support/OdbcTypes.h"

#include <cstdint>

namespace Orvane::DSI
{
class IResult;
}

namespace Orvane::ODBC
{
class Descriptor;
class IDiagnosticListener;
class Statement;
}

namespace Orvane::ODBC::StatementStateSupport
{
// HY010 "FuncSeqErr".
[[noreturn]] void ThrowSequenceError();
// 24000 "InvalidCursorState".
[[noreturn]] void ThrowInvalidCursorState();
// HY000 with the key.
[[noreturn]] void ThrowInternal(const char* key);
bool IsResultSet(DSI::IResult* result);
// An SQL type code the type tables know (a driver-defined code only when the utilities accept it).
bool IsKnownSqlType(SQLSMALLINT code);
// A C type code the type tables know (a driver-defined code only when the utilities accept it).
bool IsKnownCType(SQLSMALLINT code);
// The DSI driver's property as an unsigned number, or its table default when the driver answers none
// or not a number.
std::uint32_t DriverProperty32(DSI::DSIDriverPropertyKey id);
// The size SQLDescribeColW and SQLDescribeParam give for a record of the type: an approximate
// number's precision where kDriverApproximateSizeIsPrecision asks for it, else the record's whole
// SQLULEN length. A null size is left alone.
void ReadDescribedSize(Descriptor& descriptor, IDiagnosticListener* listener, SQLSMALLINT record, SQLSMALLINT type,
                       SQLULEN* size);
// SQL_ATTR_CURSOR_TYPE, CONCURRENCY, SIMULATE_CURSOR, USE_BOOKMARKS, CURSOR_SCROLLABLE and
// CURSOR_SENSITIVITY: fixed while a statement is prepared or has executed.
bool IsCursorShapingAttribute(SQLINTEGER attribute);
// What the data source does to cursors and prepared statements at a commit (0) or a rollback
// (1): SQL_CB_DELETE, SQL_CB_CLOSE or SQL_CB_PRESERVE. Another completion type is HY000
// "InvalidTransType".
std::uint16_t CursorBehaviorAtTransactionEnd(Statement& statement, SQLSMALLINT completionType);
} // namespace Orvane::ODBC::StatementStateSupport
