#include "odbc/parameters/ParameterSets.h"

#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/parameters/ParameterSources.h"

#include "support/OdbcTypes.h"

namespace Orvane::ODBC
{
ParameterSet::ParameterSet(ImplParamDescriptor& ipd, std::uint16_t count, bool input)
{
    for (std::uint16_t n = 1; n <= count; ++n)
    {
        ImplParamDescriptorRecord* record = ipd.FindRecord(static_cast<SQLSMALLINT>(n));
        if (record == nullptr)
        {
            throw ODBCInternalException(Support::orvane_wstring("DescRecNotFound"));
        }
        const SQLSMALLINT type = record->GetParameterType();
        const bool wanted = type == SQL_PARAM_INPUT_OUTPUT || (input ? type == SQL_PARAM_INPUT : type == SQL_PARAM_OUTPUT);
        if (!wanted)
        {
            continue;
        }
        m_items.push_back(std::make_unique<ExecuteParamSource>(*record, record->IsMetadataChanged(), input));
        m_records.push_back(record);
    }
}

ParameterSet::~ParameterSet() = default;

DSI::IParameterSource& InputParameterSet::GetParameter(std::uint16_t position)
{
    return m_set.GetItem(position);
}
} // namespace Orvane::ODBC
