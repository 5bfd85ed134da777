/*
 * Delivers output parameters from the data engine to the application's bound buffers, one set
 * behind the engine's progress. MoveNext first converts the set it handed out last, then hands out
 * the next one, so it must be called until it returns false or the last set is never delivered.
 * ConvertOutputs sends each parameter down one of two paths: ColumnOutput when both sides are
 * character or binary, a single-value converter otherwise. Both helpers are cached by parameter
 * position in m_outputs, which runs parallel to m_set.
 */
#include "odbc/parameters/OutputParamSetIter.h"

#include "odbc/ApplicationLength.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/AppDescriptorRecord.h"
#include "odbc/descriptor/DescriptorHeader.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/ColumnOutput.h"
#include "odbc/output/DataAdaptor.h"
#include "odbc/output/OutputValue.h"
#include "odbc/parameters/ParameterSetStatusSet.h"
#include "odbc/parameters/ParameterSources.h"

#include "support/exceptions/ErrorException.h"
#include "support/typed_data/ConversionResult.h"
#include "support/typed_data/ISqlToCConverter.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/utilities/SaturateToInt32.h"

#include <cstring>

namespace Orvane::ODBC
{
using Support::ErrorException;
using Support::orvane_wstring;

namespace
{
// SQL_C_DEFAULT can count as text or binary because the caller has already checked that the SQL
// side is.
bool IsTextOrBinaryC(std::int16_t cType)
{
    return cType == SQL_C_CHAR || cType == SQL_C_WCHAR || cType == SQL_C_BINARY || cType == SQL_C_DEFAULT;
}
} // namespace

OutputParamSetIter::OutputParamSetIter(DiagManager& diagnostics, AppDescriptor& apd, ImplParamDescriptor& ipd,
                                       std::uint16_t count, ParameterSetStatusSet& statuses)
    : m_diagnostics(diagnostics), m_apd(apd), m_set(ipd, count, false), m_statuses(statuses)
{
    m_outputs.resize(m_set.GetCount());
}

OutputParamSetIter::~OutputParamSetIter() = default;

bool OutputParamSetIter::MoveNext()
{
    // With two sets, the first call converts nothing, the second converts set 0 and the third
    // converts set 1 and returns false.
    if (m_pending)
    {
        // Cleared before the conversion, so a set that throws is not converted again by the next
        // call.
        m_pending = false;
        // m_pending is set only after m_moved was raised, so this cannot go below zero.
        const std::uint64_t set = m_moved - 1;
        try
        {
            ConvertOutputs(set);
        }
        catch (const ErrorException&)
        {
            // Marks the set before the error travels on; an exception of another type passes with
            // the status unchanged.
            m_statuses.SetStatus(set, DSI::kParameterSetFailed);
            throw;
        }
    }
    if (m_moved >= m_statuses.GetCount())
    {
        return false;
    }
    ++m_moved;
    m_pending = true;
    return true;
}

void OutputParamSetIter::ConvertOutputs(std::uint64_t set)
{
    const SQLULEN row = m_statuses.GetRow(set);
    const std::int32_t rowNumber = Support::SaturateToInt32(row + 1);
    // The offset is captured again for each set, before the records are positioned with it.
    m_apd.CaptureBindOffset();
    const std::ptrdiff_t bindOffset = m_apd.GetBindOffsetInEffect();
    const SQLULEN bindType = m_apd.GetHeader().GetBindType();
    for (std::uint16_t i = 0; i < m_set.GetCount(); ++i)
    {
        ExecuteParamSource& item = m_set.GetItem(i);
        ImplParamDescriptorRecord& impl = m_set.GetRecord(i);
        const auto number = static_cast<std::uint16_t>(impl.GetParameterNumber());
        AppDescriptorRecord* record = m_apd.FindRecord(static_cast<SQLSMALLINT>(number));
        if (record == nullptr)
        {
            throw ODBCInternalException(orvane_wstring("DescRecNotFound"));
        }
        record->PositionOnRow(bindOffset, static_cast<std::ptrdiff_t>(row), bindType);
        SQLLEN* indicator = record->GetCurrentIndicator();
        SQLLEN* length = record->GetCurrentOctetLength();
        Support::SqlCData& target = record->GetCData();
        // A parameter without a buffer is skipped when its indicator reads SQL_NULL_DATA; with
        // another reading, or none, it is an error for this row and parameter.
        if (target.GetTargetAddress() == nullptr)
        {
            if (ReadApplicationLength(indicator) == SQL_NULL_DATA)
            {
                continue;
            }
            throw ErrorException(Support::DIAG_INVALID_STR_OR_BUFFER_LENGTH, Support::ODBC_ERROR,
                                 orvane_wstring("InvalidStrOrBuffLen"), rowNumber, number);
        }
        // An input/output parameter the engine did not write keeps the application's own value.
        // With an indicator, or for a pure output parameter, the value is still converted.
        if (impl.GetParameterType() == SQL_PARAM_INPUT_OUTPUT && indicator == nullptr && !item.IsOutputWritten())
        {
            continue;
        }
        Support::SqlData& value = item.GetValue();
        Output& output = m_outputs[i];
        const std::int16_t cType = record->GetConciseType();
        if (value.GetMetadata()->IsCharacterOrBinaryType() && IsTextOrBinaryC(cType))
        {
            if (output.text == nullptr)
            {
                output.text = std::make_unique<ColumnOutput>(value, number, m_diagnostics);
            }
            else
            {
                // The ColumnOutput still stands where the previous set's value ended, so it gets
                // the new value and goes back to the start.
                output.text->GetAdaptor().ResetSqlData(value);
                output.text->Restart();
            }
            output.text->Bind(target);
            // Called once for each set, so at most one part of a long value is delivered.
            output.text->ConvertPart(length, indicator, rowNumber);
            continue;
        }
        // The converter stays in use from set to set until the record's C type changes.
        if (output.converter == nullptr || output.converterCType != cType)
        {
            output.converter = Support::TypedDataGlobals::GetConverterFactory().CreateNewSqlToCConverter(value, target);
            output.converterCType = cType;
        }
        // The target must know whether an indicator exists before the conversion runs.
        target.SetHasIndicator(indicator != nullptr);
        std::unique_ptr<Support::ConversionResult> result = output.converter->Convert(value, target);
        if (value.IsNull())
        {
            // NULL can be told to the application only through the indicator, so without one it is
            // an error.
            if (indicator == nullptr)
            {
                throw DataWarningOrError(true, Support::DIAG_INDICATOR_VAR_REQUIRED,
                                         orvane_wstring("NullIndPtrNotSupplied"), rowNumber, number);
            }
            // For NULL the length is left alone, unless both pointers share one address, and a
            // conversion result is dropped.
            WriteOutputValue<SQLLEN>(indicator, SQL_NULL_DATA);
            continue;
        }
        // An unbound length pointer is fine: WriteOutputValue ignores a null target.
        WriteOutputValue<SQLLEN>(length, target.GetLengthOrIndicator());
        // A separate indicator gets 0 for "not NULL". When both pointers are the same address,
        // that 0 would wipe out the length just written: a 4 must stay 4.
        if (indicator != nullptr && indicator != length)
        {
            WriteOutputValue<SQLLEN>(indicator, 0);
        }
        // Reported last, when the data and lengths are already in the application's memory.
        if (result != nullptr)
        {
            Support::ConversionResult::ReportAndRelease(m_diagnostics, std::move(result),
                                                        static_cast<std::int16_t>(number), rowNumber);
        }
    }
}
} // namespace Orvane::ODBC
