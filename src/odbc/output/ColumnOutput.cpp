/*
 * Moves one value from a result column or output parameter into an application buffer, in parts if
 * need be. An adaptor hides which of the two sources is read, and a strategy chosen from the
 * source type, the C type and the encodings does the conversion. Bind must come before
 * ConvertPart, which uses the strategy without a null test; Restart rewinds both objects for a new
 * value. The diagnostics sink is held by reference and must outlive the object.
 */
#include "odbc/output/ColumnOutput.h"

#include "odbc/output/DataAdaptor.h"
#include "odbc/output/OutputStrategy.h"

#include "support/typed_data/IDiagnosticSink.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypeConversionInfo.h"
#include "support/utilities/SaturateToInt32.h"

namespace Orvane::ODBC
{
using Support::orvane_wstring;

// The row is 64 bits wide here but goes into the diagnostic as 32 bits, hence the conversion.
DataWarningOrError::DataWarningOrError(bool isError, Support::DiagState state, const orvane_wstring& messageKey,
                                       std::int64_t row, std::int32_t column)
    : ErrorException(state, Support::ODBC_ERROR, messageKey, Support::SaturateToInt32(row), column), m_isError(isError)
{
}

ColumnOutput::ColumnOutput(DSI::IResult& result, const Support::SqlTypeMetadata& metadata,
                           std::uint16_t columnNumber, Support::IDiagnosticSink& diagnostics,
                           bool totalLength, const OutputSettings& settings)
    : m_adaptor(std::make_unique<ResultSetAdaptor>(result, metadata, columnNumber)),
      m_diagnostics(diagnostics),
      m_columnNumber(columnNumber),
      m_totalLength(totalLength),
      m_settings(settings)
{
}

// Parameters have no choice of length reporting: the total length is always requested.
ColumnOutput::ColumnOutput(Support::SqlData& parameter, std::uint16_t paramNumber,
                           Support::IDiagnosticSink& diagnostics, const OutputSettings& settings)
    : m_adaptor(std::make_unique<OutputParamAdaptor>(parameter, paramNumber)),
      m_diagnostics(diagnostics),
      m_columnNumber(paramNumber),
      m_totalLength(true),
      m_settings(settings)
{
}

// Defined here because the header only forward-declares the adaptor and strategy, and unique_ptr
// needs their complete types to delete them. The strategy, declared later, is destroyed before the
// adaptor it was built on.
ColumnOutput::~ColumnOutput() = default;

// SQL_C_DEFAULT becomes the default C type of the source's SQL type; any other code passes through
// unchanged.
std::int16_t ColumnOutput::ResolveCType(std::int16_t cType) const
{
    if (cType != SQL_C_DEFAULT)
    {
        return cType;
    }
    const Support::TDWType sqlIndex = m_adaptor->GetMetadata().GetTDWType();
    const Support::TDWType cIndex = Support::TypeConversionInfo::GetCDefaultType(sqlIndex);
    return Support::TypeConversionInfo::GetODBCTypeCode(cIndex);
}

void ColumnOutput::Bind(Support::SqlCData& target)
{
    const std::int16_t cType = ResolveCType(target.GetMetadata().GetCType());
    // Compares resolved types, so switching between SQL_C_DEFAULT and the explicit type it stands
    // for keeps the strategy and its state. A real change of type discards both.
    if (m_strategy == nullptr || m_strategy->GetCType() != cType)
    {
        m_strategy = ChooseStrategy(cType);
    }
    m_strategy->SetTarget(target);
}

// The order of the tests matters: a binary target is settled first, then a binary source, and only
// then do character encodings decide.
std::unique_ptr<OutputStrategy> ColumnOutput::ChooseStrategy(std::int16_t cType)
{
    const Support::SqlTypeMetadata& source = m_adaptor->GetMetadata();
    const bool narrow = source.IsNarrowCharacterType();
    const bool wide = source.IsWideCharacterType();
    const std::int32_t unit = m_settings.WideUnitSize();
    if (cType == SQL_C_BINARY)
    {
        if ((narrow || wide) && m_settings.transcodeBinaryCharacterData)
        {
            const Support::EncodingType to = narrow ? m_settings.narrowTargetEncoding : m_settings.wideTargetEncoding;
            // Character data already in the wanted encoding falls through to the plain binary
            // strategy, as does all of it when transcoding is off.
            if (source.GetEncoding() != to)
            {
                return std::make_unique<OutputDataWStreamStrategy>(*this, *m_adaptor, cType, m_totalLength,
                                                                   source.GetEncoding(), to, m_settings);
            }
        }
        return std::make_unique<OutputDataAnsiBinaryStrategy>(*this, *m_adaptor, cType, m_totalLength,
                                                               m_diagnostics, unit);
    }
    if (source.IsBinaryType())
    {
        return std::make_unique<OutputDataAnsiBinaryStrategy>(*this, *m_adaptor, cType, m_totalLength,
                                                               m_diagnostics, unit);
    }
    const Support::EncodingType target =
        cType == SQL_C_CHAR ? m_settings.ansiEncoding : m_settings.driverManagerEncoding;
    // Equal encodings allow a copy only for character targets. Another C type, SQL_C_LONG for
    // example, takes the stream strategy even when the source matches the driver manager's
    // encoding.
    if ((cType == SQL_C_CHAR || cType == SQL_C_WCHAR) && source.GetEncoding() == target)
    {
        return CreateNewOutputDataCopyStrategy(*this, *m_adaptor, cType, m_totalLength, m_settings);
    }
    return std::make_unique<OutputDataWStreamStrategy>(*this, *m_adaptor, cType, m_totalLength,
                                                       source.GetEncoding(), target, m_settings);
}

void ColumnOutput::Restart()
{
    m_adaptor->SetMoreData(true);
    // Restart may be called before the first Bind, when there is no strategy to rewind yet.
    if (m_strategy != nullptr)
    {
        m_strategy->Restart();
    }
}

bool ColumnOutput::ConvertPart(SQLLEN* lengthPtr, SQLLEN* indicatorPtr, std::int64_t row, bool postTruncation)
{
    // Stored before converting, because ThrowNullIndPtrNotSupplied reads m_row; set later, an
    // error raised during conversion would name the previous row.
    m_row = row;
    if (!m_strategy->Convert(lengthPtr, indicatorPtr))
    {
        return false;
    }
    // The cut is still returned as true, so a caller that suppresses the warning can record it.
    if (!postTruncation)
    {
        return true;
    }
    m_diagnostics.PostWarning(Support::DIAG_STR_RIGHT_TRUNC_WARNING, Support::ODBC_ERROR, orvane_wstring("StrRightTruncWarn"),
                              Support::SaturateToInt32(row), m_columnNumber);
    return true;
}

bool ColumnOutput::HasMoreData() const
{
    return m_strategy != nullptr && m_strategy->HasMoreData();
}

// Only the argument needs resolving, since Bind already gave the strategy a resolved type. Before
// the first Bind the answer is false.
bool ColumnOutput::HasSameCType(std::int16_t cType) const
{
    return m_strategy != nullptr && m_strategy->GetCType() == ResolveCType(cType);
}

void ColumnOutput::ThrowNullIndPtrNotSupplied() const
{
    throw DataWarningOrError(true, Support::DIAG_INDICATOR_VAR_REQUIRED, orvane_wstring("NullIndPtrNotSupplied"),
                             m_row, m_columnNumber);
}
} // namespace Orvane::ODBC
