#include "odbc/output/OutputStrategy.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/DataAdaptor.h"
#include "odbc/output/OutputValue.h"
#include "odbc/output/OutputSettings.h"

#include "support/text/IStreamConverter.h"
#include "support/text/Platform.h"
#include "support/text/StreamConverterFactory.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlData.h"

#include <limits>

namespace Orvane::ODBC
{
namespace
{
std::int32_t UnitSize(Support::EncodingType encoding)
{
    switch (encoding)
    {
    case Support::kEncUtf16Le:
    case Support::kEncUtf16Be:
        return 2;
    case Support::kEncUtf32Le:
    case Support::kEncUtf32Be:
        return 4;
    default:
        return 1;
    }
}

std::int32_t ClampToInt32(SQLLEN value)
{
    return value > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                            : static_cast<std::int32_t>(value);
}
} // namespace

OutputDataWStreamStrategy::OutputDataWStreamStrategy(ColumnOutput& owner, DataAdaptor& adaptor, std::int16_t cType,
                                                     bool totalLength, Support::EncodingType source,
                                                     Support::EncodingType target, const OutputSettings& settings)
    : OutputStrategy(owner, adaptor, cType, totalLength),
      m_transcoder(Support::Platform::Get().GetStreamConverterFactory().CreateConverter(
          source, target, cType == SQL_C_CHAR || cType == SQL_C_WCHAR)),
      m_sourceEncoding(source),
      m_targetEncoding(target),
      m_chunkSize(settings.chunkSize > 0 ? settings.chunkSize : 65532),
      m_scanLimit(settings.lengthScanLimit > 0 ? settings.lengthScanLimit : 65532),
      m_unitSize(UnitSize(target))
{
}

OutputDataWStreamStrategy::~OutputDataWStreamStrategy() = default;

void OutputDataWStreamStrategy::Reset()
{
    m_transcoder->Reset();
    // A source left over from the last value must not be converted into this one.
    m_transcoder->SetSource(nullptr, 0);
}

bool OutputDataWStreamStrategy::Convert(SQLLEN* lengthPtr, SQLLEN* indicatorPtr)
{
    // Whole code units only: a part never ends inside a unit.
    SQLLEN room = m_target->GetTargetAddress() == nullptr ? 0 : m_target->GetBufferLength();
    room -= room % m_unitSize;
    m_transcoder->SetTarget(m_target->GetTargetAddress(), ClampToInt32(room));
    if (indicatorPtr != nullptr)
    {
        WriteOutputValue<SQLLEN>(indicatorPtr, 0);
    }
    for (;;)
    {
        if (m_transcoder->HasMoreData())
        {
            const std::int32_t n = m_transcoder->Convert(false);
            if (n == -1)
            {
                continue;
            }
            if (m_adaptor.HasMoreData() || m_transcoder->HasMoreData())
            {
                if (lengthPtr != nullptr)
                {
                    WriteOutputValue<SQLLEN>(lengthPtr, m_totalLength ? CalculateLengthToEnd(n) : SQL_NO_TOTAL);
                }
                return true;
            }
            m_moreData = false;
            if (lengthPtr != nullptr)
            {
                WriteOutputValue<SQLLEN>(lengthPtr, n);
            }
            return false;
        }
        if (m_adaptor.HasMoreData())
        {
            Support::SqlData& data = m_adaptor.GetData(m_consumed, m_chunkSize);
            if (data.IsNull())
            {
                return ApplyNullRule(indicatorPtr);
            }
            m_consumed += data.GetLength();
            m_transcoder->SetSource(data.GetBuffer(), data.GetLength());
            continue;
        }
        const std::int32_t n = m_transcoder->Convert(true);
        if (lengthPtr != nullptr)
        {
            WriteOutputValue<SQLLEN>(lengthPtr, n);
        }
        m_moreData = false;
        return false;
    }
}

SQLLEN OutputDataWStreamStrategy::CalculateLengthToEnd(std::int32_t lengthSoFar)
{
    unsigned char scratch[1024];
    std::int64_t sum = 0;
    std::int64_t read = 0;
    for (;;)
    {
        if (m_transcoder->HasMoreData())
        {
            m_transcoder->SetTarget(scratch, sizeof(scratch));
            const std::int32_t n = m_transcoder->Convert(false);
            // Input used up: what this scratch received is counted, and the next chunk is read.
            sum += n != -1 ? n : m_transcoder->Convert(true);
            continue;
        }
        if (!m_adaptor.HasMoreData())
        {
            return lengthSoFar + sum;
        }
        // Past the scan limit the total is not known.
        if (read >= m_scanLimit)
        {
            return SQL_NO_TOTAL;
        }
        Support::SqlData& data = m_adaptor.GetData(m_consumed + read, m_chunkSize);
        if (data.IsNull())
        {
            throw ODBCInternalException(Support::orvane_wstring("InvalidSrcData"));
        }
        read += data.GetLength();
        m_transcoder->SetSource(data.GetBuffer(), data.GetLength());
    }
}
} // namespace Orvane::ODBC
