/*
 * Carries the ODBC descriptor calls from the handle down to the virtual field and record methods,
 * and holds what the kinds of descriptor share. The public calls run inside RunHandleCall, which
 * clears old diagnostics and turns exceptions into return codes; their bodies take an outer lock,
 * where there is one, before the descriptor's own. Values from the application pass through
 * SetDescField, which checks and narrows integers, while driver code uses typed getters and
 * setters that lead to GetField and SetField directly. A copy locks both descriptors in a fixed
 * order.
 */
#include "odbc/descriptor/Descriptor.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "support/exceptions/IMessageSource.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"
#include "support/trace/TraceMacros.h"

#include <cstring>
#include <new>

namespace Orvane::ODBC
{
using Support::DIAG_INCONSISTENT_DSCPTR_INFO;
using Support::DIAG_INVALID_ATTR_VAL;
using Support::DIAG_INVALID_DSCPTR_FIELD_IDENT;
using Support::DIAG_INVALID_DSCPTR_INDEX;
using Support::ErrorException;
using Support::orvane_wstring;

namespace
{
constexpr const char kNamespace[] = "Orvane::ODBC";
constexpr const char kClass[] = "Descriptor";

// The integer an application passes in a pointer's bits, checked against the field's width.
std::int64_t CarriedInteger(SQLPOINTER value, std::int64_t lowest, std::int64_t highest)
{
    const auto carried = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(value));
    // The callers' ranges run from the signed minimum to the unsigned maximum, so a 16-bit field
    // takes -1 as well as 65535, while 70000 is refused.
    if (carried < lowest || carried > highest)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
    }
    return carried;
}
} // namespace

// The message source is copied into its member and the parameter then moved into the diagnostics.
// Members are initialised in the order of their declaration, so m_messageSource has to be declared
// ahead of m_diagnostics, or it would be left empty.
Descriptor::Descriptor(HandleValue handle, std::shared_ptr<DSI::IMessageSource> messageSource,
                       Support::ILogger* logger, Connection* owner, SQLSMALLINT allocType, SQLULEN arraySize,
                       FieldHolder holder, const Support::LockRank& lockRank)
    : m_handle(handle), m_messageSource(messageSource), m_header(allocType, arraySize),
      m_diagnostics(std::move(messageSource), orvane_wstring(""), orvane_wstring("")), m_logger(logger),
      m_lock(lockRank), m_owner(owner), m_fieldHolder(holder)
{
}

Descriptor::~Descriptor() = default;

void Descriptor::RejectReadOnlyField(SQLSMALLINT field) const
{
    DescriptorHelper::RejectReadOnlyField(m_fieldHolder, field);
}

bool Descriptor::IsHeaderField(SQLSMALLINT field) const
{
    return IsHeaderAccess(GetFieldAccess(field));
}

// The answer depends on the kind of descriptor as well as on the field; the header, readable and
// settable checks rest on it.
FieldAccess Descriptor::GetFieldAccess(SQLSMALLINT field) const noexcept
{
    return DescriptorHelper::GetFieldAccess(m_fieldHolder, field);
}

void Descriptor::RejectUnreadableRecordField(SQLSMALLINT field) const
{
    if (!IsReadableRecordAccess(GetFieldAccess(field)))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent"));
    }
}

void Descriptor::RejectUnsettableRecordField(SQLSMALLINT field) const
{
    if (!IsSettableRecordAccess(GetFieldAccess(field)))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent"));
    }
}

// The base refuses listeners as an internal error. ExplicitAppDescriptor overrides this method and
// its counterpart to keep a set of statements.
void Descriptor::RegisterListener(IDescriptorStatement&)
{
    ORVANE_THROW(ODBCInternalException(orvane_wstring("CannotAssocNonExpDescWithDeleteListener")));
}

void Descriptor::UnregisterListener(IDescriptorStatement&)
{
    ORVANE_THROW(ODBCInternalException(orvane_wstring("CannotAssocNonExpDescWithDeleteListener")));
}

// Application descriptors override this; on a descriptor that does not, the call is an internal
// error.
void Descriptor::DropRecord(SQLSMALLINT)
{
    ORVANE_THROW(ODBCInternalException(orvane_wstring("CannotDropRecOfImplRowDesc")));
}

