/*
 * Keeps and routes the attributes of one statement. A value lives in one of three places: the
 * local m_attributes map, the DSI statement as a standard or custom property, or a header field of
 * one of the four descriptors. Construction seeds the first two from the connection's attributes
 * and then listens to the connection, so later changes there come in through OnAttributeSet. Reads
 * and writes take m_lock, classify the id and go to its place. When the DSI statement takes a
 * similar value instead of the requested one, the former value is saved until
 * RevertToSavedSettings puts it back.
 */
#include "odbc/statement/StatementAttributes.h"

#include "dsi/DSIConnProperties.h"
#include "dsi/IConnection.h"
#include "dsi/IStatement.h"
#include "odbc/LockOrder.h"
#include "odbc/connection/ConnectionAttributes.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/Driver.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/statement/Statement.h"
#include "support/logging/ILogger.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
// The filter OnAttributeSet uses: true for values kept in m_attributes or in a standard DSI
// property, false for custom properties.
bool IsHeldHere(std::int32_t attribute)
{
    return StatementAttributesInfo::IsLocal(attribute) || StatementAttributesInfo::IsDsiKept(attribute);
}

// For an id the application supplied and nothing recognises. Being noreturn, it lets
// GetAttributeData end without a return value.
[[noreturn]] void ThrowInvalidAttribute(std::int32_t attribute)
{
    ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_OPT_IDENT, "InvalidAttrIdent",
                           {NumberConverter::ConvertInt32ToWString(attribute)}));
}

// For an id that the routing in this class should not have sent here, hence an internal error and
// not the application's.
[[noreturn]] void ThrowInternalInvalidAttribute(std::int32_t attribute)
{
    ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidAttrIdent"),
                                       {NumberConverter::ConvertInt32ToWString(attribute)}));
}

// Posts a warning and throws nothing, so the caller decides whether to go on with another value or
// keep the old one.
void PostValueChanged(IDiagnosticListener* diagnostics)
{
    diagnostics->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, orvane_wstring("OptAttrValChangedWarn"), -1, -1);
}

// The descriptor and header field behind a header-kept attribute.
struct HeaderPlace
{
    // The ARD and APD here mean the statement's current ones, which may be explicit descriptors;
    // the IRD and IPD are the statement's own.
    enum Which
    {
        kArd,
        kApd,
        kIrd,
        kIpd
    } which;
    SQLSMALLINT field;
};

// The field alone does not identify an attribute: SQL_DESC_ARRAY_STATUS_PTR serves four of them,
// one per descriptor. SQL_ATTR_ROW_STATUS_PTR is that field in the IRD, SQL_ATTR_ROW_OPERATION_PTR
// the same field in the ARD. An id that IsDescriptorHeader accepts needs a case here, or getting
// and setting it ends in the internal exception.
HeaderPlace PlaceOf(std::int32_t attribute)
{
    switch (attribute)
    {
    case SQL_ATTR_ROW_BIND_TYPE:
        return {HeaderPlace::kArd, SQL_DESC_BIND_TYPE};
    case SQL_ATTR_PARAM_BIND_OFFSET_PTR:
        return {HeaderPlace::kApd, SQL_DESC_BIND_OFFSET_PTR};
    case SQL_ATTR_PARAM_BIND_TYPE:
        return {HeaderPlace::kApd, SQL_DESC_BIND_TYPE};
    case SQL_ATTR_PARAM_OPERATION_PTR:
        return {HeaderPlace::kApd, SQL_DESC_ARRAY_STATUS_PTR};
    case SQL_ATTR_PARAM_STATUS_PTR:
        return {HeaderPlace::kIpd, SQL_DESC_ARRAY_STATUS_PTR};
    case SQL_ATTR_PARAMS_PROCESSED_PTR:
        return {HeaderPlace::kIpd, SQL_DESC_ROWS_PROCESSED_PTR};
    case SQL_ATTR_PARAMSET_SIZE:
        return {HeaderPlace::kApd, SQL_DESC_ARRAY_SIZE};
    case SQL_ATTR_ROW_BIND_OFFSET_PTR:
        return {HeaderPlace::kArd, SQL_DESC_BIND_OFFSET_PTR};
    case SQL_ATTR_ROW_OPERATION_PTR:
        return {HeaderPlace::kArd, SQL_DESC_ARRAY_STATUS_PTR};
    case SQL_ATTR_ROW_STATUS_PTR:
        return {HeaderPlace::kIrd, SQL_DESC_ARRAY_STATUS_PTR};
    case SQL_ATTR_ROWS_FETCHED_PTR:
        return {HeaderPlace::kIrd, SQL_DESC_ROWS_PROCESSED_PTR};
    case SQL_ATTR_ROW_ARRAY_SIZE:
        return {HeaderPlace::kArd, SQL_DESC_ARRAY_SIZE};
    default:
        ThrowInternalInvalidAttribute(attribute);
    }
}

