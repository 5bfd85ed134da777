/*
 * Answers reads and writes of a connection's attributes by finding out which store holds each one:
 * this container's own map, the DSI connection's properties, or its driver-custom properties. A
 * set goes through its checks, turns the raw argument into typed data, stores it and then tells
 * the listeners. Reads go through the stores in the same order as sets, so a value is looked up
 * where a set left it. Public calls take the container's lock and call each other while holding
 * it, so that lock has to be re-entrant.
 */
#include "odbc/connection/ConnectionAttributes.h"

#include "driver_support/DSLog.h"
#include "dsi/IConnection.h"
#include "odbc/LockOrder.h"
#include "odbc/attributes/ConnectionAttributesInfo.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/connection/Connection.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/info/PropertyKeyMaps.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
[[noreturn]] void ThrowInvalidAttribute(const orvane_wstring& parameter)
{
    ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_OPT_IDENT, "InvalidAttrIdent", {parameter}));
}

[[noreturn]] void ThrowInvalidAttribute(std::int32_t attribute)
{
    ThrowInvalidAttribute(NumberConverter::ConvertInt32ToWString(attribute));
}

// The shared pointer keeps the value alive while it is read, even if the connection replaces it
// meanwhile. A missing value counts as 0, which equals SQL_AM_NONE and differs from
// SQL_ASYNC_DBC_CAPABLE, so both checks in SetAttribute then refuse.
std::uint32_t InfoAsUInt32(Connection& connection, SQLUSMALLINT infoType)
{
    const std::shared_ptr<const AttributeData> value = connection.GetInfo(infoType);
    return value != nullptr ? value->GetUInt32Value() : 0;
}

// ODBC passes integer attribute values in the pointer argument itself, so the bits are the value
// and nothing is dereferenced.
std::uintptr_t Bits(SQLPOINTER value)
{
    return reinterpret_cast<std::uintptr_t>(value);
}
} // namespace

ConnectionAttributes::ConnectionAttributes(Connection& connection)
    : Attributes(&connection.GetDiagManager(), LockOrder::kConnectionAttributes), m_connection(connection)
{
    InitializeLocalAttributes();
}

void ConnectionAttributes::InitializeLocalAttributes()
{
    CriticalSectionLock lock(m_lock);
    m_attributes[SQL_ATTR_ASYNC_ENABLE] = MakeNewUIntNativeAttributeData(0);
    m_attributes[SQL_ATTR_METADATA_ID] = MakeNewUInt32AttributeData(0);
    m_attributes[SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE] = MakeNewUInt32AttributeData(0);
}

// A set reported by another container takes the full SetAttribute path, with its checks and the
// notification of this container's own listeners.
void ConnectionAttributes::OnAttributeSet(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length)
{
    SetAttribute(attribute, value, length);
}

void ConnectionAttributes::GetAttributeValue(std::int32_t attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                             SQLINTEGER* stringLength)
{
    // Held over both the lookup and the extraction, because GetAttribute returns a bare pointer
    // that a set on another thread could otherwise invalidate in between.
    CriticalSectionLock lock(m_lock);
    ExtractAttrData(m_diagnostics, *GetAttribute(attribute), bufferLength, value, stringLength);
}

const AttributeData* ConnectionAttributes::GetAttribute(std::int32_t attribute)
{
    if (attribute == SQL_ATTR_RESET_CONNECTION)
    {
        ThrowInvalidAttribute(orvane_wstring("SQL_ATTR_RESET_CONNECTION"));
    }
    CriticalSectionLock lock(m_lock);
    // Statement attributes set on the connection share this map, so the id is tested before the
    // lookup.
    if (ConnectionAttributesInfo::IsConnectionAttribute(attribute))
    {
        const auto found = m_attributes.find(attribute);
        if (found != m_attributes.end() && found->second != nullptr)
        {
            return found->second.get();
        }
    }
    return GetAttributeData(attribute);
}

