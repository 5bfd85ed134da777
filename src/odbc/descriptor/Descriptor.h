// The object behind a descriptor handle: its header, diagnostics and lock, the handle-level
// calls SQLCopyDesc, SQLGetDescField, SQLGetDescRec, SQLSetDescField and SQLSetDescRec, and the
// shared field operations the statement reads and writes descriptors through. The kinds (IRD,
// IPD, application descriptors) supply the record side.
#pragma once

#include "odbc/descriptor/DescriptorHeader.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/HandleMap.h"
#include "support/platform/threading/CriticalSection.h"
#include "support/platform/threading/LockRank.h"

#include <functional>
#include <memory>
#include <utility>

namespace Orvane::DSI
{
class IMessageSource;
}

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::ODBC
{
class Connection;
class Descriptor;

// A statement as its descriptors see it.
class IDescriptorStatement
{
public:
    // An explicit descriptor the statement uses is going away.
    virtual void DropDescriptor(Descriptor& descriptor) = 0;
    virtual Support::CriticalSection& GetStatementLock() = 0;
    // The ODBC version of the statement's diagnostics (2, 3 or 380).
    virtual std::int32_t GetStatementOdbcVersion() = 0;
    // SQL_ATTR_USE_BOOKMARKS is SQL_UB_OFF.
    virtual bool AreBookmarksOff() = 0;

protected:
    ~IDescriptorStatement() = default;
};

class Descriptor
{
public:
    Descriptor(HandleValue handle, std::shared_ptr<DSI::IMessageSource> messageSource, Support::ILogger* logger,
               Connection* owner, SQLSMALLINT allocType, SQLULEN arraySize, FieldHolder holder,
               const Support::LockRank& lockRank);
    virtual ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    virtual bool IsUserAllocated() const { return false; }
    // Only a descriptor the application allocated takes statements as listeners.
    virtual void RegisterListener(IDescriptorStatement& statement);
    virtual void UnregisterListener(IDescriptorStatement& statement);
    // Reads a header or record field at the field's width; strings count characters when asked.
    virtual void GetField(IDiagnosticListener* listener, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                          SQLINTEGER bufferLength, SQLINTEGER* length, bool lengthInCharacters) = 0;
    // The value points to the typed value at the field's width, or is the pointer or the text.
    virtual void SetField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength) = 0;
    virtual bool HasRecord(SQLSMALLINT record) = 0;
    // COUNT below n or a record 1 to n missing: 07002 "DescRecNotSeq".
    void CheckRecordsSequential(SQLSMALLINT n);
    virtual void DropRecord(SQLSMALLINT record);
    // SQLSetDescField's body: the value as the application passed it.
    virtual void SetDescField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength);
    virtual void CopyDesc(Descriptor& source) = 0;
    virtual void GetRecord(IDiagnosticListener* listener, SQLSMALLINT record, SQLWCHAR* name, SQLSMALLINT bufferLength,
                           SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLSMALLINT* subType, SQLLEN* length,
                           SQLSMALLINT* precision, SQLSMALLINT* scale, SQLSMALLINT* nullable) = 0;
    virtual void SetRecord(SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subType, SQLLEN length,
                           SQLSMALLINT precision, SQLSMALLINT scale, SQLPOINTER data, SQLLEN* octetLengthPtr,
                           SQLLEN* indicatorPtr) = 0;
    // The kind's column of the field table decides these three.
    void RejectReadOnlyField(SQLSMALLINT field) const;
    bool IsHeaderField(SQLSMALLINT field) const;
    FieldAccess GetFieldAccess(SQLSMALLINT field) const noexcept;
    // Implementation descriptors lock after application descriptors (see DescriptorPairLock).
    virtual bool IsImplementationDescriptor() const = 0;
    bool IsExplicit() const { return IsUserAllocated(); }

    // The handle-level calls: the call frame, diagnostics and SQLRETURN.
    SQLRETURN SQLCopyDesc(Descriptor& source);
    SQLRETURN SQLGetDescFieldW(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength,
                               SQLINTEGER* length);
    SQLRETURN SQLGetDescRecW(SQLSMALLINT record, SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength,
                             SQLSMALLINT* type, SQLSMALLINT* subType, SQLLEN* length, SQLSMALLINT* precision,
                             SQLSMALLINT* scale, SQLSMALLINT* nullable);
    SQLRETURN SQLSetDescFieldW(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength);
    SQLRETURN SQLSetDescRec(SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subType, SQLLEN length,
                            SQLSMALLINT precision, SQLSMALLINT scale, SQLPOINTER data, SQLLEN* octetLengthPtr,
                            SQLLEN* indicatorPtr);

    // A header field of this kind, at its width; a null value throws HY000 "InvalidOutputBuff", a
    // field outside the kind's header HY000 "DescFieldNotSupported".
    void GetHeaderField(SQLSMALLINT field, SQLPOINTER value, SQLINTEGER* length);
    // A field outside the kind's header throws HY091 "InvalidDescFieldIdent".
    void SetHeaderField(SQLSMALLINT field, SQLPOINTER value);
    // Under the lock; a string field throws HY000 "CannotGetStrDescFieldInNonStrMethod".
    void GetNonStringField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value);
    // The same read widened: integers by their kind's signedness.
    std::int64_t GetIntegerField(SQLSMALLINT record, SQLSMALLINT field);
    SQLPOINTER GetPointerField(SQLSMALLINT record, SQLSMALLINT field);
    // SetField with an integer or a pointer held at the field's width.
    void SetIntegerField(SQLSMALLINT record, SQLSMALLINT field, std::int64_t value);
    void SetPointerField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value);
    // The type fields of one record: concise type, interval code and precision, precision,
    // scale, length and octet length.
    void CopyRecordTypeFields(Descriptor& source, SQLSMALLINT sourceRecord, SQLSMALLINT targetRecord);
    // COUNT and ARRAY_STATUS_PTR.
    void CopyHeaderFields(Descriptor& source);
    // SQLSetDescRec's type fields: SQL_DATETIME and SQL_INTERVAL set the concise type of the
    // subtype, any other type sets TYPE; then OCTET_LENGTH, PRECISION and SCALE.
    void SetRecordTypeFields(SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subType, SQLLEN length,
                             SQLSMALLINT precision, SQLSMALLINT scale);
    // SQLGetDescRec's outputs through one field reader, read(field, value, bufferLength, length,
    // lengthInCharacters): the name with its length capped to a SQLSMALLINT, then TYPE,
    // DATETIME_INTERVAL_CODE, OCTET_LENGTH, PRECISION, SCALE and NULLABLE. Null outputs are skipped.
    template <typename ReadField>
    static void ReadRecordFields(ReadField&& read, SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength,
                                 SQLSMALLINT* type, SQLSMALLINT* subType, SQLLEN* length, SQLSMALLINT* precision,
                                 SQLSMALLINT* scale, SQLSMALLINT* nullable);

    HandleValue GetHandle() const noexcept { return m_handle; }
    DescriptorHeader& GetHeader() noexcept { return m_header; }
    DiagManager& GetDiagManager() noexcept { return m_diagnostics; }
    Support::CriticalSection& GetLock() noexcept { return m_lock; }
    Support::ILogger* GetLog() const noexcept { return m_logger; }
    Connection* GetOwnerConnection() const noexcept { return m_owner; }
    Connection& GetConnection() const noexcept { return *m_owner; }

    static const char* GetFieldIdentifierName(SQLSMALLINT field) noexcept
    {
        return DescriptorHelper::GetFieldIdentifierName(field);
    }

