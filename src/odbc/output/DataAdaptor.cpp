#include "odbc/output/DataAdaptor.h"

#include "odbc/exceptions/ODBCExceptions.h"

#include "dsi/results/IResult.h"

#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::ODBC
{
using Support::orvane_wstring;

ResultSetAdaptor::ResultSetAdaptor(DSI::IResult& result, const Support::SqlTypeMetadata& metadata,
                                   std::uint16_t columnNumber)
    : DataAdaptor(metadata),
      m_result(result),
      m_data(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(&metadata)),
      m_columnNumber(columnNumber),
      m_columnIndex(static_cast<std::uint16_t>(columnNumber - 1))
{
}

ResultSetAdaptor::~ResultSetAdaptor() = default;

Support::SqlData& ResultSetAdaptor::GetData(std::int64_t offset, std::int64_t maxLength)
{
    m_data->SetNull(false);
    m_moreData = m_result.RetrieveData(m_columnIndex, *m_data, offset, maxLength);
    return *m_data;
}

void ResultSetAdaptor::ResetSqlData(Support::SqlData&)
{
    throw ODBCInternalException(orvane_wstring("InvalidSrcData"));
}

OutputParamAdaptor::OutputParamAdaptor(Support::SqlData& data, std::uint16_t paramNumber)
    : DataAdaptor(*data.GetMetadata()), m_data(&data), m_paramNumber(paramNumber)
{
}

Support::SqlData& OutputParamAdaptor::GetData(std::int64_t, std::int64_t)
{
    if (!m_moreData)
    {
        throw ODBCInternalException(orvane_wstring("NoMoreDataToGet"));
    }
    m_moreData = false;
    return *m_data;
}

void OutputParamAdaptor::ResetSqlData(Support::SqlData& data)
{
    m_data = &data;
    m_metadata = data.GetMetadata();
}
} // namespace Orvane::ODBC
