/*
 * Moves attribute values between an application's untyped arguments and owned, typed values, and
 * passes sets on to dependent containers. MakeNewAttrData builds the value, ReplaceAttrData swaps
 * it into a map, and ExtractAttrData writes it back out; these three are static and take no lock,
 * so a caller sharing a map must guard it. The listener list is guarded by the container's own
 * lock.
 */
#include "odbc/attributes/Attributes.h"

#include "odbc/diagnostics/IDiagnosticListener.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/OutputValue.h"
#include "support/text/IODBCStringConverter.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>

namespace Orvane::ODBC
{
using namespace Support;

Attributes::Attributes(IDiagnosticListener* diagnostics, const LockRank& lockRank)
    : m_diagnostics(diagnostics), m_lock(lockRank)
{
}

Attributes::~Attributes() = default;

// The list holds plain pointers and owns nothing, so a listener must be unregistered before it is
// destroyed; otherwise the next notification calls through a dangling pointer.
void Attributes::RegisterListener(Attributes* listener)
{
    CriticalSectionLock lock(m_lock);
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
    {
        m_listeners.push_back(listener);
    }
}

void Attributes::UnregisterListener(Attributes* listener)
{
    CriticalSectionLock lock(m_lock);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
    {
        m_listeners.erase(found);
    }
}

void Attributes::NotifyListeners(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length)
{
    // The caller already holds this lock, so the nested acquire relies on CriticalSection being
    // re-entrant for its thread.
    CriticalSectionLock lock(m_lock);
    for (Attributes* listener : m_listeners)
    {
        // Runs under this container's lock: the callback may take only locks of the same or a
        // higher rank, and must not change this list, which would invalidate the iteration.
        listener->OnAttributeSet(attribute, value, length);
    }
}

std::unique_ptr<AttributeData> Attributes::MakeNewAttrData(SQLPOINTER value, AttributeType type, SQLINTEGER length)
{
    // Integer attributes arrive in the pointer itself, and the casts below keep only the low bits:
    // 0x1FFFF becomes 65535 as kAttrUint16, and 0xFFFFFFFF becomes -1 as kAttrInt32.
    const auto bits = reinterpret_cast<std::uintptr_t>(value);
    switch (type)
    {
    case kAttrPointer:
        return MakeNewPointerAttributeData(value);
    case kAttrWstring:
    {
        // A null pointer skips this check whatever its length and goes on to the converter.
        if (value != nullptr && length < 0 && length != SQL_NTS)
        {
            ORVANE_THROW(OdbcError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen"));
        }
        auto text = std::make_unique<orvane_wstring>();
        Platform::Get().GetODBCStringConverter().ConvertSQLWCHARStringToWString(value, length, true, *text);
        return MakeNewWStringAttributeData(std::move(text));
    }
    case kAttrInt32:
        return MakeNewInt32AttributeData(static_cast<std::int32_t>(bits));
    case kAttrUint32:
        return MakeNewUInt32AttributeData(static_cast<std::uint32_t>(bits));
    case kAttrInt16:
        return MakeNewInt16AttributeData(static_cast<std::int16_t>(bits));
    case kAttrUint16:
        return MakeNewUInt16AttributeData(static_cast<std::uint16_t>(bits));
    case kAttrIntNative:
        return MakeNewIntNativeAttributeData(static_cast<std::intptr_t>(bits));
    case kAttrUintNative:
        return MakeNewUIntNativeAttributeData(bits);
    default:
        ORVANE_THROW(OdbcError(DIAG_GENERAL_ERROR, "AttrTypeNotSupported"));
    }
}

void Attributes::ExtractAttrData(IDiagnosticListener* diagnostics, const AttributeData& value,
                                 SQLINTEGER bufferLength, SQLPOINTER target, SQLINTEGER* stringLength,
                                 TextForm form)
{
    std::int64_t length = 0;
    switch (value.GetType())
    {
    case kAttrPointer:
        WriteOutputValue(target, value.GetPointerValue());
        length = sizeof(void*);
        break;
    case kAttrInt32:
        WriteOutputValue(target, value.GetInt32Value());
        length = 4;
        break;
    case kAttrUint32:
        WriteOutputValue(target, value.GetUInt32Value());
        length = 4;
        break;
    case kAttrInt16:
        WriteOutputValue(target, value.GetInt16Value());
        length = 2;
        break;
    case kAttrUint16:
        WriteOutputValue(target, value.GetUInt16Value());
        length = 2;
        break;
    case kAttrIntNative:
        // The cast makes the width written match the sizeof(SQLLEN) reported below.
        WriteOutputValue(target, static_cast<SQLLEN>(value.GetIntNativeValue()));
        length = sizeof(SQLLEN);
        break;
    case kAttrUintNative:
        WriteOutputValue(target, static_cast<SQLULEN>(value.GetUIntNativeValue()));
        length = sizeof(SQLULEN);
        break;
    case kAttrWstring:
        OrvaneWStringHelper::DoExtract(form, value.GetWStringValue(), false, target, bufferLength, diagnostics,
                                       nullptr);
        // Computed without bufferLength, so a string cut to fit still reports its uncut length.
        length = OrvaneWStringHelper::GetOutputLength(form, value.GetWStringValue(), false);
        break;
    default:
        ORVANE_THROW(ODBCInternalException(orvane_wstring("AttrDataTypeNotRecog")));
    }
    WriteOutputLength(stringLength, length);
}

std::unique_ptr<AttributeData> Attributes::ReplaceAttrData(AttributeMap& map, std::int32_t attribute,
                                                           std::unique_ptr<AttributeData> value)
{
    // An absent id gets an empty slot here, so the swap hands back null for a first set. Passing a
    // null value leaves the id in the map with a null entry.
    auto& slot = map[attribute];
    std::swap(slot, value);
    return value;
}
} // namespace Orvane::ODBC
