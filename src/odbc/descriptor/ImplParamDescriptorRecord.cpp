#include "odbc/descriptor/ImplParamDescriptorRecord.h"

#include "dsi/DataSourceTypeNames.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/text/IODBCStringConverter.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::ODBC
{
using Support::orvane_wstring;

namespace
{
// An SQLULEN or SQLLEN field going into 32 bits of metadata: refused when it does not fit.
template <typename Narrow>
Narrow Narrowed(std::int64_t value)
{
    if (value < 0 || static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<Narrow>::max()))
    {
        ORVANE_THROW(OdbcError(Support::DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
    }
    return static_cast<Narrow>(value);
}
} // namespace

ImplParamDescriptorRecord::ImplParamDescriptorRecord(SQLSMALLINT parameterNumber)
    : m_metadata(Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(0, false, false)),
      m_parameterNumber(parameterNumber)
{
    m_type = 99;
}

bool ImplParamDescriptorRecord::IsValidType(SQLSMALLINT type) const
{
    return (type >= 1 && type <= 8) || type == 12 || (type >= -11 && type <= -1);
}

void ImplParamDescriptorRecord::SetConciseType(SQLSMALLINT conciseType)
{
    const Support::CTypeUtilities* cTypes = Support::TypedDataGlobals::FindCTypeUtilities();
    if (!IsValidType(conciseType) && !DescriptorHelper::IsDatetimeConciseType(conciseType) &&
        !DescriptorHelper::IsIntervalConciseType(conciseType) &&
        !(cTypes != nullptr && cTypes->IsCustomType(conciseType)))
    {
        ORVANE_THROW(InvalidSQLTypeException(orvane_wstring("IllegalDescConciseType")));
    }
    if (DescriptorHelper::GetVerboseType(conciseType) == m_type &&
        DescriptorHelper::GetDateTimeIntervalCode(conciseType) == m_dateTimeIntervalCode &&
        m_metadata->GetConciseType() == conciseType)
    {
        return;
    }
    Support::SqlTypeMetadataFactory::SetStandardTypeDefaults(conciseType, *m_metadata);
    StoreTypeOf(conciseType);
    m_dataSourceTypeName = orvane_wstring();
}

void ImplParamDescriptorRecord::SetField(SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength)
{
    m_metadataChanged = true;
    Support::SqlTypeMetadata& metadata = *m_metadata;
    const bool datetimeOrInterval = m_type == SQL_DATETIME || m_type == SQL_INTERVAL;
    switch (field)
    {
    case SQL_DESC_UNSIGNED:
        metadata.SetUnsigned(Read<std::int16_t>(value) == SQL_TRUE);
        break;
    case SQL_DESC_CASE_SENSITIVE:
        m_caseSensitive = Read<std::int32_t>(value);
        break;
    case SQL_DESC_DATETIME_INTERVAL_PRECISION: {
        const auto precision = Read<std::int32_t>(value);
        metadata.SetLengthOrIntervalPrecision(static_cast<std::uint32_t>(precision));
        if (!datetimeOrInterval && !metadata.IsApproximateNumericType())
        {
            metadata.SetPrecision(static_cast<std::int16_t>(precision));
        }
        break;
    }
    case SQL_DESC_PARAMETER_TYPE:
        m_parameterType = Read<std::int16_t>(value);
        break;
    case SQL_DESC_LENGTH: {
        const auto length = Read<std::int64_t>(value);
        if (m_type == SQL_INTERVAL)
        {
            metadata.SetColumnSize(Narrowed<std::int32_t>(length));
            break;
        }
        metadata.SetLengthOrIntervalPrecision(Narrowed<std::uint32_t>(length));
        if (m_type != SQL_DATETIME && !metadata.IsApproximateNumericType())
        {
            metadata.SetPrecision(static_cast<std::int16_t>(length));
        }
        break;
    }
    case SQL_DESC_PRECISION: {
        if (metadata.IsApproximateNumericType())
        {
            break;
        }
        const auto precision = Read<std::int16_t>(value);
        metadata.SetPrecision(precision);
        if (datetimeOrInterval)
        {
            metadata.SetScale(precision);
        }
        else
        {
            metadata.SetLengthOrIntervalPrecision(static_cast<std::uint32_t>(precision));
        }
        break;
    }
    case SQL_DESC_SCALE: {
        const auto scale = Read<std::int16_t>(value);
        metadata.SetScale(scale);
        if (datetimeOrInterval)
        {
            metadata.SetPrecision(scale);
        }
        break;
    }
    case SQL_DESC_NULLABLE:
        m_nullable = Read<std::int16_t>(value);
        break;
    case SQL_DESC_DATA_PTR:
        CheckConsistency(metadata.GetConciseType(), metadata);
        break;
    case SQL_DESC_NAME:
        Support::Platform::Get().GetODBCStringConverter().ConvertSQLWCHARStringToWString(value, bufferLength, true,
                                                                                         m_name);
        break;
    case SQL_DESC_UNNAMED:
        m_unnamed = Read<std::int16_t>(value);
        break;
    case SQL_DESC_OCTET_LENGTH:
        metadata.SetOctetLength(Narrowed<std::int32_t>(Read<std::int64_t>(value)));
        break;
    default:
        SetSharedField(field, value);
    }
}

void ImplParamDescriptorRecord::GetField(IDiagnosticListener* listener, SQLSMALLINT field, SQLPOINTER value,
                                         SQLINTEGER bufferLength, SQLINTEGER* length, bool lengthInCharacters) const
{
    const Support::SqlTypeMetadata& metadata = *m_metadata;
    const FieldKind kind = DescriptorHelper::GetFieldType(field);
    auto write = [&](std::int64_t integer) { DescriptorHelper::WriteInteger(kind, integer, value, length); };
    const bool datetimeOrInterval = m_type == SQL_DATETIME || m_type == SQL_INTERVAL;
    switch (field)
    {
    case SQL_DESC_CONCISE_TYPE:
        write(metadata.GetConciseType());
        break;
    case SQL_DESC_CASE_SENSITIVE:
        write(m_caseSensitive);
        break;
    case SQL_DESC_TYPE_NAME:
    case SQL_DESC_LOCAL_TYPE_NAME:
    {
        // The name the data source gave the described type; else, as the type changes with every
        // bind, the driver's name of the current type, looked up when read.
        orvane_wstring name =
            m_dataSourceTypeName.IsNull() ? DSI::FindDataSourceTypeName(metadata) : m_dataSourceTypeName;
        if (name.IsNull())
        {
            name = field == SQL_DESC_TYPE_NAME ? metadata.GetTypeName() : metadata.GetLocalTypeName();
        }
        DescriptorHelper::ExtractStringField(listener, name, bufferLength, value, length, lengthInCharacters);
        break;
    }
    case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        write(metadata.IsExactNumericType() ? metadata.GetPrecision()
                                            : static_cast<std::int64_t>(metadata.GetLengthOrIntervalPrecision()));
        break;
    case SQL_DESC_PARAMETER_TYPE:
        write(m_parameterType);
        break;
    case SQL_DESC_NULLABLE:
        write(m_nullable);
        break;
    case SQL_DESC_UNNAMED:
        write(m_unnamed);
        break;
    case SQL_DESC_LENGTH:
        write(metadata.GetColumnSize(metadata.GetLengthOrIntervalPrecision()));
        break;
    case SQL_DESC_PRECISION:
        write(metadata.IsApproximateNumericType() || metadata.IsExactNumericType() || metadata.IsDatetimeType() ||
                      metadata.IsIntervalType()
                  ? metadata.GetPrecision()
                  : static_cast<std::int16_t>(metadata.GetLengthOrIntervalPrecision()));
        break;
    case SQL_DESC_SCALE:
        write(datetimeOrInterval ? metadata.GetPrecision() : metadata.GetScale());
        break;
    case SQL_DESC_NAME:
        DescriptorHelper::ExtractStringField(listener, m_name, bufferLength, value, length, lengthInCharacters);
        break;
    case SQL_DESC_OCTET_LENGTH:
        write(metadata.GetOctetLength());
        break;
    default:
        ReadSharedField(field, metadata, write);
    }
}
} // namespace Orvane::ODBC
