#include "odbc/descriptor/ImplParamDescriptor.h"

#include "dsi/DSIException.h"
#include "dsi/IQueryExecutor.h"
#include "odbc/LockOrder.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/OrvaneWStringHelper.h"
#include "odbc/parameters/ParameterSources.h"
#include "support/trace/TraceMacros.h"

#include <cstring>

namespace Orvane::ODBC
{
using Support::DIAG_INVALID_DSCPTR_INDEX;
using Support::ErrorException;
using Support::orvane_wstring;

namespace
{
void RejectBookmark(SQLSMALLINT record)
{
    if (record == 0)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "BookmarkColumnNotSupported"));
    }
    if (record < 0)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
    }
}
} // namespace

ImplParamDescriptor::ImplParamDescriptor(HandleValue handle, std::shared_ptr<DSI::IMessageSource> messageSource,
                                         Support::ILogger* logger, IDescriptorStatement* statement,
                                         Connection* owner)
    : Descriptor(handle, std::move(messageSource), logger, owner, SQL_DESC_ALLOC_AUTO, 1, FieldHolder::kImplParam,
                 LockOrder::kImplParamDescriptor),
      m_statement(statement)
{
}

ImplParamDescriptor::~ImplParamDescriptor() = default;

void ImplParamDescriptor::GetField(IDiagnosticListener* listener, SQLSMALLINT record, SQLSMALLINT field,
                                   SQLPOINTER value, SQLINTEGER bufferLength, SQLINTEGER* length,
                                   bool lengthInCharacters)
{
    GetFieldWith(field, value, length, [&] {
        RejectBookmark(record);
        const ImplParamDescriptorRecord& found = GetRecordOrDefault(record);
        found.GetField(listener, field, value, bufferLength, length, lengthInCharacters);
        if (field == SQL_DESC_CONCISE_TYPE && value != nullptr && m_statement != nullptr)
        {
            SQLSMALLINT type = 0;
            std::memcpy(&type, value, sizeof type);
            type = DescriptorHelper::AdaptConciseTypeWithOdbcVersion(type, m_statement->GetStatementOdbcVersion());
            std::memcpy(value, &type, sizeof type);
        }
    });
}

void ImplParamDescriptor::SetField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength)
{
    SetFieldWith(m_records, field, value, [&] {
        RejectBookmark(record);
        GetOrCreateRecord(record).SetField(field, value, bufferLength);
    });
}

void ImplParamDescriptor::SetDescField(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                                       SQLINTEGER bufferLength)
{
    if (field == SQL_DESC_UNNAMED)
    {
        if (record == 0)
        {
            ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "BookmarkColumnNotSupported"));
        }
        if (reinterpret_cast<std::intptr_t>(value) == SQL_NAMED)
        {
            ORVANE_THROW(OdbcError(Support::DIAG_INVALID_ATTR_OPT_IDENT, "DescUnnamedNotAllowed"));
        }
    }
    Descriptor::SetDescField(record, field, value, bufferLength);
}

ImplParamDescriptorRecord& ImplParamDescriptor::GetRecordOrDefault(SQLSMALLINT record)
{
    if (!m_records.IsSlot(record))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
    }
    return m_records.BoundOr(record, m_defaultRecord);
}

ImplParamDescriptorRecord& ImplParamDescriptor::GetOrCreateRecord(SQLSMALLINT record)
{
    return m_records.GetOrCreate(record, [](SQLSMALLINT number) {
        return std::make_unique<ImplParamDescriptorRecord>(number);
    });
}

void ImplParamDescriptor::DropRecord(SQLSMALLINT record)
{
    // The bookmark record of parameters is never bound.
    if (record > 0)
    {
        m_records.Drop(record);
    }
}

void ImplParamDescriptor::ClearForPopulate()
{
    Support::CriticalSectionLock lock(GetLock());
    m_records.Clear(0);
    GetHeader().SetCount(0);
}

void ImplParamDescriptor::GetRecord(IDiagnosticListener* listener, SQLSMALLINT record, SQLWCHAR* name,
                                    SQLSMALLINT bufferLength, SQLSMALLINT* nameLength, SQLSMALLINT* type,
                                    SQLSMALLINT* subType, SQLLEN* length, SQLSMALLINT* precision,
                                    SQLSMALLINT* scale, SQLSMALLINT* nullable)
{
    Support::CriticalSectionLock lock(GetLock());
    RejectBookmark(record);
    const ImplParamDescriptorRecord& found = GetRecordOrDefault(record);
    ReadRecordFields([&](SQLSMALLINT field, SQLPOINTER value, SQLINTEGER size, SQLINTEGER* written, bool characters)
                     { found.GetField(listener, field, value, size, written, characters); },
                     name, bufferLength, nameLength, type, subType, length, precision, scale, nullable);
}

