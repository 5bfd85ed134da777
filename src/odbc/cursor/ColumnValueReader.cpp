/*
 * Reads a column value in one piece from the result into an SqlData buffer and converts it into
 * the application's target. Bind has to come before Read, because it sets the target and makes the
 * converter. The buffer and converter are reused from row to row, so Read clears what the last row
 * left behind.
 */
#include "odbc/cursor/ColumnValueReader.h"

#include "odbc/diagnostics/DiagManager.h"
#include "odbc/output/ColumnOutput.h"
#include "odbc/output/OutputValue.h"

#include "dsi/results/IResult.h"

#include "support/typed_data/ConversionResult.h"
#include "support/typed_data/ISqlToCConverter.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::ODBC
{
ColumnValueReader::ColumnValueReader(DSI::IResult& result, const Support::SqlTypeMetadata& metadata,
                                     std::uint16_t columnNumber, DiagManager& diagnostics)
    : m_result(result),
      m_data(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(&metadata)),
      m_diagnostics(diagnostics),
      m_columnNumber(columnNumber)
{
}

ColumnValueReader::~ColumnValueReader() = default;

// The shape is recorded after the converter is made, so if creation throws, the old converter and
// its old shape still belong together.
void ColumnValueReader::MakeConverter(Support::SqlCData& target)
{
    m_converter = Support::TypedDataGlobals::GetConverterFactory().CreateNewSqlToCConverter(*m_data, target);
    const Support::SqlCTypeMetadata& metadata = target.GetMetadata();
    m_converterShape = {metadata.GetCType(), metadata.GetPrecision(), metadata.GetScale(),
                        metadata.GetLengthOrIntervalPrecision()};
}

bool ColumnValueReader::Read(SQLLEN* lengthPtr, SQLLEN* indicatorPtr, std::int64_t row)
{
    // The buffer is shared by successive rows; without this a NULL from the row before could be
    // taken for this row's value.
    m_data->SetNull(false);
    m_result.RetrieveData(static_cast<std::uint16_t>(m_columnNumber - 1), *m_data, 0, DSI::kRetrieveAll);
    m_target->SetHasIndicator(indicatorPtr != nullptr);
    std::unique_ptr<Support::ConversionResult> result = m_converter->Convert(*m_data, *m_target);
    if (m_data->IsNull())
    {
        // For NULL only the indicator is written; a separate length variable keeps its old
        // content.
        if (indicatorPtr == nullptr)
        {
            throw DataWarningOrError(true, Support::DIAG_INDICATOR_VAR_REQUIRED,
                                     Support::orvane_wstring("NullIndPtrNotSupplied"), row, m_columnNumber);
        }
        WriteOutputValue<SQLLEN>(indicatorPtr, SQL_NULL_DATA);
        return false;
    }
    if (lengthPtr != nullptr)
    {
        WriteOutputValue<SQLLEN>(lengthPtr, m_target->GetLengthOrIndicator());
    }
    // When both pointers are the same variable, writing 0 would destroy the length just stored. A
    // 4-byte value gives length 4 and indicator 0 in separate variables, but 4 in a shared one.
    if (indicatorPtr != nullptr && indicatorPtr != lengthPtr)
    {
        WriteOutputValue<SQLLEN>(indicatorPtr, 0);
    }
    if (result == nullptr)
    {
        return false;
    }
    // An error is thrown from here; a warning is posted and leaves the row fetched with it.
    Support::ConversionResult::ReportAndRelease(m_diagnostics, std::move(result),
                                                static_cast<std::int16_t>(m_columnNumber),
                                                static_cast<std::int32_t>(row));
    return true;
}
} // namespace Orvane::ODBC