// Takes no lock itself and relies on the one GetAttribute holds.
const AttributeData* ConnectionAttributes::GetAttributeData(std::int32_t attribute)
{
    if (attribute == SQL_ATTR_ANSI_APP)
    {
        ThrowInvalidAttribute(attribute);
    }
    if (ConnectionAttributesInfo::IsLocallyKept(attribute))
    {
        const auto found = m_attributes.find(attribute);
        if (found == m_attributes.end() || found->second == nullptr)
        {
            // The id is valid but nothing has been set for it, which is reported differently from
            // an unknown identifier.
            ORVANE_THROW(NoDataException(orvane_wstring("AttrValNotFound")));
        }
        return found->second.get();
    }
    DSI::IConnection& dsi = m_connection.GetDSIConnection();
    if (const auto key = ConnectionPropertyKeyMap::FindAttribute(attribute))
    {
        return dsi.GetProperty(*key);
    }
    if (dsi.IsCustomProperty(attribute))
    {
        return dsi.GetCustomProperty(attribute);
    }
    ThrowInvalidAttribute(attribute);
}

// All checks come before the store, so a refused value leaves the kept one in place. The lock is
// held to the end, including the calls into the DSI connection and the listeners.
void ConnectionAttributes::SetAttribute(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length)
{
    CriticalSectionLock lock(m_lock);
    // Only switching on needs the capability; switching off passes without asking for it.
    if (attribute == SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE && Bits(value) == SQL_ASYNC_DBC_ENABLE_ON &&
        InfoAsUInt32(m_connection, SQL_ASYNC_DBC_FUNCTIONS) != SQL_ASYNC_DBC_CAPABLE)
    {
        ORVANE_THROW(OdbcError(DIAG_OPTL_FEAT_NOT_IMPLD, "SetAsyncEnabNotSupported"));
    }
    // Any mode other than SQL_AM_NONE will do here, whether asynchrony works per connection or per
    // statement.
    if (attribute == SQL_ATTR_ASYNC_ENABLE && Bits(value) == SQL_ASYNC_ENABLE_ON &&
        InfoAsUInt32(m_connection, SQL_ASYNC_MODE) == SQL_AM_NONE)
    {
        ORVANE_THROW(OdbcError(DIAG_OPTL_FEAT_NOT_IMPLD, "SetAsyncEnabNotSupported"));
    }
    // These two ids exist both as connection and as statement attributes. The statement table's
    // read-only answer must not block setting them on the connection.
    const bool statementId = attribute != SQL_ATTR_ASYNC_ENABLE && attribute != SQL_ATTR_METADATA_ID;
    if (ConnectionAttributesInfo::IsReadOnly(attribute) ||
        (statementId && StatementAttributesInfo::IsReadOnly(attribute)))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_OPT_IDENT, "CannotSetReadOnlyAttr"));
    }
    DSI::IConnection& dsi = m_connection.GetDSIConnection();
    AttributeType type = kAttrUint32;
    bool isStatementAttribute = false;
    // The first table that knows the id decides: one listed as both connection and statement
    // attribute is handled as a connection attribute. Each branch sets the type or throws, so the
    // initial kAttrUint32 is never used as a fallback.
    if (ConnectionAttributesInfo::IsConnectionAttribute(attribute))
    {
        type = ConnectionAttributesInfo::GetAttributeType(attribute);
    }
    else if (StatementAttributesInfo::IsStatementAttribute(attribute))
    {
        type = StatementAttributesInfo::GetAttributeType(attribute);
        isStatementAttribute = true;
    }
    else if (dsi.IsCustomProperty(attribute))
    {
        type = dsi.GetCustomPropertyType(attribute);
    }
    else
    {
        DriverSupport::LogInfoLine(m_connection.GetLog(),
                                   DS_LOG_SITE("Orvane::ODBC", "ConnectionAttributes", "SetAttribute"),
                                   "Invalid attribute: %d", attribute);
        ThrowInvalidAttribute(attribute);
    }
    std::unique_ptr<AttributeData> data = MakeNewAttrData(value, type, length);

    if (isStatementAttribute)
    {
        // Pointer values are compared by address and the rest as native integers, so one check
        // serves both kinds.
        const std::uintptr_t bits = type == kAttrPointer ? Bits(data->GetPointerValue()) : data->GetUIntNativeValue();
        if (!StatementAttributesInfo::IsSupportedValue(attribute, bits))
        {
            if (attribute == SQL_ATTR_CURSOR_TYPE)
            {
                // An unsupported cursor type is a warning instead of an error. The return skips
                // both the store and the notification, so the earlier value stands.
                m_connection.GetDiagManager().PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR,
                                                          orvane_wstring("OptAttrValChangedWarn"), -1, -1);
                return;
            }
            ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
        }
        // Kept for GetODBCAttribute to copy out later; statements already listening get the value
        // from the notification at the end.
        ReplaceAttrData(m_attributes, attribute, std::move(data));
    }
    else if (attribute == SQL_ATTR_RESET_CONNECTION)
    {
        if (data->GetUInt32Value() != SQL_RESET_CONNECTION_YES)
        {
            ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
        }
        if (m_connection.HasStatements())
        {
            ORVANE_THROW(ODBCInternalException(
                orvane_wstring("GenErr1"),
                {orvane_wstring("SQL_ATTR_RESET_CONNECTION set when the connection has active statements.")}));
        }
        // The DSI connection goes first: if its reset throws, the local attributes keep their
        // values. The reset value itself is not stored.
        dsi.Reset();
        InitializeLocalAttributes();
    }
    else if (ConnectionAttributesInfo::IsLocallyKept(attribute))
    {
        ReplaceAttrData(m_attributes, attribute, std::move(data));
    }
    else if (const auto key = ConnectionPropertyKeyMap::FindAttribute(attribute))
    {
        dsi.SetProperty(*key, std::move(data));
    }
    else
    {
        dsi.SetCustomProperty(attribute, std::move(data));
    }
    // Reached only after a successful store. Listeners get the raw argument, not the typed data,
    // which has been moved away by now.
    NotifyListeners(attribute, value, length);
}

