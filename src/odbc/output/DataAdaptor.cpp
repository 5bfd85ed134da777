/*
 * Hands out one value piece by piece, by byte offset, for the output strategies to convert. A
 * result column has each piece read into a value object that the adaptor owns, while an output
 * parameter is cut from a value that belongs to the caller. Both record in m_moreData whether a
 * read left something behind. The returned reference can point to storage that the next read
 * overwrites, so a piece has to be used before the next one is asked for.
 */
#include "odbc/output/DataAdaptor.h"

#include "odbc/exceptions/ODBCExceptions.h"

#include "dsi/results/IResult.h"

#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <algorithm>
#include <cstring>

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
    // The same value object serves each read, so a NULL mark from an earlier one must not carry
    // over into this one.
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

OutputParamAdaptor::~OutputParamAdaptor() = default;

Support::SqlData& OutputParamAdaptor::GetData(std::int64_t offset, std::int64_t maxLength)
{
    // A character or binary value is handed out from the offset like a column, so a part and the
    // length of the rest can both be read; other values go out whole, once.
    if (m_data->IsNull() || !m_metadata->IsCharacterOrBinaryType())
    {
        // m_moreData starts out true, so the first read passes; a second read from offset 0 throws
        // unless SetMoreData(true) came between.
        if (!m_moreData && offset == 0)
        {
            throw ODBCInternalException(orvane_wstring("NoMoreDataToGet"));
        }
        m_moreData = false;
        return *m_data;
    }
    const std::int64_t total = m_data->GetLength();
    // The offset is clamped into the value, and a negative maxLength takes all that is left. With
    // 10 bytes, offset 4 and maxLength 3, bytes 4 to 6 go out and more remains; offset 7 then
    // gives the last 3 and ends the value.
    const std::int64_t start = std::min(std::max<std::int64_t>(offset, 0), total);
    const std::int64_t n = maxLength < 0 ? total - start : std::min(maxLength, total - start);
    if (m_slice == nullptr)
    {
        m_slice = Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(m_metadata);
    }
    m_slice->SetNull(false);
    m_slice->SetLength(static_cast<std::int32_t>(n));
    if (n > 0)
    {
        std::memcpy(m_slice->GetBuffer(), static_cast<const char*>(m_data->GetBuffer()) + start,
                    static_cast<std::size_t>(n));
    }
    m_moreData = start + n < total;
    return *m_slice;
}

void OutputParamAdaptor::ResetSqlData(Support::SqlData& data)
{
    // Only the pointer is kept, so the new value has to outlive its use here.
    m_data = &data;
    m_metadata = data.GetMetadata();
}
} // namespace Orvane::ODBC
