// The implementation row descriptor: it keeps no records of its own but answers every record
// field from the column list of the statement's current result, so the descriptor calls, the
// describe calls and SQLColAttribute see the result's metadata directly. Only the two header
// pointers can be set.
#pragma once

#include "odbc/LockOrder.h"
#include "odbc/descriptor/Descriptor.h"

namespace Orvane::DSI
{
class IColumn;
class IColumns;
} // namespace Orvane::DSI

namespace Orvane::ODBC
{
class ImplRowDescriptor : public Descriptor
{
public:
    ImplRowDescriptor(HandleValue handle, std::shared_ptr<DSI::IMessageSource> messageSource,
                      Support::ILogger* logger, IDescriptorStatement* statement, Connection* owner);

    void GetField(IDiagnosticListener* listener, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                  SQLINTEGER bufferLength, SQLINTEGER* length, bool lengthInCharacters) override;
    void SetField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength) override;
    bool HasRecord(SQLSMALLINT record) override;
    void CopyDesc(Descriptor& source) override;
    void GetRecord(IDiagnosticListener* listener, SQLSMALLINT record, SQLWCHAR* name, SQLSMALLINT bufferLength,
                   SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLSMALLINT* subType, SQLLEN* length,
                   SQLSMALLINT* precision, SQLSMALLINT* scale, SQLSMALLINT* nullable) override;
    void SetRecord(SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subType, SQLLEN length, SQLSMALLINT precision,
                   SQLSMALLINT scale, SQLPOINTER data, SQLLEN* octetLengthPtr, SQLLEN* indicatorPtr) override;
    bool IsImplementationDescriptor() const override { return true; }

    // The columns of the current result (null: none); COUNT follows them.
    void Populate(DSI::IColumns* columns);
    bool IsPopulated() const noexcept { return m_populated; }
    // The columns' owner goes: no column stays reachable (COUNT 0; populated stays as it was).
    void DropColumns();
    // 1 to COUNT; else NoDataException "DescRecNotFound".
    DSI::IColumn& GetColumn(SQLSMALLINT record);

protected:
    Support::CriticalSection* GetOuterLock() override;

private:
    void GetRecordField(IDiagnosticListener* listener, DSI::IColumn& column, SQLSMALLINT field, SQLPOINTER value,
                        SQLINTEGER bufferLength, SQLINTEGER* length, bool lengthInCharacters);

    DSI::IColumns* m_columns = nullptr;
    bool m_populated = false;
    IDescriptorStatement* m_statement;
    // Stands in for the statement's lock when there is no statement.
    Support::CriticalSection m_noStatementLock{LockOrder::kUnboundRowDescriptor};
};
} // namespace Orvane::ODBC