void Descriptor::SetDescField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength)
{
    RejectReadOnlyField(field);
    // Integers arrive in the pointer's bits; each is copied at the width of its field, after a
    // check that it fits there, so no value is cut and no reader goes past its copy.
    switch (DescriptorHelper::GetFieldType(field))
    {
    case FieldKind::kPointer:
    case FieldKind::kString:
        // A pointer field's value is the pointer itself and a string's is its address, so both
        // pass on unchanged.
        SetField(record, field, value, bufferLength);
        return;
    case FieldKind::kInt16:
    case FieldKind::kUInt16: {
        // 65535 takes the bit pattern of -1 here, and an unsigned reader gets 65535 back from the
        // same two bytes. SetField receives the address of this local, so an implementation must
        // copy the value and not keep the pointer.
        auto narrow = static_cast<std::int16_t>(CarriedInteger(value, INT16_MIN, UINT16_MAX));
        SetField(record, field, &narrow, bufferLength);
        return;
    }
    case FieldKind::kInt32:
    case FieldKind::kUInt32: {
        auto narrow = static_cast<std::int32_t>(CarriedInteger(value, INT32_MIN, UINT32_MAX));
        SetField(record, field, &narrow, bufferLength);
        return;
    }
    case FieldKind::kLen:
    case FieldKind::kULen: {
        // These fields are as wide as the pointer that carries them, so there is no range to
        // check.
        auto whole = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(value));
        SetField(record, field, &whole, bufferLength);
        return;
    }
    }
    ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidDescFieldType")));
}

// A NoDataException becomes SQL_NO_DATA only where readsData is set; for a call that writes, it is
// posted as an error. With typeErrorsAreInconsistent, an invalid type is posted under the
// inconsistent-descriptor state, with its component and message kept. Locks taken as locals in the
// body are already released when a handler runs, because unwinding destroys them first.
template <typename Body>
SQLRETURN Descriptor::RunHandleCall(const char* function, bool readsData, bool typeErrorsAreInconsistent,
                                    Body&& body)
{
    ORVANE_TRACE_ENTRY();
    if (m_logger != nullptr && m_logger->GetLogLevel() > 5)
    {
        m_logger->LogFunctionEntrance(kNamespace, kClass, function);
    }
    m_diagnostics.Clear();
    // Posting or logging can itself throw, for instance when memory is short. That failure is
    // swallowed, and the call still returns SQL_ERROR.
    auto post = [&](ErrorException& error) {
        try
        {
            m_diagnostics.PostError(error);
            if (m_logger != nullptr && m_logger->GetLogLevel() >= Support::kLogLevelError)
            {
                m_logger->LogError(kNamespace, kClass, function, error);
            }
        }
        catch (...)
        {
        }
        return SQL_ERROR;
    };
    try
    {
        body();
        // The diagnostics were cleared before the body, so a warning found here belongs to this
        // call.
        return m_diagnostics.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    catch (const NoDataException&)
    {
        if (readsData)
        {
            return SQL_NO_DATA;
        }
        ErrorException error = ErrorException::CreateFromCurrentException();
        return post(error);
    }
    catch (const InvalidTypeException& exception)
    {
        ErrorException error(exception);
        if (typeErrorsAreInconsistent)
        {
            error = ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, exception.GetComponentId(),
                                   exception.GetMessageKeyOrText());
        }
        return post(error);
    }
    catch (ErrorException& exception)
    {
        return post(exception);
    }
    catch (const std::bad_alloc&)
    {
        // Caught ahead of the catch-all, so that a lack of memory keeps its own state.
        ErrorException error(Support::DIAG_MEM_ALLOC_ERROR, Support::ODBC_ERROR, orvane_wstring("MemAllocErr"));
        return post(error);
    }
    catch (...)
    {
        // An exception of no known type is posted as a general error with its message text as a
        // parameter.
        ErrorException error(Support::DIAG_GENERAL_ERROR, Support::ODBC_ERROR, orvane_wstring("GenErr1"),
                             {ErrorException::GetCurrentExceptionMessage(m_messageSource.get(),
                                                                         m_diagnostics.GetLocale())});
        return post(error);
    }
}