// Resolved anew at each call, so a header attribute follows a change of descriptor. With an
// explicit ARD current, setting SQL_ATTR_ROW_ARRAY_SIZE writes to that ARD, and other statements
// using it see the new size.
Descriptor& DescriptorOf(Statement& statement, HeaderPlace::Which which)
{
    switch (which)
    {
    case HeaderPlace::kArd:
        return statement.GetCurrentARD();
    case HeaderPlace::kApd:
        return statement.GetCurrentAPD();
    case HeaderPlace::kIrd:
        return statement.GetIRD();
    case HeaderPlace::kIpd:
        break;
    }
    return statement.GetIPD();
}

// The DSI connection's auto-IPD property, or null when it has none.
const AttributeData* AutoIpdProperty(Statement& statement)
{
    try
    {
        return statement.GetParentConnection().GetDSIConnection().GetProperty(DSI::kConnAutoIpd);
    }
    catch (const ErrorException&)
    {
        // Any ErrorException counts as a missing property. Construction then falls back to the
        // default, while SetAttribute reports an internal error.
        return nullptr;
    }
}
} // namespace

// The statement must already have its diagnostics and DSI statement, since both are used here; its
// descriptors are not touched yet. Registration comes last, so a callback from the connection
// finds the values filled in.
StatementAttributes::StatementAttributes(Statement& statement, ConnectionAttributes& connectionAttributes)
    : Attributes(&statement.GetDiagManager(), LockOrder::kStatementAttributes), m_statement(statement),
      m_connectionAttributes(connectionAttributes)
{
    InitializeLocalAttributes();
    InitializeDSIStatementProperties();
    m_connectionAttributes.RegisterListener(this);
}

// Unregisters before the members go, so the connection does not call back into a destroyed object.
StatementAttributes::~StatementAttributes()
{
    m_connectionAttributes.UnregisterListener(this);
}

// Gives every local attribute a value: the connection's where it has a usable one, otherwise the
// ODBC default. GetAttributeData relies on this, as it throws when a local attribute has no entry.
void StatementAttributes::InitializeLocalAttributes()
{
    for (const std::int32_t attribute : StatementAttributesInfo::GetAttributeIds())
    {
        if (!StatementAttributesInfo::IsLocal(attribute))
        {
            continue;
        }
        // This default comes from the data source and not from the connection's attributes. Only a
        // property value of exactly 1 turns it on; 0 or 2 gives 0.
        if (attribute == SQL_ATTR_ENABLE_AUTO_IPD)
        {
            const AttributeData* autoIpd = AutoIpdProperty(m_statement);
            m_attributes[attribute] = autoIpd != nullptr
                                          ? MakeNewUIntNativeAttributeData(autoIpd->GetUInt32Value() == 1 ? 1 : 0)
                                          : StatementAttributesInfo::GetNewODBCSpecDefaultValue(attribute);
            continue;
        }
        // The type is tested before the value is read as a native integer, so the order of these
        // conditions matters.
        const std::unique_ptr<AttributeData> fromConnection = m_connectionAttributes.GetODBCAttribute(attribute);
        if (fromConnection != nullptr && fromConnection->GetType() == kAttrUintNative &&
            StatementAttributesInfo::IsSupportedValue(attribute, fromConnection->GetUIntNativeValue()))
        {
            m_attributes[attribute] = fromConnection->Clone();
        }
        else if (fromConnection != nullptr && attribute == SQL_ATTR_METADATA_ID)
        {
            m_attributes[attribute] = MakeNewUIntNativeAttributeData(fromConnection->GetUInt32Value());
        }
        else
        {
            m_attributes[attribute] = StatementAttributesInfo::GetNewODBCSpecDefaultValue(attribute);
        }
    }
}

