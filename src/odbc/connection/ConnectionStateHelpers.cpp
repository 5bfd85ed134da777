/*
 * Gives connection code small lookups and a single way to raise errors. The lookups turn a missing
 * value into 0 or an empty string, so callers need no null check, while a bad text length is
 * thrown through ThrowError.
 */
#include "odbc/connection/ConnectionStateHelpers.h"

#include "dsi/IConnection.h"
#include "dsi/IDriver.h"
#include "dsi/IEnvironment.h"
#include "odbc/connection/Connection.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/attributes/AttributeInteger.h"
#include "support/text/IODBCStringConverter.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC::ConnectionStateHelpers
{
using namespace Support;

// Climbs from the DSI connection through its environment to the driver. A missing property and a
// thrown ErrorException both end as 0, so a caller cannot tell them from a property whose value is
// 0.
std::uint32_t DriverProperty(Connection& connection, std::int32_t id)
{
    try
    {
        const AttributeData* value =
            connection.GetDSIConnection().GetParentEnvironment()->GetParentDriver()->GetProperty(id);
        return value != nullptr ? static_cast<std::uint32_t>(Support::GetIntegerValue(*value)) : 0;
    }
    catch (const ErrorException&)
    {
        return 0;
    }
}

std::uint16_t InfoUInt16(Connection& connection, SQLUSMALLINT infoType)
{
    const std::shared_ptr<const AttributeData> value = connection.GetInfo(infoType);
    return value != nullptr ? value->GetUInt16Value() : 0;
}

orvane_wstring InfoText(Connection& connection, SQLUSMALLINT infoType)
{
    const std::shared_ptr<const AttributeData> value = connection.GetInfo(infoType);
    return value != nullptr ? value->GetWStringValue() : orvane_wstring(u"");
}

orvane_wstring ReadWideArgument(const SQLWCHAR* text, SQLINTEGER length)
{
    // SQL_NTS is itself negative and has to be let through; a length of -5 with text is refused.
    // Null text skips the check whatever its length.
    if (text != nullptr && length < 0 && length != SQL_NTS)
    {
        ThrowError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen");
    }
    orvane_wstring out;
    Platform::Get().GetODBCStringConverter().ConvertSQLWCHARStringToWString(text, length, false, out);
    return out;
}

void ThrowError(DiagState state, const char* key)
{
    ORVANE_THROW(OdbcError(state, key));
}

void ThrowInternal(const char* key)
{
    ORVANE_THROW(ODBCInternalException(orvane_wstring(key)));
}
} // namespace Orvane::ODBC::ConnectionStateHelpers
