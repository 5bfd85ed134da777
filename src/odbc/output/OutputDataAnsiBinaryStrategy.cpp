/*
 * Converts a value into the application's buffer through an SQL-to-C converter and resumes where
 * the last call stopped. Each round reads a chunk from the adaptor, converts it into a scratch
 * target laid over the free part of the buffer, and works back from the output length to the
 * source bytes used. m_consumed holds the source offset across calls until Restart, while the
 * count of bytes produced begins at zero in each call. The lengths are reported once the rounds
 * are over.
 */
#include "odbc/output/OutputStrategy.h"

#include "odbc/output/DataAdaptor.h"
#include "odbc/output/OutputValue.h"

#include "support/exceptions/DiagState.h"
#include "support/typed_data/ConversionResult.h"
#include "support/typed_data/IDiagnosticSink.h"
#include "support/typed_data/ISqlToCConverter.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::ODBC
{
OutputDataAnsiBinaryStrategy::OutputDataAnsiBinaryStrategy(ColumnOutput& owner, DataAdaptor& adaptor,
                                                           std::int16_t cType, bool totalLength,
                                                           Support::IDiagnosticSink& diagnostics,
                                                           std::int32_t wideUnitSize)
    : OutputStrategy(owner, adaptor, cType, totalLength),
      m_scratch(std::make_unique<Support::SqlCData>(cType)),
      m_diagnostics(diagnostics),
      m_wideUnitSize(wideUnitSize)
{
}

OutputDataAnsiBinaryStrategy::~OutputDataAnsiBinaryStrategy() = default;

// How many source bytes one call may take when each becomes two hex characters and a terminator
// must fit. A SQL_C_CHAR buffer of 11 bytes gives (11 - 1) / 2 = 5; a SQL_C_WCHAR buffer of 22
// bytes with 2-byte units gives (22 - 2) / 4 = 5. Other C types take one source byte per buffer
// byte.
std::int64_t OutputDataAnsiBinaryStrategy::SourceBytesPerCall(SQLLEN bufferLength) const
{
    if (m_cType == SQL_C_CHAR)
    {
        return bufferLength > 0 ? (bufferLength - 1) / 2 : 0;
    }
    if (m_cType == SQL_C_WCHAR)
    {
        const SQLLEN u = m_wideUnitSize;
        return (bufferLength > u ? bufferLength - u : 0) / (2 * u);
    }
    return bufferLength;
}

bool OutputDataAnsiBinaryStrategy::Convert(SQLLEN* lengthPtr, SQLLEN* indicatorPtr)
{
    const SQLLEN bufferLength = m_target->GetBufferLength();
    const std::int64_t perCall = SourceBytesPerCall(bufferLength);
    const bool hexText = m_adaptor.GetMetadata().IsBinaryType() && (m_cType == SQL_C_CHAR || m_cType == SQL_C_WCHAR);
    // Output bytes per source byte: 2 for narrow hex text, 4 for hex text in 2-byte wide units,
    // and 1 where bytes are copied one to one.
    const std::int64_t sourcePerOutputByte = hexText ? 2 * (m_cType == SQL_C_WCHAR ? m_wideUnitSize : 1) : 1;
    auto* base = static_cast<char*>(m_target->GetTargetAddress());

    // Each call writes from the start of its own buffer; a further chunk of the same call goes
    // after what this call produced, with the room left of this call's buffer.
    std::int64_t consumedThisCall = 0;
    SQLLEN produced = 0;
    do
    {
        Support::SqlData& data = m_adaptor.GetData(m_consumed, perCall - consumedThisCall);
        if (data.IsNull())
        {
            // Valid only before any byte was consumed; ApplyNullRule throws for a NULL in the
            // middle of a value.
            return ApplyNullRule(indicatorPtr);
        }
        // The converter is kept between rounds and calls, and is built again only when the buffer
        // length differs from the one it was made for.
        if (m_converter == nullptr || m_converterElementLength != bufferLength)
        {
            m_scratch->Reset(m_cType);
            m_scratch->SetBufferLength(bufferLength);
            m_converter = Support::TypedDataGlobals::GetConverterFactory().CreateNewSqlToCConverter(data, *m_scratch);
            m_converterElementLength = bufferLength;
        }
        m_scratch->Reset(m_cType);
        // The target moves past what this call already produced, so a further chunk is appended; a
        // null base stays null instead of becoming a small bogus address.
        m_scratch->SetBaseAddress(base == nullptr ? nullptr : base + produced);
        m_scratch->SetHasBuffer(base != nullptr);
        m_scratch->SetBufferLength(bufferLength - produced);
        const std::unique_ptr<Support::ConversionResult> result = m_converter->Convert(data, *m_scratch);
        // Both truncation codes end in the same warning, and the conversion goes on.
        if (result != nullptr && (result->GetResultCode() == Support::kConvCodeStringRightTruncation ||
                                  result->GetResultCode() == Support::kConvCodeStringRightTruncationError))
        {
            m_diagnostics.PostWarning(Support::DIAG_STR_RIGHT_TRUNC_WARNING, Support::ODBC_ERROR,
                                      Support::orvane_wstring("StrRightTruncWarn"), -1, -1);
        }
        // What this chunk wrote, never more than the room it had.
        const SQLLEN chunk = std::min<SQLLEN>(std::max<SQLLEN>(m_scratch->GetLengthOrIndicator(), 0),
                                              bufferLength - produced);
        // Turns output back into source bytes: 20 bytes of hex text at 4 per source byte mean 5
        // consumed. The limit to the chunk's length keeps the offset from passing what was read.
        const std::int64_t sourceBytes = std::min<std::int64_t>(chunk / sourcePerOutputByte, data.GetLength());
        m_consumed += sourceBytes;
        consumedThisCall += sourceBytes;
        produced += chunk;
        // Data is left if the adaptor holds more or if part of this chunk found no room; that part
        // is read again from m_consumed.
        m_moreData = m_adaptor.HasMoreData() || sourceBytes < data.GetLength();
        // Without progress the next round would ask for the same offset again and never end.
        if (sourceBytes == 0)
        {
            break;
        }
    } while (m_moreData && consumedThisCall < perCall);

    m_target->SetLengthOrIndicator(produced);
    m_lastProduced = produced;
    // A separate indicator says only that the value is not NULL. A cut value reports its whole
    // output length where the total is asked for (bound columns, output parameters): the rest of
    // the value is known, as the single-value converter of the pair knows it.
    if (indicatorPtr != nullptr && indicatorPtr != lengthPtr)
    {
        WriteOutputValue<SQLLEN>(indicatorPtr, 0);
    }
    if (lengthPtr != nullptr)
    {
        // For a cut value with the total asked for, the unread source is scaled to output size: 20
        // bytes produced and 3 source bytes left at 4 each report 32.
        const SQLLEN length = !m_moreData    ? produced
                              : m_totalLength ? produced + LengthOfTheRest() * sourcePerOutputByte
                                              : SQL_NO_TOTAL;
        WriteOutputValue<SQLLEN>(lengthPtr, length);
    }
    return m_moreData;
}
} // namespace Orvane::ODBC