// Passes on only what the DSI statement supports. An unsupported value from the connection is
// skipped without a warning, and the DSI statement keeps its own setting.
void StatementAttributes::InitializeDSIStatementProperties()
{
    DSI::IStatement& dsi = m_statement.GetDSIStatement();
    for (const std::int32_t attribute : StatementAttributesInfo::GetAttributeIds())
    {
        if (!StatementAttributesInfo::IsDsiKept(attribute))
        {
            continue;
        }
        // A statement attribute set on the connection before this statement existed.
        const std::unique_ptr<AttributeData> fromConnection = m_connectionAttributes.GetODBCAttribute(attribute);
        // Dereferenced unchecked: every id that IsDsiKept accepts must have a DSI property.
        const std::int32_t property = *StatementAttributesInfo::GetDsiProperty(attribute);
        if (fromConnection != nullptr && dsi.IsValueSupported(property, *fromConnection))
        {
            dsi.SetProperty(property, fromConnection->Clone());
        }
    }
}

// Called when an attribute is set on the connection. Read-only attributes are left out because
// SetAttribute would throw for them, and SQL_ATTR_ASYNC_ENABLE is not carried over to an existing
// statement. A value this statement refuses throws out to the caller.
void StatementAttributes::OnAttributeSet(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length)
{
    if (IsHeldHere(attribute) && attribute != SQL_ATTR_ASYNC_ENABLE && !StatementAttributesInfo::IsReadOnly(attribute))
    {
        SetAttribute(attribute, value, length);
    }
}

// Takes no lock, so callers hold m_lock. The result is borrowed from the map or the DSI statement
// and is not the caller's to delete. Header and handle attributes are routed elsewhere before this
// call, as GetAttributeValue does.
const AttributeData* StatementAttributes::GetAttributeData(std::int32_t attribute)
{
    if (StatementAttributesInfo::IsLocal(attribute))
    {
        const auto found = m_attributes.find(attribute);
        if (found == m_attributes.end())
        {
            ORVANE_THROW(NoDataException(orvane_wstring("AttrValNotFound")));
        }
        return found->second.get();
    }
    DSI::IStatement& dsi = m_statement.GetDSIStatement();
    if (const auto property = StatementAttributesInfo::GetDsiProperty(attribute))
    {
        return dsi.GetProperty(*property);
    }
    // An id that ODBC defines as a statement attribute is never looked up as a custom property,
    // even if the DSI statement would claim it.
    if (!StatementAttributesInfo::IsStatementAttribute(attribute) && dsi.IsCustomProperty(attribute))
    {
        return dsi.GetCustomProperty(attribute);
    }
    ThrowInvalidAttribute(attribute);
}

// The lock covers the lookup only. The pointer outlives it, and a later SetAttribute may replace
// the data behind it.
const AttributeData* StatementAttributes::GetAttributeDataLocked(std::int32_t attribute)
{
    CriticalSectionLock lock(m_lock);
    return GetAttributeData(attribute);
}

// Looks only in the local map and returns null where GetAttributeData would throw, so a value kept
// by the DSI statement also gives null.
const AttributeData* StatementAttributes::GetKeptAttribute(std::int32_t attribute)
{
    CriticalSectionLock lock(m_lock);
    const auto found = m_attributes.find(attribute);
    return found != m_attributes.end() ? found->second.get() : nullptr;
}