namespace
{
// Record 0 passes, since header fields and the bookmark record use it; what 0 means is left to the
// descriptor.
void RejectNegativeRecord(SQLSMALLINT record)
{
    if (record < 0)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
    }
}

// Enters an optional lock for the scope.
class OptionalLock
{
public:
    // Null means there is nothing to lock, so callers can pass the result of GetOuterLock
    // unchecked.
    explicit OptionalLock(Support::CriticalSection* section) : m_section(section)
    {
        if (m_section != nullptr)
        {
            m_section->Enter();
        }
    }
    ~OptionalLock()
    {
        if (m_section != nullptr)
        {
            m_section->Leave();
        }
    }
    // A copy would leave the section a second time.
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    Support::CriticalSection* m_section;
};

void LogField(Support::ILogger* logger, const char* function, SQLSMALLINT field)
{
    if (logger != nullptr && logger->GetLogLevel() > 3)
    {
        logger->LogInfo(kNamespace, kClass, function, "FieldIdentifier: %s (%d)",
                        DescriptorHelper::GetFieldIdentifierName(field), static_cast<int>(field));
    }
}
} // namespace

SQLRETURN Descriptor::SQLCopyDesc(Descriptor& source)
{
    return RunHandleCall("SQLCopyDesc", false, true, [&] {
        // The statement's lock first, as the IRD's own calls take it; one statement's at most. An
        // IRD target refuses the copy without reading the source, so the source's statement is
        // locked only for another target: two copies between the IRDs of two statements in
        // opposite directions then never hold one statement while they wait for the other.
        OptionalLock outerTarget(GetOuterLock());
        OptionalLock outerSource(GetOuterLock() == nullptr ? source.GetOuterLock() : nullptr);
        // The descriptor locks come after the outer ones, as in the other calls, and are released
        // before them, since locals are destroyed in reverse order.
        DescriptorPairLock locks(*this, source);
        CopyDesc(source);
    });
}

SQLRETURN Descriptor::SQLGetDescFieldW(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                                       SQLINTEGER bufferLength, SQLINTEGER* length)
{
    return RunHandleCall("SQLGetDescFieldW", true, false, [&] {
        LogField(m_logger, "SQLGetDescFieldW", field);
        OptionalLock outer(GetOuterLock());
        Support::CriticalSectionLock lock(m_lock);
        RejectNegativeRecord(record);
        // Inside the driver the field is an SQLULEN, 8 bytes on 64-bit platforms. Written straight
        // to the application's 4-byte variable it would overwrite what follows, so it is read into
        // a local and narrowed.
        if (field == SQL_DESC_BIND_TYPE)
        {
            // The descriptor field is an SQLINTEGER for the application.
            SQLULEN bindType = 0;
            GetField(&m_diagnostics, record, field, &bindType, 0, nullptr, false);
            const auto narrow = static_cast<SQLINTEGER>(bindType);
            if (value != nullptr)
            {
                std::memcpy(value, &narrow, sizeof narrow);
            }
            if (length != nullptr)
            {
                *length = static_cast<SQLINTEGER>(sizeof narrow);
            }
            return;
        }
        GetField(&m_diagnostics, record, field, value, bufferLength, length, false);
    });
}

SQLRETURN Descriptor::SQLGetDescRecW(SQLSMALLINT record, SQLWCHAR* name, SQLSMALLINT bufferLength,
                                     SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLSMALLINT* subType,
                                     SQLLEN* length, SQLSMALLINT* precision, SQLSMALLINT* scale,
                                     SQLSMALLINT* nullable)
{
    return RunHandleCall("SQLGetDescRecW", true, false, [&] {
        OptionalLock outer(GetOuterLock());
        Support::CriticalSectionLock lock(m_lock);
        RejectNegativeRecord(record);
        GetRecord(&m_diagnostics, record, name, bufferLength, nameLength, type, subType, length, precision, scale,
                  nullable);
    });
}

