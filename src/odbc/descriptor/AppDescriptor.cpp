/*
 * Keeps the application's buffer bindings as a list of records and answers for unbound slots from
 * one shared default record. Setting a data pointer or dropping a record raises the
 * bindings-changed flag. The bind offset has to be captured before parameters are scanned, because
 * the scan places records with the captured value and does not follow the application's pointer
 * itself. A descriptor allocated by the application also keeps the set of statements registered
 * with it and calls each of them from its destructor.
 */
#include "odbc/descriptor/AppDescriptor.h"

#include "odbc/ApplicationLength.h"
#include "odbc/LockOrder.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/trace/TraceMacros.h"

#include <cstring>

namespace Orvane::ODBC
{
using Support::DIAG_INVALID_DSCPTR_FIELD_IDENT;
using Support::DIAG_INVALID_DSCPTR_INDEX;
using Support::ErrorException;
using Support::orvane_wstring;


// The array size starts at 1, so an application that sets none works with single rows. The lock's
// rank follows the allocation type.
AppDescriptor::AppDescriptor(HandleValue handle, std::shared_ptr<DSI::IMessageSource> messageSource,
                             Support::ILogger* logger, bool hasBookmarkRecord, Connection* owner,
                             SQLSMALLINT allocType)
    : Descriptor(handle, std::move(messageSource), logger, owner, allocType, 1, FieldHolder::kApplication,
                 allocType == SQL_DESC_ALLOC_USER ? LockOrder::kExplicitAppDescriptor
                                                  : LockOrder::kImplicitAppDescriptor),
      m_hasBookmarkRecord(hasBookmarkRecord)
{
    if (m_hasBookmarkRecord)
    {
        m_records[0] = std::make_unique<AppDescriptorRecord>();
    }
}

AppDescriptor::~AppDescriptor() = default;

// Concerns record 0 alone; negative numbers pass. Reads and SetRecord throw through this check,
// whereas SetField silently drops a write to record 0.
void AppDescriptor::RejectBookmarkWithout(SQLSMALLINT record) const
{
    if (record == 0 && !m_hasBookmarkRecord)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "BookmarkColumnNotSupported"));
    }
}

void AppDescriptor::GetField(IDiagnosticListener*, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                             SQLINTEGER, SQLINTEGER* length, bool)
{
    GetFieldWith(field, value, length, [&] {
        RejectBookmarkWithout(record);
        GetRecordOrDefault(record).GetField(field, value, length);
    });
}

// The base picks the width from the field number alone, so a field this kind of descriptor lacks
// has to be stopped here, or its value would still be converted and passed on.
void AppDescriptor::SetDescField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength)
{
    RejectReadOnlyField(field);
    // Before the value is read at the field's width.
    if (GetFieldAccess(field) == FieldAccess::kNone)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent"));
    }
    Descriptor::SetDescField(record, field, value, bufferLength);
}

void AppDescriptor::SetField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER)
{
    SetFieldWith(m_records, field, value, [&] {
        if (record < 0)
        {
            ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
        }
        // A descriptor without a bookmark record ignores what is set on record 0.
        if (record == 0 && !m_hasBookmarkRecord)
        {
            return;
        }
        if (field == SQL_DESC_DATA_PTR)
        {
            m_bindingsChanged = true;
        }
        GetOrCreateRecord(record).SetField(field, value);
    });
}

// The result may be the shared default record, so callers must only read through it; a write would
// alter what each unbound slot reports. RunHandleCall turns the NoDataException into SQL_NO_DATA
// for calls that read.
AppDescriptorRecord& AppDescriptor::GetRecordOrDefault(SQLSMALLINT record)
{
    if (!m_records.IsSlot(record))
    {
        ORVANE_THROW(NoDataException(orvane_wstring("InvalidDescIndex")));
    }
    return m_records.BoundOr(record, m_defaultRecord);
}

AppDescriptorRecord& AppDescriptor::GetOrCreateRecord(SQLSMALLINT record)
{
    return m_records.GetOrCreate(record, [](SQLSMALLINT) { return std::make_unique<AppDescriptorRecord>(); });
}

void AppDescriptor::DropRecord(SQLSMALLINT record)
{
    Support::CriticalSectionLock lock(GetLock());
    if (m_records.Drop(record))
    {
        m_bindingsChanged = true;
    }
}