AttributeType StatementAttributes::GetCustomAttributeType(std::int32_t attribute)
{
    CriticalSectionLock lock(m_lock);
    DSI::IStatement& dsi = m_statement.GetDSIStatement();
    if (!dsi.IsCustomProperty(attribute))
    {
        ThrowInvalidAttribute(attribute);
    }
    return dsi.GetCustomPropertyType(attribute);
}

// The buffer length matters only to the last path; header fields and handles have fixed widths and
// are written without it.
void StatementAttributes::GetAttributeValue(std::int32_t attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                            SQLINTEGER* stringLength)
{
    CriticalSectionLock lock(m_lock);
    if (StatementAttributesInfo::IsDescriptorHeader(attribute))
    {
        GetDescHeaderAttr(attribute, value, stringLength);
        return;
    }
    if (StatementAttributesInfo::IsDescriptorHandle(attribute))
    {
        GetDescHandleAttr(attribute, value, stringLength);
        return;
    }
    ExtractAttrData(m_diagnostics, *GetAttributeData(attribute), bufferLength, value, stringLength);
}

void StatementAttributes::GetDescHeaderAttr(std::int32_t attribute, SQLPOINTER value, SQLINTEGER* stringLength)
{
    const HeaderPlace place = PlaceOf(attribute);
    // Sizes and bind types are SQLULEN and pointers whole: the header writes each at its width.
    DescriptorOf(m_statement, place.which).GetHeaderField(place.field, value, stringLength);
}

// For a pointer field the argument itself is the value to store; for an integer field the header
// gets the address of a SQLULEN. Setting SQL_ATTR_PARAMSET_SIZE to 10 arrives as a pointer with
// the bits of 10, becomes whole = 10, and &whole is passed on.
void StatementAttributes::SetDescHeaderAttr(std::int32_t attribute, SQLPOINTER value)
{
    const HeaderPlace place = PlaceOf(attribute);
    Descriptor& descriptor = DescriptorOf(m_statement, place.which);
    if (DescriptorHelper::GetFieldType(place.field) == FieldKind::kPointer)
    {
        descriptor.SetHeaderField(place.field, value);
        return;
    }
    // The integer travels in the pointer's bits; the header takes it as SQLULEN.
    SQLULEN whole = static_cast<SQLULEN>(reinterpret_cast<std::uintptr_t>(value));
    descriptor.SetHeaderField(place.field, &whole);
}

// Reports the descriptor in use: after an explicit ARD was set, its handle is returned and not the
// implicit one's.
void StatementAttributes::GetDescHandleAttr(std::int32_t attribute, SQLPOINTER value, SQLINTEGER* stringLength)
{
    Descriptor* descriptor = nullptr;
    switch (attribute)
    {
    case SQL_ATTR_APP_ROW_DESC:
        descriptor = &m_statement.GetCurrentARD();
        break;
    case SQL_ATTR_APP_PARAM_DESC:
        descriptor = &m_statement.GetCurrentAPD();
        break;
    case SQL_ATTR_IMP_ROW_DESC:
        descriptor = &m_statement.GetIRD();
        break;
    case SQL_ATTR_IMP_PARAM_DESC:
        descriptor = &m_statement.GetIPD();
        break;
    default:
        ThrowInternalInvalidAttribute(attribute);
    }
    DescriptorHelper::WritePointer(ToSqlHandle(descriptor->GetHandle()), value, stringLength);
}