std::unique_ptr<AttributeData> ConnectionAttributes::GetODBCAttribute(std::int32_t attribute)
{
    CriticalSectionLock lock(m_lock);
    // The statement table is asked first, the reverse of SetAttribute, because the caller wants a
    // statement's starting value. Null means there is none to take over; only an id unknown to
    // both tables throws.
    if (StatementAttributesInfo::IsStatementAttribute(attribute))
    {
        if (!StatementAttributesInfo::IsLocal(attribute) && !StatementAttributesInfo::IsDsiKept(attribute))
        {
            return nullptr;
        }
    }
    else if (!ConnectionAttributesInfo::IsConnectionAttribute(attribute))
    {
        ThrowInvalidAttribute(attribute);
    }
    else if (!ConnectionAttributesInfo::IsLocallyKept(attribute))
    {
        return nullptr;
    }
    // A copy taken under the lock: a set on another thread may replace the value at once.
    const auto found = m_attributes.find(attribute);
    return found != m_attributes.end() && found->second != nullptr ? found->second->Clone() : nullptr;
}

bool ConnectionAttributes::IsAttributeSupported(std::int32_t attribute)
{
    CriticalSectionLock lock(m_lock);
    if (!ConnectionAttributesInfo::IsConnectionAttribute(attribute))
    {
        return false;
    }
    // A kept attribute counts once the map has an entry for it; without one, the custom properties
    // decide.
    if (ConnectionAttributesInfo::IsLocallyKept(attribute) && m_attributes.count(attribute) != 0)
    {
        return true;
    }
    return m_connection.GetDSIConnection().IsCustomProperty(attribute);
}

AttributeType ConnectionAttributes::GetCustomAttributeType(std::int32_t attribute)
{
    DSI::IConnection& dsi = m_connection.GetDSIConnection();
    {
        // The lock covers just the check; an unknown id throws before the type is asked for.
        CriticalSectionLock lock(m_lock);
        if (!dsi.IsCustomProperty(attribute))
        {
            ThrowInvalidAttribute(attribute);
        }
    }
    return dsi.GetCustomPropertyType(attribute);
}
} // namespace Orvane::ODBC
