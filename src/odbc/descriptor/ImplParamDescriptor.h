// The implementation parameter descriptor: one record per parameter with its SQL type, filled by
// SQLBindParameter and SQLSetDescField or, after a prepare, by the data engine through the
// parameter manager interface while a description window is open.
#pragma once

#include "dsi/parameters/IParameterManager.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/descriptor/DescriptorRecordList.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"

#include <memory>
#include <vector>

namespace Orvane::DSI
{
class IQueryExecutor;
}

namespace Orvane::ODBC
{
class AutoPopulateParamSource;
class PushParamSource;

class ImplParamDescriptor : public Descriptor, public DSI::IParameterManager
{
public:
    ImplParamDescriptor(HandleValue handle, std::shared_ptr<DSI::IMessageSource> messageSource,
                        Support::ILogger* logger, IDescriptorStatement* statement, Connection* owner);
    ~ImplParamDescriptor() override;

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
    bool IsImplementationDescriptor() const override { return true; }

    // Outside PopulateFromQueryExecutor: "ParamRegistNotPermit"; number 0: "InvalidParamRegistIndex".
    DSI::IParameterSource& RegisterParameter(std::uint16_t parameterNumber) override;
    // Lets the data engine describe the parameters, then checks every record it left.
    void PopulateFromQueryExecutor(DSI::IQueryExecutor& executor);
    // Every record removed, COUNT 0: before the data engine describes a newly prepared query.
    void ClearForPopulate();
    // The source of one SQLPutData piece; takes and clears the record's changed flag.
    std::unique_ptr<PushParamSource> CreatePushParamSource(SQLSMALLINT parameterNumber);
    // At or beyond the records: 07009 "InvalidDescIndex".
    ImplParamDescriptorRecord& GetRecordOrDefault(SQLSMALLINT record);
    ImplParamDescriptorRecord& GetOrCreateRecord(SQLSMALLINT record);
    ImplParamDescriptorRecord* FindRecord(SQLSMALLINT record) { return m_records.Find(record); }
    void RecomputeCount() { m_records.RecomputeCount(); }

private:
    DescriptorRecordList<ImplParamDescriptorRecord> m_records{*this};
    ImplParamDescriptorRecord m_defaultRecord{0};
    bool m_registrationPermitted = false;
    std::vector<std::unique_ptr<AutoPopulateParamSource>> m_autoPopulateSources;
    IDescriptorStatement* m_statement;
};
} // namespace Orvane::ODBC
