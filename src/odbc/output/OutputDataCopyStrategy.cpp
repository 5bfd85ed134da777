#include "odbc/output/OutputStrategy.h"

#include "odbc/output/DataAdaptor.h"
#include "odbc/output/OutputValue.h"

#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlData.h"

#include <algorithm>
#include <cstring>

namespace Orvane::ODBC
{
template <int N> bool OutputDataCopyStrategy<N>::Convert(SQLLEN* lengthPtr, SQLLEN* indicatorPtr)
{
    // Room counts whole code units: an odd byte at the end of a wide buffer stays unused.
    SQLLEN capacity = m_target->GetBufferLength();
    capacity -= capacity % N;
    auto* destination = static_cast<unsigned char*>(m_target->GetTargetAddress());
    if (capacity < N || destination == nullptr)
    {
        if (m_consumed == 0 && m_adaptor.GetData(0, 0).IsNull())
        {
            return ApplyNullRule(indicatorPtr);
        }
        m_moreData = true;
        ReportLengths(lengthPtr, indicatorPtr, 0, 0);
        return true;
    }

    std::int64_t room = capacity - N;
    std::int64_t copied = 0;
    std::int64_t available = 0;
    do
    {
        Support::SqlData& data = m_adaptor.GetData(m_consumed, room);
        if (data.IsNull())
        {
            return ApplyNullRule(indicatorPtr);
        }
        const std::int64_t n = std::min<std::int64_t>(room, data.GetLength());
        if (n > 0)
        {
            std::memcpy(destination + copied, data.GetBuffer(), static_cast<std::size_t>(n));
        }
        m_consumed += n;
        m_moreData = m_adaptor.HasMoreData() || n < data.GetLength();
        available += data.GetLength();
        copied += n;
        room -= n;
    } while (m_moreData && room > 0);

    // A part fills the buffer up to its terminator even when that cuts a surrogate pair:
    // applications take a truncated part as exactly that long and join the parts as code units.
    std::memset(destination + copied, 0, N);
    ReportLengths(lengthPtr, indicatorPtr, copied, available);
    return m_moreData;
}

template <int N>
void OutputDataCopyStrategy<N>::ReportLengths(SQLLEN* lengthPtr, SQLLEN* indicatorPtr, std::int64_t copied,
                                              std::int64_t available)
{
    if (indicatorPtr != nullptr)
    {
        WriteOutputValue<SQLLEN>(indicatorPtr, 0);
    }
    if (lengthPtr == nullptr)
    {
        return;
    }
    if (!m_moreData)
    {
        WriteOutputValue<SQLLEN>(lengthPtr, lengthPtr == indicatorPtr ? copied : available);
    }
    else if (m_totalLength)
    {
        WriteOutputValue<SQLLEN>(lengthPtr, copied + LengthOfTheRest());
    }
    else
    {
        WriteOutputValue<SQLLEN>(lengthPtr, SQL_NO_TOTAL);
    }
}

template class OutputDataCopyStrategy<1>;
template class OutputDataCopyStrategy<2>;
template class OutputDataCopyStrategy<4>;
} // namespace Orvane::ODBC