protected:
    // The skeletons of GetField, SetField and CopyDesc for the kinds that keep their own records
    // (application and parameter descriptors), each around the kind's own record step.
    // Under the lock: a header field comes from the header; a record field the kind's column of
    // the field table does not let it read throws HY091 "InvalidDescFieldIdent"; any other is
    // readRecord().
    template <typename ReadRecord>
    void GetFieldWith(SQLSMALLINT field, SQLPOINTER value, SQLINTEGER* length, ReadRecord&& readRecord);
    // Under the lock: a header field goes to records.SetHeaderField (COUNT sizes the list); a record
    // field the column does not let it set throws HY091; any other is writeRecord().
    template <typename Records, typename WriteRecord>
    void SetFieldWith(Records& records, SQLSMALLINT field, SQLPOINTER value, WriteRecord&& writeRecord);
    // Nothing onto itself. Under the lock: COUNT and ARRAY_STATUS_PTR, then resetRecords(count)
    // (the kind's other header fields and its emptied list), then for each record from first to
    // COUNT that the source has, the type fields and copyRecord(record).
    template <typename ResetRecords, typename CopyRecord>
    void CopyDescWith(Descriptor& source, SQLSMALLINT first, ResetRecords&& resetRecords, CopyRecord&& copyRecord);
    // A record field the kind's column does not let the call read (set): HY091 "InvalidDescFieldIdent".
    void RejectUnreadableRecordField(SQLSMALLINT field) const;
    void RejectUnsettableRecordField(SQLSMALLINT field) const;
    // Runs one field copy of CopyDesc; a source kind without the field (HY091) skips it quietly.
    static void IgnoringMissingField(const std::function<void()>& copy);
    // A lock the handle-level calls take before this descriptor's own (the IRD: its statement's).
    virtual Support::CriticalSection* GetOuterLock() { return nullptr; }

