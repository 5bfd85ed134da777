/*
 * Holds what the output strategies share: the position in the value, the handling of NULL and the
 * count of unread source bytes, along with the choice of a copy strategy by code-unit size. A
 * strategy's Convert advances m_consumed and m_moreData from call to call, and Restart sets both
 * back before a new value is read.
 */
#include "odbc/output/OutputStrategy.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/ColumnOutput.h"
#include "odbc/output/OutputValue.h"
#include "odbc/output/DataAdaptor.h"
#include "odbc/output/OutputSettings.h"

#include "dsi/results/IResult.h"

#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlData.h"

namespace Orvane::ODBC
{
OutputStrategy::OutputStrategy(ColumnOutput& owner, DataAdaptor& adaptor, std::int16_t cType, bool totalLength)
    : m_owner(owner), m_adaptor(adaptor), m_cType(cType), m_totalLength(totalLength)
{
}

void OutputStrategy::Restart()
{
    m_consumed = 0;
    m_moreData = true;
    Reset();
}

bool OutputStrategy::ApplyNullRule(SQLLEN* indicatorPtr)
{
    // A value that already gave out bytes cannot turn NULL.
    if (m_consumed != 0)
    {
        throw ODBCInternalException(Support::orvane_wstring("InvalidSrcData"));
    }
    m_target->SetNull(true);
    // Without an indicator there is nowhere to report the NULL, so the owner raises the error
    // before the pointer is written through.
    if (indicatorPtr == nullptr)
    {
        m_owner.ThrowNullIndPtrNotSupplied();
    }
    WriteOutputValue<SQLLEN>(indicatorPtr, SQL_NULL_DATA);
    m_moreData = false;
    return false;
}

std::int64_t OutputStrategy::LengthOfTheRest()
{
    // Reading the whole rest changes the adaptor's flag, so it is saved and put back. The read can
    // also overwrite the adaptor's last piece, which must have been used by then.
    const bool adaptorMore = m_adaptor.HasMoreData();
    const std::int64_t rest = m_adaptor.GetData(m_consumed, DSI::kRetrieveAll).GetLength();
    m_adaptor.SetMoreData(adaptorMore);
    return rest;
}

std::unique_ptr<OutputStrategy> CreateNewOutputDataCopyStrategy(ColumnOutput& owner, DataAdaptor& adaptor,
                                                                std::int16_t cType, bool totalLength,
                                                                const OutputSettings& settings)
{
    // Only SQL_C_WCHAR depends on the driver manager's encoding; other C types are copied in
    // single bytes.
    const std::int32_t size = cType == SQL_C_WCHAR ? settings.WideUnitSize() : 1;
    switch (size)
    {
    case 1:
        return std::make_unique<OutputDataCopyStrategy<1>>(owner, adaptor, cType, totalLength);
    case 2:
        return std::make_unique<OutputDataCopyStrategy<2>>(owner, adaptor, cType, totalLength);
    case 4:
        return std::make_unique<OutputDataCopyStrategy<4>>(owner, adaptor, cType, totalLength);
    default:
        throw ODBCInternalException(Support::orvane_wstring("UnsupportedCodeUnitSize"),
                                    {Support::orvane_wstring(std::to_string(size))});
    }
}
} // namespace Orvane::ODBC