// A null handle returns the statement to its implicit descriptor. Otherwise the handle must name
// an explicit descriptor of the same connection, or this statement's own implicit descriptor of
// the same kind: its implicit APD is refused as an ARD, as is another statement's implicit ARD.
// All checks come before the switch, so a refusal leaves the current descriptor in place.
void StatementAttributes::SetDescHandleAttr(std::int32_t attribute, SQLPOINTER handle)
{
    if (attribute != SQL_ATTR_APP_ROW_DESC && attribute != SQL_ATTR_APP_PARAM_DESC)
    {
        ThrowInternalInvalidAttribute(attribute);
    }
    const bool rows = attribute == SQL_ATTR_APP_ROW_DESC;
    AppDescriptor& implicit = static_cast<AppDescriptor&>(m_statement.GetImplicitDescriptor(
        rows ? DescriptorKind::kApplicationRow : DescriptorKind::kApplicationParameter));
    AppDescriptor* next = &implicit;
    if (handle != nullptr)
    {
        // A value with high bits set names no handle; nor does one no application descriptor has.
        Descriptor* found = Driver::Current().GetAppDescriptor(handle);
        if (found == nullptr)
        {
            ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
        }
        if (found->IsUserAllocated())
        {
            if (found->GetOwnerConnection() != &m_statement.GetParentConnection())
            {
                ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_VAL, "ExplAppDescHandleNotFromSameConn"));
            }
        }
        else if (found != &implicit)
        {
            ORVANE_THROW(OdbcError(DIAG_INVALID_USE_OF_AUTO_DSCPTR, "ImplicitAppDescHandleNotOrig"));
        }
        next = static_cast<AppDescriptor*>(found);
    }
    rows ? m_statement.SetAppRowDescriptor(*next) : m_statement.SetAppParamDescriptor(*next);
}