private:
    template <typename Body>
    SQLRETURN RunHandleCall(const char* function, bool readsData, bool typeErrorsAreInconsistent, Body&& body);

    HandleValue m_handle;
    std::shared_ptr<DSI::IMessageSource> m_messageSource;
    DescriptorHeader m_header;
    DiagManager m_diagnostics;
    Support::ILogger* m_logger;
    Support::CriticalSection m_lock;
    Connection* m_owner;
    FieldHolder m_fieldHolder;
};

template <typename ReadField>
void Descriptor::ReadRecordFields(ReadField&& read, SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength,
                                  SQLSMALLINT* type, SQLSMALLINT* subType, SQLLEN* length, SQLSMALLINT* precision,
                                  SQLSMALLINT* scale, SQLSMALLINT* nullable)
{
    if (name != nullptr || nameLength != nullptr)
    {
        SQLINTEGER whole = 0;
        read(SQL_DESC_NAME, name, bufferLength, &whole, true);
        if (nameLength != nullptr)
        {
            *nameLength = static_cast<SQLSMALLINT>(whole > 32767 ? 32767 : whole);
        }
    }
    const std::pair<SQLPOINTER, SQLSMALLINT> fields[] = {
        {type, SQL_DESC_TYPE},           {subType, SQL_DESC_DATETIME_INTERVAL_CODE},
        {length, SQL_DESC_OCTET_LENGTH}, {precision, SQL_DESC_PRECISION},
        {scale, SQL_DESC_SCALE},         {nullable, SQL_DESC_NULLABLE}};
    for (const auto& [out, field] : fields)
    {
        if (out != nullptr)
        {
            read(field, out, 0, nullptr, false);
        }
    }
}

template <typename ReadRecord>
void Descriptor::GetFieldWith(SQLSMALLINT field, SQLPOINTER value, SQLINTEGER* length, ReadRecord&& readRecord)
{
    Support::CriticalSectionLock lock(m_lock);
    if (IsHeaderField(field))
    {
        m_header.GetField(field, value, length);
        return;
    }
    RejectUnreadableRecordField(field);
    readRecord();
}

template <typename Records, typename WriteRecord>
void Descriptor::SetFieldWith(Records& records, SQLSMALLINT field, SQLPOINTER value, WriteRecord&& writeRecord)
{
    Support::CriticalSectionLock lock(m_lock);
    if (IsHeaderField(field))
    {
        records.SetHeaderField(field, value);
        return;
    }
    RejectUnsettableRecordField(field);
    writeRecord();
}

template <typename ResetRecords, typename CopyRecord>
void Descriptor::CopyDescWith(Descriptor& source, SQLSMALLINT first, ResetRecords&& resetRecords,
                              CopyRecord&& copyRecord)
{
    if (&source == this)
    {
        return;
    }
    Support::CriticalSectionLock lock(m_lock);
    CopyHeaderFields(source);
    const SQLSMALLINT count = m_header.GetCount();
    resetRecords(count);
    for (SQLSMALLINT record = first; record <= count; ++record)
    {
        if (!source.HasRecord(record))
        {
            continue;
        }
        CopyRecordTypeFields(source, record, record);
        copyRecord(record);
    }
}

// Holds the locks of two descriptors in the one order every path uses: application descriptors
// before implementation descriptors, and between two of one side the lower handle value first.
class DescriptorPairLock
{
public:
    DescriptorPairLock(Descriptor& a, Descriptor& b);
    ~DescriptorPairLock();
    DescriptorPairLock(const DescriptorPairLock&) = delete;
    DescriptorPairLock& operator=(const DescriptorPairLock&) = delete;

private:
    Descriptor* m_first;
    Descriptor* m_second;
};
} // namespace Orvane::ODBC