void AppDescriptor::GetRecord(IDiagnosticListener*, SQLSMALLINT record, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*,
                              SQLSMALLINT* type, SQLSMALLINT* subType, SQLLEN* length, SQLSMALLINT* precision,
                              SQLSMALLINT* scale, SQLSMALLINT*)
{
    Support::CriticalSectionLock lock(GetLock());
    RejectBookmarkWithout(record);
    const AppDescriptorRecord& found = GetRecordOrDefault(record);
    // An application record has no name and no nullability.
    ReadRecordFields([&](SQLSMALLINT field, SQLPOINTER value, SQLINTEGER, SQLINTEGER*, bool)
                     { found.GetField(field, value, nullptr); },
                     nullptr, 0, nullptr, type, subType, length, precision, scale, nullptr);
}

void AppDescriptor::SetRecord(SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subType, SQLLEN length,
                              SQLSMALLINT precision, SQLSMALLINT scale, SQLPOINTER data, SQLLEN* octetLengthPtr,
                              SQLLEN* indicatorPtr)
{
    Support::CriticalSectionLock lock(GetLock());
    RejectBookmarkWithout(record);
    GetOrCreateRecord(record);
    // The type goes in before the pointers because setting a concise type resets the C data and
    // with it the data pointer. The data pointer goes last, since storing it first checks the
    // metadata as it then stands.
    SetRecordTypeFields(record, type, subType, length, precision, scale);
    SetPointerField(record, SQL_DESC_OCTET_LENGTH_PTR, octetLengthPtr);
    SetPointerField(record, SQL_DESC_INDICATOR_PTR, indicatorPtr);
    SetPointerField(record, SQL_DESC_DATA_PTR, data);
}

void AppDescriptor::CopyDesc(Descriptor& source)
{
    auto resetRecords = [&](SQLSMALLINT count) {
        // One guard covers three fields: the first one the source lacks ends the group, and this
        // descriptor keeps its own values for the rest.
        IgnoringMissingField([&] {
            SetIntegerField(0, SQL_DESC_ARRAY_SIZE, source.GetIntegerField(0, SQL_DESC_ARRAY_SIZE));
            SetPointerField(0, SQL_DESC_BIND_OFFSET_PTR, source.GetPointerField(0, SQL_DESC_BIND_OFFSET_PTR));
            SetIntegerField(0, SQL_DESC_BIND_TYPE, source.GetIntegerField(0, SQL_DESC_BIND_TYPE));
        });
        // COUNT 0 unbinds every record but the bookmark record; COUNT count sizes the list again.
        SetIntegerField(0, SQL_DESC_COUNT, 0);
        SetIntegerField(0, SQL_DESC_COUNT, count);
    };
    auto copyRecord = [&](SQLSMALLINT record) {
        GetOrCreateRecord(record);
        static constexpr SQLSMALLINT kPointerFields[] = {SQL_DESC_INDICATOR_PTR, SQL_DESC_OCTET_LENGTH_PTR,
                                                         SQL_DESC_DATA_PTR};
        for (SQLSMALLINT field : kPointerFields)
        {
            // Each pointer has its own guard, so a source without one of them still hands over the
            // others. Only addresses are copied; both descriptors then refer to the same
            // application buffers.
            IgnoringMissingField([&] { SetPointerField(record, field, source.GetPointerField(record, field)); });
        }
    };
    CopyDescWith(source, m_hasBookmarkRecord ? 0 : 1, resetRecords, copyRecord);
}

void AppDescriptor::CaptureBindOffset()
{
    Support::CriticalSectionLock lock(GetLock());
    CaptureBindOffsetHeld();
}

void AppDescriptor::CaptureBindOffsetHeld() noexcept
{
    const auto* offset = static_cast<const SQLLEN*>(GetHeader().GetBindOffsetPtr());
    // The application can change the value behind the pointer without calling the driver, so it is
    // read here and the result holds until the next capture.
    m_bindOffsetInEffect = offset != nullptr ? static_cast<std::ptrdiff_t>(*offset) : 0;
}