// The order is refusals first, then descriptor attributes, then conversion and storage. Descriptor
// attributes return early, so listeners hear only of values stored in the map or the DSI
// statement.
void StatementAttributes::SetAttribute(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length)
{
    ORVANE_TRACE_ENTRY();
    CriticalSectionLock lock(m_lock);
    // Only switching on needs support from the data source; an unknown async mode counts as none.
    // Switching off passes.
    if (attribute == SQL_ATTR_ASYNC_ENABLE && reinterpret_cast<std::uintptr_t>(value) == SQL_ASYNC_ENABLE_ON)
    {
        const std::shared_ptr<const AttributeData> mode = m_statement.GetParentConnection().GetInfo(SQL_ASYNC_MODE);
        if (mode == nullptr || mode->GetUInt32Value() == SQL_AM_NONE)
        {
            ORVANE_THROW(OdbcError(DIAG_OPTL_FEAT_NOT_IMPLD, "SetAsyncEnabNotSupported"));
        }
    }
    // Tested ahead of the general handle branch, whose setter accepts only the two application
    // descriptors and would report an internal error.
    if (attribute == SQL_ATTR_IMP_ROW_DESC || attribute == SQL_ATTR_IMP_PARAM_DESC)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_USE_OF_AUTO_DSCPTR, "CannotSetImpDescHandle"));
    }
    if (StatementAttributesInfo::IsReadOnly(attribute))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_OPT_IDENT, "CannotSetReadOnlyAttr"));
    }
    // Integers travel in the pointer's bits, so a null pointer here is the size 0.
    if (attribute == SQL_ATTR_ROW_ARRAY_SIZE && value == nullptr)
    {
        // A rowset holds at least one row.
        ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
    }
    if (StatementAttributesInfo::IsDescriptorHeader(attribute))
    {
        SetDescHeaderAttr(attribute, value);
        return;
    }
    if (StatementAttributesInfo::IsDescriptorHandle(attribute))
    {
        SetDescHandleAttr(attribute, value);
        return;
    }
    if (attribute == SQL_ATTR_ENABLE_AUTO_IPD)
    {
        const AttributeData* autoIpd = AutoIpdProperty(m_statement);
        if (autoIpd == nullptr)
        {
            ORVANE_THROW(ODBCInternalException(orvane_wstring("ObtainCheckingConnAttrFailed")));
        }
        // With a property value of 0, SQL_TRUE is refused while SQL_FALSE is still accepted.
        if (autoIpd->GetUInt32Value() == 0 && reinterpret_cast<std::uintptr_t>(value) == SQL_TRUE)
        {
            ORVANE_THROW(OdbcError(DIAG_OPTL_FEAT_NOT_IMPLD, "AutoPopIpdNotSupported"));
        }
    }
    DSI::IStatement& dsi = m_statement.GetDSIStatement();
    AttributeType type;
    if (StatementAttributesInfo::IsStatementAttribute(attribute))
    {
        type = StatementAttributesInfo::GetAttributeType(attribute);
    }
    else if (dsi.IsCustomProperty(attribute))
    {
        type = dsi.GetCustomPropertyType(attribute);
    }
    else
    {
        if (Support::ILogger* log = m_statement.GetLog(); log != nullptr && log->GetLogLevel() >= kLogLevelInfo)
        {
            log->LogInfo("Orvane::ODBC", "StatementAttributes", "SetAttribute", "Invalid attribute: %d",
                         static_cast<int>(attribute));
        }
        ThrowInvalidAttribute(attribute);
    }
    // Conversion uses the type found above and happens before anything is stored, so a failure
    // here leaves the old value.
    std::unique_ptr<AttributeData> data = MakeNewAttrData(value, type, length);
    if (StatementAttributesInfo::IsLocal(attribute))
    {
        if (!StatementAttributesInfo::IsSupportedValue(attribute, data->GetUIntNativeValue()))
        {
            // An unsupported cursor type is not an error: the application gets the warning, the
            // current type stays, and listeners are not told. Other local attributes throw.
            if (attribute == SQL_ATTR_CURSOR_TYPE)
            {
                PostValueChanged(m_diagnostics);
                return;
            }
            ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
        }
        // The task holder keeps its own async switch, which must change together with the stored
        // attribute.
        if (attribute == SQL_ATTR_ASYNC_ENABLE)
        {
            m_statement.SetAsyncEnabled(data->GetUIntNativeValue() == SQL_ASYNC_ENABLE_ON);
        }
        ReplaceAttrData(m_attributes, attribute, std::move(data));
    }
    else if (const auto property = StatementAttributesInfo::GetDsiProperty(attribute))
    {
        if (!dsi.IsValueSupported(*property, *data))
        {
            // Only substitutable attributes may be replaced by a similar value; for the rest, or
            // when the DSI statement offers none, the call fails with nothing changed.
            std::unique_ptr<AttributeData> similar =
                StatementAttributesInfo::IsSubstitutable(attribute) ? dsi.GetNewSimilarValue(*property, *data) : nullptr;
            if (similar == nullptr)
            {
                ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
            }
            // Cloned before SetProperty below replaces the value, because GetProperty returns a
            // pointer to data the DSI statement holds.
            m_savedSettings[attribute] = dsi.GetProperty(*property)->Clone();
            PostValueChanged(m_diagnostics);
            data = std::move(similar);
        }
        dsi.SetProperty(*property, std::move(data));
    }
    else
    {
        dsi.SetCustomProperty(attribute, std::move(data));
    }
    // Listeners receive the value as requested, even when a similar one was stored. This runs with
    // m_lock still held.
    NotifyListeners(attribute, value, length);
}

// Writes the saved values straight back, with no support check and no notification. With nothing
// saved it does nothing.
void StatementAttributes::RevertToSavedSettings()
{
    CriticalSectionLock lock(m_lock);
    std::map<std::int32_t, std::unique_ptr<AttributeData>> saved;
    // Emptying the member first means each saved value is used at most once; if one throws, those
    // after it are dropped and not retried.
    saved.swap(m_savedSettings);
    for (auto& [attribute, value] : saved)
    {
        if (StatementAttributesInfo::IsLocal(attribute))
        {
            // Reverting replaces an existing entry and never creates one, so a missing entry is an
            // internal error.
            if (m_attributes.find(attribute) == m_attributes.end())
            {
                ORVANE_THROW(ODBCInternalException(orvane_wstring("RevertAttrValueToOrigFailed")));
            }
            ReplaceAttrData(m_attributes, attribute, std::move(value));
            continue;
        }
        const auto property = StatementAttributesInfo::GetDsiProperty(attribute);
        if (!property)
        {
            ORVANE_THROW(ODBCInternalException(orvane_wstring("RevertAttrValueToOrigFailed")));
        }
        m_statement.GetDSIStatement().SetProperty(*property, std::move(value));
    }
}
} // namespace Orvane::ODBC
