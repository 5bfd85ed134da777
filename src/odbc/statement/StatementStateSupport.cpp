/*
 * Gives the statement states common checks, lookups and errors as free functions that keep no
 * state of their own. Type codes are judged by the conversion tables and by the driver's type
 * utilities, which may be absent. Driver properties and transaction behaviour are read from the
 * driver and the parent connection, with a default where no value is found. The error helpers
 * leave by exception, so nothing after such a call runs.
 */
#include "odbc/statement/StatementStateSupport.h"

#include "dsi/IDriver.h"
#include "dsi/results/IResult.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/statement/Statement.h"
#include "support/attributes/AttributeData.h"
#include "support/attributes/AttributeInteger.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypeConversionInfo.h"
#include "support/typed_data/TypeFacts.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::ODBC::StatementStateSupport
{
using namespace Support;

void ThrowSequenceError()
{
    ORVANE_THROW(OdbcError(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr"));
}

void ThrowInvalidCursorState()
{
    ORVANE_THROW(OdbcError(DIAG_INVALID_CURSOR_STATE, "InvalidCursorState"));
}

void ThrowInternal(const char* key)
{
    ORVANE_THROW(ODBCInternalException(orvane_wstring(key)));
}

// A null result counts as no result set, so the caller need not test for it first.
bool IsResultSet(DSI::IResult* result)
{
    return result != nullptr && result->GetResultKind() == DSI::kResultRows;
}

// The range test keeps codes outside -11 to 113 away from the table lookup. Such a code, say 200,
// and one inside the range that the table maps to no type both fall through to the utilities;
// without utilities the answer is false.
bool IsKnownSqlType(SQLSMALLINT code)
{
    if (code >= -11 && code <= 113 && TypeConversionInfo::GetTDWTypeForSqlType(code) != TDW_SQL_NOTYPE)
    {
        return true;
    }
    const SqlTypeUtilities* utilities = TypedDataGlobals::FindSqlTypeUtilities();
    return utilities != nullptr && utilities->IsCustomType(code);
}

bool IsKnownCType(SQLSMALLINT code)
{
    // Codes from 0x4000 (16384) up are decided by the utilities alone and lower ones by the code
    // map alone; neither side falls back on the other.
    if (code >= 0x4000)
    {
        const CTypeUtilities* utilities = TypedDataGlobals::FindCTypeUtilities();
        return utilities != nullptr && utilities->IsCustomType(code);
    }
    // The code map itself (TypeConversionInfo::GetTDWTypeForCType), read inline.
    const TDWType index = TypeFacts::IndexOfCCode(code);
    return index != TDW_SQL_NOTYPE && index != TDW_C_NOTYPE;
}

std::uint32_t DriverProperty32(DSI::DSIDriverPropertyKey id)
{
    // Read before the try block, so that the default is at hand both for a null value and for an
    // ErrorException from the lookup or the number conversion.
    const auto fallback = static_cast<std::uint32_t>(DSI::DriverPropertyDefault(id));
    try
    {
        const AttributeData* value = Driver::Current().GetDSIDriver().GetProperty(id);
        return value != nullptr ? static_cast<std::uint32_t>(Support::GetIntegerValue(*value)) : fallback;
    }
    catch (const ErrorException&)
    {
        return fallback;
    }
}

void ReadDescribedSize(Descriptor& descriptor, IDiagnosticListener* listener, SQLSMALLINT record, SQLSMALLINT type,
                       SQLULEN* size)
{
    if (size == nullptr)
    {
        return;
    }
    const bool approximate = type == SQL_FLOAT || type == SQL_REAL || type == SQL_DOUBLE;
    if (approximate && DriverProperty32(DSI::kDriverApproximateSizeIsPrecision) == 1)
    {
        // The precision field is a SQLSMALLINT, so it is read into a variable of that width and
        // then widened. Written straight into the SQLULEN, it would leave the remaining bytes as
        // the application had them.
        SQLSMALLINT precision = 0;
        descriptor.GetField(listener, record, SQL_DESC_PRECISION, &precision, 0, nullptr, false);
        *size = static_cast<SQLULEN>(precision);
        return;
    }
    descriptor.GetField(listener, record, SQL_DESC_LENGTH, size, 0, nullptr, false);
}

bool IsCursorShapingAttribute(SQLINTEGER attribute)
{
    switch (attribute)
    {
    case SQL_ATTR_CURSOR_TYPE:
    case SQL_ATTR_CONCURRENCY:
    case SQL_ATTR_SIMULATE_CURSOR:
    case SQL_ATTR_USE_BOOKMARKS:
    case SQL_ATTR_CURSOR_SCROLLABLE:
    case SQL_ATTR_CURSOR_SENSITIVITY:
        return true;
    default:
        return false;
    }
}

std::uint16_t CursorBehaviorAtTransactionEnd(Statement& statement, SQLSMALLINT completionType)
{
    if (completionType != SQL_COMMIT && completionType != SQL_ROLLBACK)
    {
        ORVANE_THROW(OdbcError(DIAG_GENERAL_ERROR, "InvalidTransType"));
    }
    const std::shared_ptr<const AttributeData> behavior = statement.GetParentConnection().GetInfo(
        completionType == SQL_COMMIT ? SQL_CURSOR_COMMIT_BEHAVIOR : SQL_CURSOR_ROLLBACK_BEHAVIOR);
    // Without an answer from the connection, cursors are taken to be closed.
    return behavior != nullptr ? behavior->GetUInt16Value() : SQL_CB_CLOSE;
}
} // namespace Orvane::ODBC::StatementStateSupport
