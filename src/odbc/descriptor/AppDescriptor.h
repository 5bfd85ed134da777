// Application descriptors (APD, ARD, and those the application allocates): the application's
// buffers for parameters and result columns as records, the bind offset captured before rows
// are walked, the bindings-changed flag a fetch rebuilds on, and the scan for parameters whose
// data comes with SQLPutData.
#pragma once

#include "odbc/descriptor/AppDescriptorRecord.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/descriptor/DescriptorRecordList.h"

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

namespace Orvane::ODBC
{
class AppDescriptor : public Descriptor
{
public:
    // Descriptors with a bookmark record (the implicit ARD and allocated ones) create record 0.
    AppDescriptor(HandleValue handle, std::shared_ptr<DSI::IMessageSource> messageSource, Support::ILogger* logger,
                  bool hasBookmarkRecord, Connection* owner, SQLSMALLINT allocType = SQL_DESC_ALLOC_AUTO);
    ~AppDescriptor() override;

    void GetField(IDiagnosticListener* listener, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                  SQLINTEGER bufferLength, SQLINTEGER* length, bool lengthInCharacters) override;
    void SetField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength) override;
    bool HasRecord(SQLSMALLINT record) override { return FindRecord(record) != nullptr; }
    void DropRecord(SQLSMALLINT record) override;
    void SetDescField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength) override;
    void CopyDesc(Descriptor& source) override;
    void GetRecord(IDiagnosticListener* listener, SQLSMALLINT record, SQLWCHAR* name, SQLSMALLINT bufferLength,
                   SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLSMALLINT* subType, SQLLEN* length,
                   SQLSMALLINT* precision, SQLSMALLINT* scale, SQLSMALLINT* nullable) override;
    void SetRecord(SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subType, SQLLEN length, SQLSMALLINT precision,
                   SQLSMALLINT scale, SQLPOINTER data, SQLLEN* octetLengthPtr, SQLLEN* indicatorPtr) override;
    bool IsImplementationDescriptor() const override { return false; }

    // The record, or the default record for an unbound one; beyond the records NoDataException
    // "InvalidDescIndex".
    AppDescriptorRecord& GetRecordOrDefault(SQLSMALLINT record);
    AppDescriptorRecord& GetOrCreateRecord(SQLSMALLINT record);
    // The bound record or null.
    AppDescriptorRecord* FindRecord(SQLSMALLINT record) { return m_records.Find(record); }
    void RecomputeCount() { m_records.RecomputeCount(); }
    // Captures the value SQL_DESC_BIND_OFFSET_PTR points to (0 without one).
    void CaptureBindOffset();
    // The same for a caller that holds the descriptor's lock (a fetch: once per row).
    void CaptureBindOffsetHeld() noexcept;
    std::ptrdiff_t GetBindOffsetInEffect() const noexcept { return m_bindOffsetInEffect; }
    // The next parameter whose length says SQL_DATA_AT_EXEC, after the one given (rows from 1);
    // the outputs change only when one is found.
    bool FindNextDataAtExecParam(bool firstCall, SQLUSMALLINT& parameter, SQLULEN& row, SQLULEN& processed);

    bool HasBookmarkRecord() const noexcept { return m_hasBookmarkRecord; }
    bool AreBindingsChanged() const noexcept { return m_bindingsChanged; }
    void SetBindingsChanged(bool changed) noexcept { m_bindingsChanged = changed; }

private:
    // Record 0 of a descriptor without a bookmark record: 07009 "BookmarkColumnNotSupported".
    void RejectBookmarkWithout(SQLSMALLINT record) const;

    DescriptorRecordList<AppDescriptorRecord> m_records{*this};
    AppDescriptorRecord m_defaultRecord;
    bool m_hasBookmarkRecord;
    std::ptrdiff_t m_bindOffsetInEffect = 0;
    bool m_bindingsChanged = true;
};

// A descriptor the application allocated: the statements that use it are told when it goes.
class ExplicitAppDescriptor : public AppDescriptor
{
public:
    ExplicitAppDescriptor(HandleValue handle, std::shared_ptr<DSI::IMessageSource> messageSource,
                          Support::ILogger* logger, Connection* owner);
    ~ExplicitAppDescriptor() override;

    bool IsUserAllocated() const override { return true; }
    void RegisterListener(IDescriptorStatement& statement) override;
    void UnregisterListener(IDescriptorStatement& statement) override;
    std::size_t GetListenerCount();

private:
    std::set<IDescriptorStatement*> m_listeners;
};
} // namespace Orvane::ODBC