SQLRETURN Descriptor::SQLSetDescFieldW(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                                       SQLINTEGER bufferLength)
{
    return RunHandleCall("SQLSetDescFieldW", false, true, [&] {
        LogField(m_logger, "SQLSetDescFieldW", field);
        OptionalLock outer(GetOuterLock());
        Support::CriticalSectionLock lock(m_lock);
        RejectNegativeRecord(record);
        // The bind type always goes with length 4, the size of an SQLINTEGER, whatever length the
        // application passed.
        SetDescField(record, field, value, field == SQL_DESC_BIND_TYPE ? 4 : bufferLength);
    });
}

SQLRETURN Descriptor::SQLSetDescRec(SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subType, SQLLEN length,
                                    SQLSMALLINT precision, SQLSMALLINT scale, SQLPOINTER data,
                                    SQLLEN* octetLengthPtr, SQLLEN* indicatorPtr)
{
    return RunHandleCall("SQLSetDescRec", false, true, [&] {
        OptionalLock outer(GetOuterLock());
        // AppDescriptor::SetRecord enters the descriptor's lock again, so the lock has to let the
        // thread that holds it enter a second time.
        Support::CriticalSectionLock lock(m_lock);
        RejectNegativeRecord(record);
        SetRecord(record, type, subType, length, precision, scale, data, octetLengthPtr, indicatorPtr);
    });
}

void Descriptor::GetHeaderField(SQLSMALLINT field, SQLPOINTER value, SQLINTEGER* length)
{
    if (value == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidOutputBuff")));
    }
    if (!IsHeaderField(field))
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("DescFieldNotSupported")));
    }
    // Header fields belong to no record, so 0 stands in the record's place.
    GetField(nullptr, 0, field, value, 0, length, false);
}

void Descriptor::SetHeaderField(SQLSMALLINT field, SQLPOINTER value)
{
    if (!IsHeaderField(field))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent"));
    }
    SetField(0, field, value, 0);
}

void Descriptor::GetNonStringField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value)
{
    Support::CriticalSectionLock lock(m_lock);
    if (value == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidOutputBuff")));
    }
    // No buffer length is passed on below, so a string reader could not tell how much fits.
    if (DescriptorHelper::IsStringField(field))
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("CannotGetStrDescFieldInNonStrMethod")));
    }
    GetField(nullptr, record, field, value, 0, nullptr, false);
}

std::int64_t Descriptor::GetIntegerField(SQLSMALLINT record, SQLSMALLINT field)
{
    const FieldKind kind = DescriptorHelper::GetFieldType(field);
    // Eight aligned bytes hold the widest integer field. ReadInteger is given the field's kind, so
    // for a 16-bit field the bytes beyond the first two do not count.
    alignas(8) unsigned char slot[8] = {};
    GetNonStringField(record, field, slot);
    return DescriptorHelper::ReadInteger(kind, slot);
}

SQLPOINTER Descriptor::GetPointerField(SQLSMALLINT record, SQLSMALLINT field)
{
    SQLPOINTER pointer = nullptr;
    GetNonStringField(record, field, &pointer);
    return pointer;
}

// Leads to SetField and not to SetDescField, so driver code does not pass the read-only check made
// for application calls there.
void Descriptor::SetIntegerField(SQLSMALLINT record, SQLSMALLINT field, std::int64_t value)
{
    FieldValue typed = FieldValue::Integer(field, value);
    SetField(record, field, typed.Get(), 0);
}

void Descriptor::SetPointerField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value)
{
    // The pointer is the value itself here, unlike an integer, which goes by address.
    SetField(record, field, value, SQL_IS_POINTER);
}

