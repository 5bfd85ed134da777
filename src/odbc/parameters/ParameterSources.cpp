#include "odbc/parameters/ParameterSources.h"

#include "dsi/DSIException.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"
#include "odbc/output/OrvaneWStringHelper.h"
#include "support/text/EncodingUtils.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <vector>

namespace Orvane::ODBC
{
using DSI::BadStateException;
using DSI::CallbackException;
using Support::ErrorException;
using Support::ODBC_ERROR;
using Support::orvane_wstring;

namespace
{
[[noreturn]] void ThrowCallback(const char* key)
{
    ORVANE_THROW(CallbackException(ODBC_ERROR, orvane_wstring(key)));
}

[[noreturn]] void ThrowBadState(const char* key)
{
    ORVANE_THROW(BadStateException(ODBC_ERROR, orvane_wstring(key)));
}

// A record write whose failure reaches the data engine as a callback failure.
template <typename Write>
void WriteRecord(Write&& write)
{
    try
    {
        write();
    }
    catch (const ErrorException& exception)
    {
        ORVANE_THROW(CallbackException(Support::DIAG_GENERAL_ERROR, exception.GetComponentId(),
                                       exception.GetMessageKeyOrText(), exception.GetRowNumber(),
                                       exception.GetColumnNumber()));
    }
}

void SetRecordInteger(ImplParamDescriptorRecord& record, SQLSMALLINT field, std::int64_t value)
{
    WriteRecord([&] {
        FieldValue typed = FieldValue::Integer(field, value);
        record.SetField(field, typed.Get(), 0);
    });
}
} // namespace

ImplParamSource::ImplParamSource(ImplParamDescriptorRecord& record, bool metadataChanged)
    : m_record(record), m_metadataChanged(metadataChanged)
{
}

std::uint32_t ImplParamSource::GetIntervalPrecision()
{
    return m_record.GetMetadata().GetLengthOrIntervalPrecision();
}

std::uint32_t ImplParamSource::GetLength()
{
    return m_record.GetMetadata().GetLengthOrIntervalPrecision();
}

orvane_wstring ImplParamSource::GetName()
{
    return m_record.GetName();
}

std::int32_t ImplParamSource::GetNumPrecRadix()
{
    return m_record.GetMetadata().GetNumPrecRadix();
}

std::int16_t ImplParamSource::GetParameterType()
{
    const SQLSMALLINT type = m_record.GetParameterType();
    if (type != SQL_PARAM_INPUT && type != SQL_PARAM_INPUT_OUTPUT && type != SQL_PARAM_OUTPUT)
    {
        ThrowCallback("InvalidParameterType");
    }
    return type;
}

std::int16_t ImplParamSource::GetPrecision()
{
    return m_record.GetMetadata().GetPrecision();
}

std::int16_t ImplParamSource::GetScale()
{
    return m_record.GetMetadata().GetScale();
}

Support::EncodingType ImplParamSource::GetEncoding()
{
    return m_record.GetMetadata().GetEncoding();
}

std::int16_t ImplParamSource::GetSqlType()
{
    return m_record.GetMetadata().GetConciseType();
}

std::int16_t ImplParamSource::IsNullable()
{
    const SQLSMALLINT nullable = m_record.GetNullable();
    if (nullable < 0 || nullable > 2)
    {
        ThrowCallback("DescFieldNotRecg");
    }
    return nullable;
}

bool ImplParamSource::IsUnsigned()
{
    return m_record.GetMetadata().IsUnsigned();
}

std::uint16_t ImplParamSource::GetParameterNumber()
{
    return static_cast<std::uint16_t>(m_record.GetParameterNumber());
}

bool ImplParamSource::IsCaseSensitive()
{
    const SQLINTEGER value = m_record.GetCaseSensitive();
    if (value != 0 && value != 1)
    {
        ThrowCallback("DescFieldNotRecg");
    }
    return value == 1;
}

bool ImplParamSource::IsUnnamed()
{
    const SQLSMALLINT value = m_record.GetUnnamed();
    if (value != 0 && value != 1)
    {
        ThrowCallback("DescFieldNotRecg");
    }
    return value == 1;
}

Support::SqlTypeMetadata& ImplParamSource::GetTypeMetadata()
{
    return m_record.GetMetadata();
}

std::int64_t ImplParamSource::GetOctetLength()
{
    const Support::SqlTypeMetadata& metadata = m_record.GetMetadata();
    const auto length = static_cast<std::int64_t>(metadata.GetLengthOrIntervalPrecision());
    if (metadata.IsWideCharacterType())
    {
        return length * 2;
    }
    if (metadata.IsNarrowCharacterType() || metadata.IsBinaryType())
    {
        return length;
    }
    return metadata.GetOctetLength();
}

void AutoPopulateParamSource::SetSQLType(std::int16_t sqlType)
{
    SetRecordInteger(GetRecord(), SQL_DESC_CONCISE_TYPE, sqlType);
}

void AutoPopulateParamSource::SetParameterType(std::int16_t parameterType)
{
    SQLSMALLINT stored = 0;
    switch (parameterType)
    {
    case 1:
        stored = SQL_PARAM_INPUT;
        break;
    case 2:
        stored = SQL_PARAM_INPUT_OUTPUT;
        break;
    case 4:
    case 5:
        stored = SQL_PARAM_OUTPUT;
        break;
    default:
        ThrowCallback("InvalidParameterType");
    }
    SetRecordInteger(GetRecord(), SQL_DESC_PARAMETER_TYPE, stored);
}

void AutoPopulateParamSource::SetUnsigned(bool isUnsigned)
{
    SetRecordInteger(GetRecord(), SQL_DESC_UNSIGNED, isUnsigned ? SQL_TRUE : SQL_FALSE);
}

void AutoPopulateParamSource::SetUnnamed(std::int16_t unnamed)
{
    SetRecordInteger(GetRecord(), SQL_DESC_UNNAMED, unnamed != 0 ? SQL_UNNAMED : SQL_NAMED);
}

void AutoPopulateParamSource::SetLength(std::uint64_t length)
{
    if (length > UINT32_MAX)
    {
        ThrowCallback("InvalidAttrVal");
    }
    GetRecord().SetMetadataChanged();
    Support::SqlTypeMetadata& metadata = GetRecord().GetMetadata();
    WriteRecord([&] { metadata.SetLengthOrIntervalPrecision(static_cast<std::uint32_t>(length)); });
    std::uint64_t octets = 0;
    if (metadata.IsBinaryType())
    {
        octets = length;
    }
    else if (metadata.IsNarrowCharacterType())
    {
        octets = length * static_cast<std::uint64_t>(
                              Support::EncodingUtils::GetCodeUnitSize(orvane_wstring::GetAnsiEncoding()));
    }
    else if (metadata.IsWideCharacterType())
    {
        octets = length * static_cast<std::uint64_t>(
                              Support::EncodingUtils::GetCodeUnitSize(orvane_wstring::GetDriverManagerEncoding()));
    }
    else
    {
        return;
    }
    // The metadata keeps a 32-bit octet length: a longer one is the most it can say.
    metadata.SetOctetLength(static_cast<std::int32_t>(octets > INT32_MAX ? INT32_MAX : octets));
}

void AutoPopulateParamSource::SetPrecision(std::int16_t precision)
{
    GetRecord().SetMetadataChanged();
    WriteRecord([&] { GetRecord().GetMetadata().SetPrecision(precision); });
}

void AutoPopulateParamSource::SetScale(std::int16_t scale)
{
    GetRecord().SetMetadataChanged();
    WriteRecord([&] { GetRecord().GetMetadata().SetScale(scale); });
}

void AutoPopulateParamSource::SetTypeName(const orvane_wstring& typeName)
{
    GetRecord().SetDataSourceTypeName(typeName);
}

void AutoPopulateParamSource::SetCaseSensitive(bool caseSensitive)
{
    SetRecordInteger(GetRecord(), SQL_DESC_CASE_SENSITIVE, caseSensitive ? 1 : 0);
}

void AutoPopulateParamSource::SetIntervalPrecision(std::uint32_t precision)
{
    GetRecord().SetMetadataChanged();
    WriteRecord([&] { GetRecord().GetMetadata().SetLengthOrIntervalPrecision(precision); });
}

void AutoPopulateParamSource::SetName(const orvane_wstring& name)
{
    WriteRecord([&] {
        // The record takes the name as driver-manager text; the length counts bytes.
        const std::int64_t bytes = OrvaneWStringHelper::GetOutputLength(TextForm::kWide, name, false);
        std::vector<unsigned char> text(static_cast<std::size_t>(bytes) + 4, 0);
        OrvaneWStringHelper::DoExtract(TextForm::kWide, name, false, text.data(),
                                       static_cast<std::int32_t>(text.size()), nullptr, nullptr);
        GetRecord().SetField(SQL_DESC_NAME, text.data(), static_cast<SQLINTEGER>(bytes));
    });
}

void AutoPopulateParamSource::SetEncoding(Support::EncodingType encoding)
{
    GetRecord().SetMetadataChanged();
    GetRecord().GetMetadata().SetEncoding(encoding);
}

void AutoPopulateParamSource::SetNullable(std::int16_t nullable)
{
    SetRecordInteger(GetRecord(), SQL_DESC_NULLABLE, nullable == 0 || nullable == 1 ? nullable : SQL_NULLABLE_UNKNOWN);
}

Support::SqlData* AutoPopulateParamSource::GetInputSqlData()
{
    ThrowBadState("CannotQueryParmSrcDuringPopulate");
}

bool AutoPopulateParamSource::IsInputDefaultValue()
{
    ThrowBadState("CannotQueryParmSrcDuringPopulate");
}

const void* AutoPopulateParamSource::GetInputData(std::uint32_t&)
{
    ThrowBadState("CannotQueryParmSrcDuringPopulate");
}

Support::SqlData* AutoPopulateParamSource::GetSqlDataForOutput()
{
    ThrowBadState("CannotQueryParmSrcDuringPopulate");
}

bool AutoPopulateParamSource::IsPushedValue()
{
    ThrowBadState("PushValueStatusUnknown");
}

bool AutoPopulateParamSource::IsNull()
{
    ThrowBadState("CannotQueryParmSrcDuringPopulate");
}

DataParamSource::DataParamSource(ImplParamDescriptorRecord& record, bool metadataChanged)
    : ImplParamSource(record, metadataChanged),
      m_value(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(&record.GetMetadata()))
{
}

DataParamSource::~DataParamSource() = default;

#define ORVANE_FIXED_DESCRIPTION(Signature)                                                                  \
    void DataParamSource::Signature                                                                          \
    {                                                                                                        \
        ThrowBadState("CannotSetParmSrcAttrDuringPushData");                                                 \
    }
ORVANE_FIXED_DESCRIPTION(SetSQLType(std::int16_t))
ORVANE_FIXED_DESCRIPTION(SetParameterType(std::int16_t))
ORVANE_FIXED_DESCRIPTION(SetUnsigned(bool))
ORVANE_FIXED_DESCRIPTION(SetUnnamed(std::int16_t))
ORVANE_FIXED_DESCRIPTION(SetLength(std::uint64_t))
ORVANE_FIXED_DESCRIPTION(SetPrecision(std::int16_t))
ORVANE_FIXED_DESCRIPTION(SetScale(std::int16_t))
ORVANE_FIXED_DESCRIPTION(SetTypeName(const orvane_wstring&))
ORVANE_FIXED_DESCRIPTION(SetCaseSensitive(bool))
ORVANE_FIXED_DESCRIPTION(SetIntervalPrecision(std::uint32_t))
ORVANE_FIXED_DESCRIPTION(SetName(const orvane_wstring&))
ORVANE_FIXED_DESCRIPTION(SetEncoding(Support::EncodingType))
ORVANE_FIXED_DESCRIPTION(SetNullable(std::int16_t))
#undef ORVANE_FIXED_DESCRIPTION

bool DataParamSource::IsNull()
{
    return m_value->IsNull();
}

bool DataParamSource::IsInputDefaultValue()
{
    return m_defaultValue;
}

const void* DataParamSource::GetInputData(std::uint32_t& length)
{
    Support::SqlData* value = GetInputSqlData();
    if (value->IsNull())
    {
        length = 0;
        return nullptr;
    }
    length = static_cast<std::uint32_t>(value->GetLength());
    return value->GetBuffer();
}

ExecuteParamSource::ExecuteParamSource(ImplParamDescriptorRecord& record, bool metadataChanged, bool isInput)
    : DataParamSource(record, metadataChanged), m_input(isInput)
{
}

Support::SqlData* ExecuteParamSource::GetInputSqlData()
{
    if (!m_input)
    {
        ORVANE_THROW(DSI::ReadFromOutputParamException(ODBC_ERROR, orvane_wstring("CannotReadFromOutputParam")));
    }
    if (m_pushed)
    {
        ORVANE_THROW(DSI::NoDataInputParamException(ODBC_ERROR, orvane_wstring("CannotReadFromPushedParam")));
    }
    return &GetValue();
}

Support::SqlData* ExecuteParamSource::GetSqlDataForOutput()
{
    if (m_input)
    {
        if (IsInputDefaultValue())
        {
            ORVANE_THROW(DSI::WriteToDefaultParamException(ODBC_ERROR, orvane_wstring("WriteToDefaultParam")));
        }
        ORVANE_THROW(DSI::WriteToInputParamException(ODBC_ERROR, orvane_wstring("WriteToInputParam")));
    }
    m_outputWritten = true;
    return &GetValue();
}

Support::SqlData* PushParamSource::GetInputSqlData()
{
    if (IsInputDefaultValue())
    {
        ORVANE_THROW(DSI::NoDataInputParamException(ODBC_ERROR, orvane_wstring("CannotReadFromDefaultParam")));
    }
    return &GetValue();
}

Support::SqlData* PushParamSource::GetSqlDataForOutput()
{
    ThrowBadState("CannotSetParmSrcAttrDuringPushData");
}

bool PushParamSource::IsPushedValue()
{
    ThrowBadState("PushValueStatusUnknown");
}
} // namespace Orvane::ODBC
