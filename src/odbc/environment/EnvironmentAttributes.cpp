/*
 * Sets and reads environment attributes by id, and refuses nearly all of them until the ODBC
 * version is set. A set looks the id up in a fixed table, builds a typed value from the
 * application's buffer and stores it in one of two places: the DSI environment when
 * EnvironmentPropertyKeyMap has a key for the id, m_attributes otherwise. A read picks the place
 * by the same key lookup, so the two always agree. Setting the version also informs the
 * diagnostics and lifts the refusal.
 */
#include "odbc/environment/EnvironmentAttributes.h"

#include "driver_support/DSLog.h"
#include "dsi/IEnvironment.h"
#include "odbc/LockOrder.h"
#include "odbc/OdbcConstants.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/info/PropertyKeyMaps.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <optional>

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
struct EnvironmentAttribute
{
    std::int32_t attribute;
    std::optional<AttributeType> declaredType; // none: read-only
    // Null when there is no name to log; GetAttributeName then answers "Unknown Attribute".
    const char* name;
};

// Consulted for setting and for log names, not for reading, which goes straight to the stored
// values. An entry without a type, such as SQL_MAX_DRIVER_CONNECTIONS, has a name in the log but
// is refused by SetAttribute.
constexpr EnvironmentAttribute kAttributes[] = {
    {SQL_ATTR_ODBC_VERSION, kAttrInt32, "SQL_ATTR_ODBC_VERSION"},
    {SQL_ATTR_CONNECTION_POOLING, kAttrUint32, "SQL_ATTR_CONNECTION_POOLING"},
    {SQL_ATTR_CP_MATCH, kAttrUint32, "SQL_ATTR_CP_MATCH"},
    {kSqlAttrApplicationKey, kAttrWstring, "SQL_ATTR_APPLICATION_KEY"},
    {kSqlAttrPrivateDriverLocation, kAttrWstring, "SQL_ATTR_PRIVATE_DRIVER_LOCATION"},
    {SQL_ATTR_OUTPUT_NTS, kAttrInt32, "SQL_ATTR_OUTPUT_NTS"},
    {SQL_MAX_DRIVER_CONNECTIONS, std::nullopt, "SQL_MAX_DRIVER_CONNECTIONS"},
    {kSqlAttrDriverUnicodeType, std::nullopt, nullptr},
};

// Null for an id that is not in the table; otherwise a pointer into static storage, valid for
// good.
const EnvironmentAttribute* Find(std::int32_t attribute)
{
    const auto found = std::find_if(std::begin(kAttributes), std::end(kAttributes),
                                    [attribute](const EnvironmentAttribute& a) { return a.attribute == attribute; });
    return found != std::end(kAttributes) ? &*found : nullptr;
}

// What the driver manager's Unicode-type question answers: 1 UTF-16, 2 UTF-8, 3 UTF-32.
std::uint32_t DriverManagerUnicodeType()
{
    switch (orvane_wstring::GetDriverManagerEncoding())
    {
    case kEncUtf8:
        return 2;
    case kEncUtf16Le:
    case kEncUtf16Be:
        return 1;
    case kEncUtf32Le:
    case kEncUtf32Be:
        return 3;
    default:
        // Differs from the three real answers, so an unlisted encoding is not taken for one of
        // them.
        return 0;
    }
}
} // namespace

EnvironmentAttributes::EnvironmentAttributes(Environment& environment)
    : Attributes(&environment.GetDiagManager(), LockOrder::kEnvironmentAttributes), m_environment(environment)
{
    // Stored directly because SetAttribute would throw here: no version is set yet, and the
    // Unicode type is read-only.
    m_attributes[SQL_ATTR_CONNECTION_POOLING] = MakeNewUInt32AttributeData(0);
    m_attributes[SQL_ATTR_CP_MATCH] = MakeNewUInt32AttributeData(0);
    m_attributes[kSqlAttrDriverUnicodeType] = MakeNewUInt32AttributeData(DriverManagerUnicodeType());
}

const char* EnvironmentAttributes::GetAttributeName(std::int32_t attribute)
{
    const EnvironmentAttribute* entry = Find(attribute);
    return entry != nullptr && entry->name != nullptr ? entry->name : "Unknown Attribute";
}