void Descriptor::SetRecordTypeFields(SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subType, SQLLEN length,
                                     SQLSMALLINT precision, SQLSMALLINT scale)
{
    // SQL_DATETIME and SQL_INTERVAL name only a family, so the subcode decides: SQL_DATETIME with
    // SQL_CODE_DATE sets the concise date type. For other types subType is not used.
    if (type == SQL_DATETIME)
    {
        SetIntegerField(record, SQL_DESC_CONCISE_TYPE, DescriptorHelper::GetDatetimeConciseType(subType));
    }
    else if (type == SQL_INTERVAL)
    {
        SetIntegerField(record, SQL_DESC_CONCISE_TYPE, DescriptorHelper::GetIntervalConciseType(subType));
    }
    else
    {
        SetIntegerField(record, SQL_DESC_TYPE, type);
    }
    // Has to follow the type, because an application record replaces its buffer length when a
    // concise type is set.
    SetIntegerField(record, SQL_DESC_OCTET_LENGTH, length);
    SetIntegerField(record, SQL_DESC_PRECISION, precision);
    SetIntegerField(record, SQL_DESC_SCALE, scale);
}

// Fails on a gap as well as on a short list: with n = 3 and records 1 and 3 present, record 2
// throws. Record 0 is not looked at.
void Descriptor::CheckRecordsSequential(SQLSMALLINT n)
{
    Support::CriticalSectionLock lock(GetLock());
    if (GetHeader().GetCount() < n)
    {
        ORVANE_THROW(OdbcError(Support::DIAG_COUNT_FIELD_INCORRECT, "DescRecNotSeq"));
    }
    for (SQLSMALLINT record = 1; record <= n; ++record)
    {
        if (!HasRecord(record))
        {
            ORVANE_THROW(OdbcError(Support::DIAG_COUNT_FIELD_INCORRECT, "DescRecNotSeq"));
        }
    }
}

// Lets a copy run between kinds of descriptor that do not have the same fields. Errors with
// another state are rethrown. What follows the failing call in the same function is skipped, so
// fields that should be tried independently need calls of their own.
void Descriptor::IgnoringMissingField(const std::function<void()>& copy)
{
    try
    {
        copy();
    }
    catch (const ErrorException& exception)
    {
        if (exception.GetDiagState() != DIAG_INVALID_DSCPTR_FIELD_IDENT)
        {
            throw;
        }
    }
}

// The concise type leads because setting it resets the metadata that the later fields write to.
// Nothing is ignored here: a field that fails ends the copy unless the caller guards it.
void Descriptor::CopyRecordTypeFields(Descriptor& source, SQLSMALLINT sourceRecord, SQLSMALLINT targetRecord)
{
    static constexpr SQLSMALLINT kTypeFields[] = {SQL_DESC_CONCISE_TYPE,
                                                  SQL_DESC_DATETIME_INTERVAL_CODE,
                                                  SQL_DESC_DATETIME_INTERVAL_PRECISION,
                                                  SQL_DESC_PRECISION,
                                                  SQL_DESC_SCALE,
                                                  SQL_DESC_LENGTH,
                                                  SQL_DESC_OCTET_LENGTH};
    for (SQLSMALLINT field : kTypeFields)
    {
        SetIntegerField(targetRecord, field, source.GetIntegerField(sourceRecord, field));
    }
}

void Descriptor::CopyHeaderFields(Descriptor& source)
{
    // Writes to the header directly, which does not resize a record list. The status array is not
    // duplicated; both descriptors then point to the same one.
    m_header.SetCount(source.GetHeader().GetCount());
    m_header.SetArrayStatusPtr(source.GetHeader().GetArrayStatusPtr());
}

DescriptorPairLock::DescriptorPairLock(Descriptor& a, Descriptor& b) : m_first(&a), m_second(&b)
{
    // An application descriptor goes before an implementation descriptor, and two of a kind go by
    // handle, lower first. Copies from A to B and from B to A at the same time thus take the locks
    // in the same order and cannot wait for each other. If both are one descriptor, its lock is
    // entered twice.
    const bool swap = a.IsImplementationDescriptor() != b.IsImplementationDescriptor()
                          ? a.IsImplementationDescriptor()
                          : b.GetHandle() < a.GetHandle();
    if (swap)
    {
        std::swap(m_first, m_second);
    }
    m_first->GetLock().Enter();
    m_second->GetLock().Enter();
}

DescriptorPairLock::~DescriptorPairLock()
{
    // Leaves once for each entry and in reverse order, which also balances the case of one
    // descriptor given twice.
    m_second->GetLock().Leave();
    m_first->GetLock().Leave();
}
} // namespace Orvane::ODBC
