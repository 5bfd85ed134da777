#include "odbc/query/QueryExecutor.h"

#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/AppDescriptorRecord.h"
#include "odbc/descriptor/DescriptorHeader.h"
#include "odbc/descriptor/ExactNumericSize.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/OutputValue.h"
#include "odbc/parameters/InputParamSetIter.h"
#include "odbc/parameters/ParamValueConverter.h"
#include "odbc/parameters/ParameterSetStatusSet.h"
#include "odbc/parameters/ParameterSources.h"

#include "dsi/DSIDriverProperties.h"
#include "dsi/DSIException.h"
#include "dsi/IQueryExecutor.h"
#include "dsi/results/IResult.h"
#include "dsi/results/IResults.h"

#include "support/exceptions/ErrorException.h"
#include "support/text/EncodingUtils.h"
#include "support/text/IStreamConverter.h"
#include "support/text/Platform.h"
#include "support/text/StreamConverterFactory.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/ISqlToCConverter.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlCDataPool.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypeConversionInfo.h"
#include "support/utilities/SaturateToInt32.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Orvane::ODBC
{
using Support::ErrorException;
using Support::orvane_wstring;

namespace
{
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

bool IsTextOrBinaryC(std::int16_t cType)
{
    return cType == SQL_C_CHAR || cType == SQL_C_WCHAR || cType == SQL_C_BINARY || cType == SQL_C_DEFAULT;
}

} // namespace

QueryExecutor::QueryExecutor(DSI::IQueryExecutor& executor, IExecutionContext& context, std::int32_t bufferSize)
    : m_executor(executor), m_context(context),
      m_bufferSize(bufferSize > 0
                       ? bufferSize
                       : static_cast<std::int32_t>(DSI::DriverPropertyDefault(DSI::kDriverConversionBufferSize)))
{
    Reset();
}

QueryExecutor::~QueryExecutor() = default;

void QueryExecutor::Reset()
{
    m_needData = false;
    m_pushed.clear();
    m_stream.reset();
    m_executor.ClearCancel();
}

void QueryExecutor::Cancel()
{
    // Another thread may be inside PutData or Execute: the fields stay the owner's to reset.
    m_executor.CancelExecute();
}

void QueryExecutor::AbandonDataAtExecution()
{
    m_needData = false;
    m_pushed.clear();
    m_stream.reset();
    m_executor.ClearCancel();
}

void QueryExecutor::ValidateParamDescriptors()
{
    const std::uint16_t n = m_executor.GetNumParams();
    m_context.GetCurrentAPD().CheckRecordsSequential(static_cast<SQLSMALLINT>(n));
    ImplParamDescriptor& ipd = m_context.GetIPD();
    ipd.CheckRecordsSequential(static_cast<SQLSMALLINT>(n));
    std::uint64_t largest = 0;
    bool largestKnown = false;
    for (std::uint16_t parameter = 1; parameter <= n; ++parameter)
    {
        const Support::SqlTypeMetadata& type =
            ipd.GetRecordOrDefault(static_cast<SQLSMALLINT>(parameter)).GetMetadata();
        if (!type.IsExactNumericType())
        {
            continue;
        }
        if (!largestKnown)
        {
            largest = m_context.GetLargestExactPrecision();
            largestKnown = true;
        }
        CheckExactNumericSize(static_cast<std::uint64_t>(std::max<std::int16_t>(type.GetPrecision(), 0)),
                              type.GetScale(), largest);
    }
}

void QueryExecutor::ThrowAtParameter(std::int32_t diagState, const char* key, std::int64_t row) const
{
    throw ErrorException(static_cast<Support::DiagState>(diagState), Support::ODBC_ERROR, orvane_wstring(key),
                         static_cast<std::int32_t>(std::min<std::int64_t>(row, std::numeric_limits<std::int32_t>::max())),
                         m_parameter);
}

bool QueryExecutor::FindNextNeedDataParam()
{
    const std::uint16_t n = m_executor.GetNumParams();
    if (n == 0)
    {
        return false;
    }
    const bool first = !m_needData;
    if (m_needData && m_stream != nullptr)
    {
        if (!m_nullPushed)
        {
            FlushStream();
        }
        m_stream.reset();
    }
    m_needData = false;
    AppDescriptor& apd = m_context.GetCurrentAPD();
    ImplParamDescriptor& ipd = m_context.GetIPD();
    apd.CaptureBindOffset();
    SQLUSMALLINT parameter = m_parameter;
    SQLULEN row = m_row;
    SQLULEN set = m_set;
    bool firstCall = first;
    while (apd.FindNextDataAtExecParam(firstCall, parameter, row, set))
    {
        firstCall = false;
        if (parameter > n)
        {
            continue;
        }
        ImplParamDescriptorRecord* record = ipd.FindRecord(static_cast<SQLSMALLINT>(parameter));
        if (record != nullptr && record->GetParameterType() == SQL_PARAM_OUTPUT)
        {
            continue;
        }
        BeginParameter(row, set, parameter);
        return true;
    }
    return false;
}

void QueryExecutor::BeginParameter(SQLULEN row, SQLULEN set, SQLUSMALLINT parameter)
{
    m_row = row;
    m_set = set;
    m_parameter = parameter;
    m_needData = true;
    m_nullPushed = false;
    m_dataPushed = false;
    m_outputTaken = false;
    m_stream.reset();

    const Support::SqlTypeMetadata& sql = m_context.GetIPD().GetRecordOrDefault(static_cast<SQLSMALLINT>(parameter)).GetMetadata();
    const std::int16_t cType = m_context.GetCurrentAPD().GetRecordOrDefault(static_cast<SQLSMALLINT>(parameter)).GetConciseType();
    m_charged = sql.IsCharacterOrBinaryType();
    m_piecesAllowed = m_charged && IsTextOrBinaryC(cType);
    std::int32_t unit = 1;
    if ((cType == SQL_C_CHAR || cType == SQL_C_WCHAR || cType == SQL_C_DEFAULT) && sql.IsCharacterType())
    {
        const Support::EncodingType source = cType == SQL_C_WCHAR ? orvane_wstring::GetDriverManagerEncoding()
                                                                  : orvane_wstring::GetAnsiEncoding();
        m_stream = Support::Platform::Get().GetStreamConverterFactory().CreateConverter(source, sql.GetEncoding(), false);
        unit = Support::EncodingUtils::GetCodeUnitSize(sql.GetEncoding());
    }
    m_budget = kNoLimit;
    if (m_charged)
    {
        const std::uint64_t length = sql.GetLengthOrIntervalPrecision();
        if (length != 0 && length <= kNoLimit / static_cast<std::uint64_t>(unit))
        {
            m_budget = length * static_cast<std::uint64_t>(unit);
        }
        if (m_stream != nullptr)
        {
            ResetOutput();
        }
    }
    WriteOutputValue<SQLULEN>(m_context.GetIPD().GetHeader().GetRowsProcessedPtr(), row);
}

SQLPOINTER QueryExecutor::GetNeedDataPtr()
{
    if (!m_needData)
    {
        throw ODBCInternalException(orvane_wstring("NoDataAtExecParameter"));
    }
    return m_context.GetCurrentAPD().GetRecordOrDefault(static_cast<SQLSMALLINT>(m_parameter)).GetCData().GetBaseAddress();
}

void QueryExecutor::PutData(SQLPOINTER data, SQLLEN lengthOrIndicator)
{
    const bool nullOrDefault = lengthOrIndicator == SQL_NULL_DATA || lengthOrIndicator == SQL_DEFAULT_PARAM;
    if (m_dataPushed)
    {
        if (!m_piecesAllowed)
        {
            ThrowAtParameter(Support::DIAG_NON_CHAR_DATA_IN_PIECES, "SendNonCharBinaryConcatData", m_row);
        }
        if (m_nullPushed || nullOrDefault || data == nullptr)
        {
            ThrowAtParameter(Support::DIAG_CONCAT_NULL_VALUE, "SendConcatDataForDefaultOrNullParam", m_row);
        }
    }
    const std::int16_t cType = m_context.GetCurrentAPD().GetRecordOrDefault(static_cast<SQLSMALLINT>(m_parameter)).GetConciseType();
    const std::int16_t sqlType =
        m_context.GetIPD().GetRecordOrDefault(static_cast<SQLSMALLINT>(m_parameter)).GetMetadata().GetConciseType();
    if (!Support::TypeConversionInfo::CanConvertCToSql(cType, sqlType))
    {
        ThrowAtParameter(Support::DIAG_RESTRICTED_DATA_TYPE_VIOLATION, "DataConvNotSupported", m_row);
    }
    if (m_stream != nullptr && !nullOrDefault && data != nullptr)
    {
        PutStreamed(data, lengthOrIndicator);
    }
    else
    {
        PutConverted(data, lengthOrIndicator);
    }
    m_dataPushed = true;
}

void QueryExecutor::PutConverted(SQLPOINTER data, SQLLEN lengthOrIndicator)
{
    AppDescriptorRecord& record = m_context.GetCurrentAPD().GetRecordOrDefault(static_cast<SQLSMALLINT>(m_parameter));
    const Support::SqlCData& bound = record.GetCData();
    Support::SqlCDataPool* pool = Support::SqlCDataPool::GetInstance();
    std::unique_ptr<Support::SqlCData> piece =
        pool != nullptr ? pool->Acquire(bound.GetMetadata().GetCType()) : std::make_unique<Support::SqlCData>(bound.GetMetadata().GetCType());
    piece->SetBufferLength(bound.GetBufferLength());
    piece->GetMetadata().SetLengthOrIntervalPrecision(bound.GetMetadata().GetLengthOrIntervalPrecision());
    piece->GetMetadata().SetPrecision(bound.GetMetadata().GetPrecision());
    piece->GetMetadata().SetScale(bound.GetMetadata().GetScale());
    piece->SetBaseAddress(data);
    std::unique_ptr<PushParamSource> source =
        m_context.GetIPD().CreatePushParamSource(static_cast<SQLSMALLINT>(m_parameter));
    std::unique_ptr<Support::ICToSqlConverter> converter;
    SQLLEN length = lengthOrIndicator;
    try
    {
        ParamValueConverter::ConvertInputParamValue(&length, &length, *piece, static_cast<std::int64_t>(m_row),
                                                    m_parameter, *source, m_context.GetDiagManager(), converter);
    }
    catch (...)
    {
        if (pool != nullptr)
        {
            pool->Release(std::move(piece));
        }
        throw;
    }
    if (pool != nullptr)
    {
        pool->Release(std::move(piece));
    }
    if (!source->GetValue().IsNull() && !source->IsInputDefaultValue())
    {
        Charge(source->GetValue().GetLength());
    }
    try
    {
        m_executor.PushParamData(m_set - 1, *source);
    }
    catch (const DSI::BadDefaultParamException& e)
    {
        throw ErrorException(Support::DIAG_INVALID_DEFAULT_PARAM, e.GetComponentId(), e.GetMessageKeyOrText(), e.GetRowNumber(),
                             e.GetColumnNumber());
    }
    m_pushed.insert({m_set - 1, m_parameter});
    if (lengthOrIndicator == SQL_NULL_DATA || lengthOrIndicator == SQL_DEFAULT_PARAM)
    {
        m_nullPushed = true;
    }
}

void QueryExecutor::PutStreamed(SQLPOINTER data, SQLLEN length)
{
    if (length != SQL_NTS && (length < 0 || length > std::numeric_limits<std::int32_t>::max()))
    {
        ThrowAtParameter(Support::DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen", static_cast<std::int64_t>(m_set));
    }
    m_stream->SetSource(data, static_cast<std::int32_t>(length));
    if (m_outputTaken)
    {
        ResetOutput();
    }
    std::int32_t k = m_stream->Convert(false);
    while (k != -1)
    {
        if (k < -1)
        {
            throw ODBCInternalException(orvane_wstring("InvalidConvResult"));
        }
        Charge(k);
        PushBytes(k);
        if (!m_stream->HasMoreData())
        {
            break;
        }
        if (m_budget == 0)
        {
            ThrowAtParameter(Support::DIAG_STR_RIGHT_TRUNC_ERROR, "StrRightTruncErr", static_cast<std::int64_t>(m_row));
        }
        ResetOutput();
        k = m_stream->Convert(false);
    }
    m_pushed.insert({m_set - 1, m_parameter});
}

void QueryExecutor::FlushStream()
{
    // The final conversion always runs: what the stream holds back (a character cut by the end of
    // the last piece) is produced now or reported, never dropped.
    for (;;)
    {
        if (m_outputTaken)
        {
            ResetOutput();
        }
        const std::int32_t k = m_stream->Convert(true);
        if (k < 0)
        {
            throw ODBCInternalException(orvane_wstring("FlushFailed"));
        }
        if (k > 0)
        {
            Charge(k);
            PushBytes(k);
        }
        if (!m_stream->HasMoreData())
        {
            break;
        }
        if (k == 0)
        {
            throw ODBCInternalException(orvane_wstring("FlushFailed"));
        }
    }
    if (m_stream->HoldsPartialCharacter())
    {
        ThrowAtParameter(Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, "IncompleteCharacterInParam", static_cast<std::int64_t>(m_row));
    }
}

void QueryExecutor::ResetOutput()
{
    if (m_buffer.empty())
    {
        m_buffer.resize(static_cast<std::size_t>(m_bufferSize));
    }
    m_outputTaken = false;
    const std::int32_t capacity = std::min<std::int32_t>(m_bufferSize, Support::SaturateToInt32(m_budget));
    m_stream->SetTarget(m_buffer.data(), capacity);
}

void QueryExecutor::Charge(std::int64_t bytes)
{
    if (!m_charged || bytes <= 0 || m_budget == kNoLimit)
    {
        return;
    }
    if (m_budget < static_cast<std::uint64_t>(bytes))
    {
        m_budget = 0;
        ThrowAtParameter(Support::DIAG_STR_RIGHT_TRUNC_ERROR, "StrRightTruncErr", static_cast<std::int64_t>(m_row));
    }
    m_budget -= static_cast<std::uint64_t>(bytes);
}

void QueryExecutor::PushBytes(std::int32_t bytes)
{
    std::unique_ptr<PushParamSource> source =
        m_context.GetIPD().CreatePushParamSource(static_cast<SQLSMALLINT>(m_parameter));
    Support::SqlData& value = source->GetValue();
    value.SetNull(false);
    value.SetLength(bytes);
    if (bytes > 0)
    {
        std::memcpy(value.GetBuffer(), m_buffer.data(), static_cast<std::size_t>(bytes));
    }
    m_executor.PushParamData(m_set - 1, *source);
    m_outputTaken = true;
}

void QueryExecutor::CheckForIllegalConversion(std::uint16_t count)
{
    AppDescriptor& apd = m_context.GetCurrentAPD();
    ImplParamDescriptor& ipd = m_context.GetIPD();
    for (std::uint16_t i = 1; i <= count; ++i)
    {
        AppDescriptorRecord* app = apd.FindRecord(static_cast<SQLSMALLINT>(i));
        ImplParamDescriptorRecord* impl = app == nullptr ? nullptr : ipd.FindRecord(static_cast<SQLSMALLINT>(i));
        if (app == nullptr || impl == nullptr)
        {
            throw ODBCInternalException(orvane_wstring("DescRecNotFound"));
        }
        const SQLSMALLINT type = impl->GetParameterType();
        const std::int16_t cType = app->GetConciseType();
        const std::int16_t sqlType = impl->GetMetadata().GetConciseType();
        const bool input = type == SQL_PARAM_INPUT || type == SQL_PARAM_INPUT_OUTPUT;
        const bool output = type == SQL_PARAM_OUTPUT || type == SQL_PARAM_INPUT_OUTPUT;
        if ((input && !Support::TypeConversionInfo::CanConvertCToSql(cType, sqlType)) ||
            (output && !Support::TypeConversionInfo::CanConvertSqlToC(sqlType, cType)))
        {
            throw ErrorException(Support::DIAG_RESTRICTED_DATA_TYPE_VIOLATION, Support::ODBC_ERROR,
                                 orvane_wstring("DataConvNotSupported"), 0, i);
        }
    }
}

SQLRETURN QueryExecutor::Execute()
{
    const std::uint16_t n = m_executor.GetNumParams();
    CheckForIllegalConversion(n);
    AppDescriptor& apd = m_context.GetCurrentAPD();
    ImplParamDescriptor& ipd = m_context.GetIPD();
    const SQLULEN size = n == 0 ? 1 : apd.GetHeader().GetArraySize();
    auto* statusArray = n == 0 ? nullptr : static_cast<SQLUSMALLINT*>(ipd.GetHeader().GetArrayStatusPtr());
    auto* processed = static_cast<SQLULEN*>(ipd.GetHeader().GetRowsProcessedPtr());
    WriteOutputValue<SQLULEN>(processed, 0);

    ParameterSetStatusSet statuses(size, statusArray,
                                   static_cast<const SQLUSMALLINT*>(apd.GetHeader().GetArrayStatusPtr()));
    const std::vector<std::pair<std::uint64_t, std::uint16_t>> pushed(m_pushed.begin(), m_pushed.end());
    std::unique_ptr<InputParamSetIter> input;
    if (n > 0)
    {
        input = std::make_unique<InputParamSetIter>(m_context.GetDiagManager(), apd, ipd, n, statuses, pushed);
    }
    try
    {
        m_executor.FinalizePushedParamData();
        m_executor.Execute(&m_context.GetDiagManager(), input.get(), nullptr, n > 0 ? &statuses : nullptr);
    }
    catch (...)
    {
        if (processed != nullptr && statusArray != nullptr)
        {
            const auto touched = static_cast<SQLULEN>(
                std::count_if(statusArray, statusArray + size, [](SQLUSMALLINT s) { return s != SQL_PARAM_UNUSED; }));
            WriteOutputValue<SQLULEN>(processed, touched);
        }
        try
        {
            throw;
        }
        catch (const DSI::BadDefaultParamException& e)
        {
            throw ErrorException(Support::DIAG_INVALID_DEFAULT_PARAM, e.GetComponentId(), e.GetMessageKeyOrText(),
                                 e.GetRowNumber(), e.GetColumnNumber());
        }
    }
    m_needData = false;
    WriteOutputValue<SQLULEN>(processed, n == 0 ? 1 : size);

    DSI::IResults* results = m_executor.GetResults();
    DSI::IResult* result = results == nullptr ? nullptr : results->GetCurrentResult();
    if (result == nullptr)
    {
        return m_context.IsSearchedChange() ? SQL_NO_DATA : SQL_SUCCESS;
    }
    if (result->GetResultKind() != DSI::kResultRowCount || result->GetRowCount() != 0 ||
        !m_context.IsSearchedChange())
    {
        return SQL_SUCCESS;
    }
    return m_context.GetOdbcVersion() == SQL_OV_ODBC2 ? SQL_SUCCESS : SQL_NO_DATA;
}
} // namespace Orvane::ODBC