// Both callers hold m_lock, which guards m_versionSet. The flag goes from false to true once and
// is never reset, so after the first successful version set this check passes for every attribute.
void EnvironmentAttributes::CheckFunctionSequenceError(std::int32_t attribute) const
{
    // The driver manager may ask for its Unicode type before it passes the application's version.
    if (attribute != SQL_ATTR_ODBC_VERSION && attribute != kSqlAttrDriverUnicodeType && !m_versionSet)
    {
        ORVANE_THROW(OdbcError(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr"));
    }
}

void EnvironmentAttributes::OnAttributeSet(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length)
{
    // A set that arrives this way gets the full treatment, sequence check and listeners included.
    SetAttribute(attribute, value, length);
}

void EnvironmentAttributes::SetAttribute(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length)
{
    ORVANE_TRACE_ENTRY();
    CriticalSectionLock lock(m_lock);
    CheckFunctionSequenceError(attribute);
    const EnvironmentAttribute* entry = Find(attribute);
    if (entry == nullptr || !entry->declaredType)
    {
        // Unknown or read-only: not an attribute the application can set.
        ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_OPT_IDENT, "InvalidAttrIdent",
                               {NumberConverter::ConvertInt32ToWString(attribute)}));
    }
    std::unique_ptr<AttributeData> data = MakeNewAttrData(value, *entry->declaredType, length);
    // Read now because data is moved away below, before the version is logged and passed to the
    // diagnostics. The 0 for other attributes is not used.
    const std::int32_t version = attribute == SQL_ATTR_ODBC_VERSION ? data->GetInt32Value() : 0;
    if (const auto key = EnvironmentPropertyKeyMap::FindAttribute(attribute))
    {
        m_environment.GetDSIEnvironment().SetProperty(*key, std::move(data));
    }
    else
    {
        ReplaceAttrData(m_attributes, attribute, std::move(data));
    }
    // Comes after the value is stored: if SetProperty throws on the first attempt, m_versionSet
    // stays false and the other attributes remain refused.
    if (attribute == SQL_ATTR_ODBC_VERSION)
    {
        DriverSupport::LogInfoLine(m_environment.GetLog(), DS_LOG_SITE("Orvane::ODBC", "EnvironmentAttributes", "SetAttribute"),
                                   "Setting ODBC version to: %u", static_cast<unsigned>(version));
        m_environment.GetDiagManager().SetODBCVersion(version);
        m_versionSet = true;
    }
    // Last, so listeners hear only of a value that was accepted and stored. They run while m_lock
    // is held.
    NotifyListeners(attribute, value, length);
}

std::shared_ptr<const AttributeData> EnvironmentAttributes::GetAttributeData(std::int32_t attribute)
{
    CriticalSectionLock lock(m_lock);
    CheckFunctionSequenceError(attribute);
    if (const auto key = EnvironmentPropertyKeyMap::FindAttribute(attribute))
    {
        return m_environment.GetDSIEnvironment().GetProperty(*key);
    }
    const auto found = m_attributes.find(attribute);
    // An entry that holds a null pointer counts as no value, just like an absent one.
    if (found == m_attributes.end() || found->second == nullptr)
    {
        ORVANE_THROW(NoDataException(orvane_wstring("AttrValNotFound")));
    }
    // A clone, so a later SetAttribute that replaces the stored value does not touch what the
    // caller holds.
    return found->second->Clone();
}

void EnvironmentAttributes::GetAttributeValue(std::int32_t attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                              SQLINTEGER* stringLength)
{
    CriticalSectionLock lock(m_lock);
    // GetAttributeData takes m_lock again on the same thread, so the lock has to be re-entrant.
    // Holding it here keeps the read and the copy to the application's buffer in one step.
    const std::shared_ptr<const AttributeData> data = GetAttributeData(attribute);
    ExtractAttrData(m_diagnostics, *data, bufferLength, value, stringLength);
}

std::int32_t EnvironmentAttributes::GetODBCVersion()
{
    CriticalSectionLock lock(m_lock);
    // Leaves out the sequence check, so the version can be asked for before the application has
    // set one. The key is dereferenced untested: SQL_ATTR_ODBC_VERSION must stay mapped in
    // EnvironmentPropertyKeyMap.
    const std::shared_ptr<const AttributeData> version =
        m_environment.GetDSIEnvironment().GetProperty(*EnvironmentPropertyKeyMap::FindAttribute(SQL_ATTR_ODBC_VERSION));
    return version->GetInt32Value();
}
} // namespace Orvane::ODBC