void ImplParamDescriptor::SetRecord(SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subType, SQLLEN length,
                                    SQLSMALLINT precision, SQLSMALLINT scale, SQLPOINTER data, SQLLEN*, SQLLEN*)
{
    RejectBookmark(record);
    Support::CriticalSectionLock lock(GetLock());
    GetOrCreateRecord(record);
    SetRecordTypeFields(record, type, subType, length, precision, scale);
    SetPointerField(record, SQL_DESC_DATA_PTR, data);
}

void ImplParamDescriptor::CopyDesc(Descriptor& source)
{
    auto resetRecords = [&](SQLSMALLINT count) {
        m_records.Clear(count);
        IgnoringMissingField([&] {
            GetHeader().SetRowsProcessedPtr(source.GetPointerField(0, SQL_DESC_ROWS_PROCESSED_PTR));
        });
    };
    auto copyRecord = [&](SQLSMALLINT record) {
        SetIntegerField(record, SQL_DESC_UNSIGNED, source.GetIntegerField(record, SQL_DESC_UNSIGNED));
        static constexpr SQLSMALLINT kFields[] = {SQL_DESC_PARAMETER_TYPE, SQL_DESC_CASE_SENSITIVE,
                                                  SQL_DESC_UNNAMED};
        for (SQLSMALLINT field : kFields)
        {
            IgnoringMissingField([&] { SetIntegerField(record, field, source.GetIntegerField(record, field)); });
        }
        IgnoringMissingField([&] {
            SQLINTEGER bytes = 0;
            source.GetField(nullptr, record, SQL_DESC_NAME, nullptr, 0, &bytes, false);
            std::vector<unsigned char> text(static_cast<std::size_t>(bytes) + 4, 0);
            source.GetField(nullptr, record, SQL_DESC_NAME, text.data(), static_cast<SQLINTEGER>(text.size()),
                            nullptr, false);
            SetField(record, SQL_DESC_NAME, text.data(), bytes);
        });
    };
    CopyDescWith(source, 1, resetRecords, copyRecord);
}

DSI::IParameterSource& ImplParamDescriptor::RegisterParameter(std::uint16_t parameterNumber)
{
    if (parameterNumber == 0)
    {
        ORVANE_THROW(DSI::CallbackException(Support::ODBC_ERROR, orvane_wstring("InvalidParamRegistIndex")));
    }
    Support::CriticalSectionLock lock(GetLock());
    if (!m_registrationPermitted)
    {
        ORVANE_THROW(DSI::BadStateException(Support::ODBC_ERROR, orvane_wstring("ParamRegistNotPermit")));
    }
    if (parameterNumber > 32767)
    {
        ORVANE_THROW(DSI::CallbackException(Support::ODBC_ERROR, orvane_wstring("InvalidParamRegistIndex")));
    }
    try
    {
        ImplParamDescriptorRecord& record = GetOrCreateRecord(static_cast<SQLSMALLINT>(parameterNumber));
        const bool changed = record.TakeMetadataChanged();
        m_autoPopulateSources.push_back(std::make_unique<AutoPopulateParamSource>(record, changed));
        return *m_autoPopulateSources.back();
    }
    catch (const ErrorException& exception)
    {
        ORVANE_THROW(DSI::CallbackException(Support::DIAG_GENERAL_ERROR, exception.GetComponentId(),
                                            exception.GetMessageKeyOrText(), exception.GetRowNumber(),
                                            exception.GetColumnNumber()));
    }
}

void ImplParamDescriptor::PopulateFromQueryExecutor(DSI::IQueryExecutor& executor)
{
    Support::CriticalSectionLock lock(GetLock());
    m_registrationPermitted = true;
    try
    {
        // The data engine walks the parameters by number; each is registered when first asked for.
        class RegisteringSources : public DSI::IParameterSources
        {
        public:
            RegisteringSources(ImplParamDescriptor& ipd, std::uint16_t count) : m_ipd(ipd), m_count(count) {}
            std::uint16_t GetParameterCount() override { return m_count; }
            DSI::IParameterSource& GetParameter(std::uint16_t number) override
            {
                return m_ipd.RegisterParameter(number);
            }

        private:
            ImplParamDescriptor& m_ipd;
            std::uint16_t m_count;
        } sources(*this, executor.GetNumParams());
        executor.PopulateParameters(sources);
    }
    catch (...)
    {
        m_registrationPermitted = false;
        m_autoPopulateSources.clear();
        throw;
    }
    m_registrationPermitted = false;
    m_autoPopulateSources.clear();
    for (std::size_t i = 1; i < m_records.GetSlotCount(); ++i)
    {
        if (m_records[i])
        {
            m_records[i]->CheckConsistency(m_records[i]->GetMetadata().GetConciseType(), m_records[i]->GetMetadata());
        }
    }
}

std::unique_ptr<PushParamSource> ImplParamDescriptor::CreatePushParamSource(SQLSMALLINT parameterNumber)
{
    Support::CriticalSectionLock lock(GetLock());
    ImplParamDescriptorRecord& record = GetOrCreateRecord(parameterNumber);
    const bool changed = record.TakeMetadataChanged();
    return std::make_unique<PushParamSource>(record, changed);
}
} // namespace Orvane::ODBC