// Walks the rows in order, and the parameters within each row. To continue, the caller passes back
// the outputs of the last hit with firstCall false. With 2 parameters, a hit at row 1, parameter 1
// continues at row 1, parameter 2; a hit at row 1, parameter 2 continues at row 2, parameter 1.
bool AppDescriptor::FindNextDataAtExecParam(bool firstCall, SQLUSMALLINT& parameter, SQLULEN& row,
                                            SQLULEN& processed)
{
    Support::CriticalSectionLock lock(GetLock());
    const SQLSMALLINT count = GetHeader().GetCount();
    const SQLULEN arraySize = GetHeader().GetArraySize();
    const SQLULEN bindType = GetHeader().GetBindType();
    const auto* operations = static_cast<const SQLUSMALLINT*>(GetHeader().GetArrayStatusPtr());
    SQLULEN startRow = 1;
    SQLSMALLINT startParameter = 1;
    // Rows counted before the start row that are not ignored.
    SQLULEN counted = 0;
    if (!firstCall)
    {
        if (static_cast<SQLSMALLINT>(parameter) >= count)
        {
            startRow = row + 1;
            counted = processed;
        }
        else
        {
            startRow = row;
            startParameter = static_cast<SQLSMALLINT>(parameter + 1);
            // The loop counts its start row again, so a row entered a second time is taken off
            // first: processed 3 becomes 2 here and 3 again in the loop.
            counted = processed - 1;
        }
    }
    for (SQLULEN r = startRow; r <= arraySize; ++r, startParameter = 1)
    {
        // Rows are numbered from 1, the status array from 0. An ignored row is not counted, so
        // processed can be lower than row.
        if (operations != nullptr && operations[r - 1] == SQL_PARAM_IGNORE)
        {
            continue;
        }
        ++counted;
        for (SQLSMALLINT p = startParameter; p <= count; ++p)
        {
            AppDescriptorRecord* record = FindRecord(p);
            if (record == nullptr)
            {
                continue;
            }
            record->PositionOnRow(m_bindOffsetInEffect, static_cast<std::ptrdiff_t>(r - 1), bindType);
            // The application's rows may leave its lengths unaligned.
            if (ReadApplicationLength(record->GetCurrentIndicator()) == SQL_NULL_DATA)
            {
                // A NULL needs no data later, so the indicator is looked at before the length.
                continue;
            }
            const std::optional<SQLLEN> length = ReadApplicationLength(record->GetCurrentOctetLength());
            // SQL_LEN_DATA_AT_EXEC(500) arrives as -600, which lies below the offset of -100;
            // SQL_DATA_AT_EXEC is -2 and needs its own test.
            if (length && (*length == SQL_DATA_AT_EXEC || *length <= SQL_LEN_DATA_AT_EXEC_OFFSET))
            {
                row = r;
                processed = counted;
                parameter = static_cast<SQLUSMALLINT>(p);
                return true;
            }
        }
    }
    return false;
}

ExplicitAppDescriptor::ExplicitAppDescriptor(HandleValue handle, std::shared_ptr<DSI::IMessageSource> messageSource,
                                             Support::ILogger* logger, Connection* owner)
    : AppDescriptor(handle, std::move(messageSource), logger, true, owner, SQL_DESC_ALLOC_USER)
{
}

ExplicitAppDescriptor::~ExplicitAppDescriptor()
{
    std::set<IDescriptorStatement*> listeners;
    {
        // The set is copied and the lock released before a statement is called: a call back into
        // UnregisterListener would otherwise erase from the set while the loop walks it.
        Support::CriticalSectionLock lock(GetLock());
        listeners = m_listeners;
    }
    for (IDescriptorStatement* statement : listeners)
    {
        // An exception that left the destructor would end the process, and the remaining
        // statements still have to be told.
        try
        {
            statement->DropDescriptor(*this);
        }
        catch (...)
        {
            // A statement that cannot fall back keeps nothing of this descriptor's.
        }
    }
}

// The set holds bare pointers and owns nothing, so a statement must unregister before it is
// destroyed, or the destructor would call a dead object. Registering twice leaves one entry.
void ExplicitAppDescriptor::RegisterListener(IDescriptorStatement& statement)
{
    Support::CriticalSectionLock lock(GetLock());
    m_listeners.insert(&statement);
}

void ExplicitAppDescriptor::UnregisterListener(IDescriptorStatement& statement)
{
    Support::CriticalSectionLock lock(GetLock());
    m_listeners.erase(&statement);
}

std::size_t ExplicitAppDescriptor::GetListenerCount()
{
    Support::CriticalSectionLock lock(GetLock());
    return m_listeners.size();
}
} // namespace Orvane::ODBC
