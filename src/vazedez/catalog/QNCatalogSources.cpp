#include "vazedez/catalog/QNCatalogSources.h"

#include "dsi/results/DSITypeUtilities.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "vazedez/catalog/QNCatalogName.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNTypeMapping.h"

#include <algorithm>
#include <limits>
#include <sqlext.h>

namespace Orvane::Vazedez
{
using namespace DSI;
using Support::SqlData;

namespace
{
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool WriteClamped(std::int64_t number, SqlData& target)
{
    return WriteIntegerValue(std::clamp<std::int64_t>(number, 0, kInt32Max), target);
}

bool IsCatalogTag(DSIOutputMetadataColumnTag tag)
{
    return tag == DSI_CATALOG_NAME_COLUMN_TAG;
}
} // namespace

QNCatalogOnlyMetadataSource::QNCatalogOnlyMetadataSource(DSIMetadataRestrictions restrictions)
    : DSIMetadataSource(std::move(restrictions))
{
}

bool QNCatalogOnlyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag tag, SqlData& target, std::int64_t offset,
                                              std::int64_t maxSize)
{
    if (!IsCatalogTag(tag))
    {
        ThrowTagNotServed(tag);
    }
    return DSITypeUtilities::CopyWideStringToSqlData(Support::orvane_wstring(kCatalogName), target, offset, maxSize);
}

bool QNCatalogOnlyMetadataSource::Move(std::int32_t direction, std::int64_t)
{
    if (direction != kMoveNext)
    {
        ORVANE_THROW(MakeVazedezError("QNAvaticaResultSetTraverseDirNotSupported"));
    }
    const bool pending = m_rowPending;
    m_rowPending = false;
    return pending;
}

QNSchemaOnlyMetadataSource::QNSchemaOnlyMetadataSource(DSIMetadataRestrictions restrictions,
                                                       IQNAvaticaClient& client, const QNConnectionSettings& settings)
    : QNServerMetadataSource(std::move(restrictions), client, settings, client.GetSchemasMetadata(), {0, 1}, false)
{
}

bool QNSchemaOnlyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag tag, SqlData& target, std::int64_t offset,
                                             std::int64_t maxSize)
{
    if (tag != DSI_CATALOG_NAME_COLUMN_TAG && tag != DSI_SCHEMA_NAME_COLUMN_TAG)
    {
        ThrowTagNotServed(tag);
    }
    return SharedRuleValue(tag, target, offset, maxSize);
}

QNTablesMetadataSource::QNTablesMetadataSource(DSIMetadataRestrictions restrictions, IQNAvaticaClient& client,
                                               const QNConnectionSettings& settings)
    : QNServerMetadataSource(restrictions, client, settings,
                             client.GetTablesMetadata(ToClientRestrictions(restrictions)), {0, 1, 2, 3, 4}, true)
{
}

bool QNTablesMetadataSource::GetMetadata(DSIOutputMetadataColumnTag tag, SqlData& target, std::int64_t offset,
                                         std::int64_t maxSize)
{
    if (tag < DSI_CATALOG_NAME_COLUMN_TAG || tag > DSI_REMARKS_COLUMN_TAG)
    {
        ThrowTagNotServed(tag);
    }
    return SharedRuleValue(tag, target, offset, maxSize);
}

QNColumnsMetadataSource::QNColumnsMetadataSource(DSIMetadataRestrictions restrictions, IQNAvaticaClient& client,
                                                 const QNConnectionSettings& settings, bool odbc2)
    : QNServerMetadataSource(restrictions, client, settings,
                             client.GetColumnsMetadata(ToClientRestrictions(restrictions)),
                             {0, 1, 2, 10, 15, 16, 17, 18, 19, 20, 21, 22, 4, 23, 24, 25, 26, 27, 72}, true),
      m_integerType(Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_INTEGER)),
      m_typeCode(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(m_integerType.get())),
      m_serverSize(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(m_integerType.get())),
      m_serverDigits(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(m_integerType.get())),
      m_textType(Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_WVARCHAR)),
      m_serverTypeName(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(m_textType.get())),
      m_odbc2(odbc2), m_log(client.GetLogger())
{
}

bool QNColumnsMetadataSource::ColumnSize(std::int16_t code, const Support::SqlTypeMetadata& type, std::int64_t& size)
{
    if (code == VazedezTypeCode::kArray)
    {
        size = GetSettings().ArrayColumnLength;
        return true;
    }
    if (type.IsApproximateNumericType())
    {
        // In bits, as NUM_PREC_RADIX 2 says and the column's description and the type information
        // give it; the server counts decimal digits.
        size = type.GetPrecision();
        return true;
    }
    std::int64_t serverSize = 0;
    if (!ServerInteger(DSI_COLUMN_SIZE_COLUMN_TAG, *m_serverSize, serverSize))
    {
        return false; // a null size stays null in every column derived from it
    }
    serverSize = std::clamp<std::int64_t>(serverSize, 0, kInt32Max);
    // An exact numeric's size is its declared precision, not the type's largest one.
    if (type.IsExactNumericType())
    {
        size = serverSize;
    }
    else if (type.IsTimeWithFractionType())
    {
        // The size of a time or timestamp follows the fraction digits the column reports.
        Support::SqlTypeMetadata withFraction = type;
        withFraction.SetPrecision(FractionDigits(type.GetConciseType()));
        size = withFraction.GetColumnSize(static_cast<std::uint32_t>(serverSize));
    }
    else
    {
        size = type.GetColumnSize(static_cast<std::uint32_t>(serverSize));
    }
    return true;
}

bool QNColumnsMetadataSource::ServerInteger(std::uint32_t tag, Support::SqlData& scratch, std::int64_t& number)
{
    if (IsMissing(tag))
    {
        return false;
    }
    CopiedValue(tag, scratch, 0, kRetrieveAll);
    return ReadIntegerValue(scratch, number);
}

std::int16_t QNColumnsMetadataSource::FractionDigits(std::int16_t odbcType)
{
    std::int64_t digits = 0;
    std::int64_t size = 0;
    ServerInteger(DSI_DECIMAL_DIGITS_COLUMN_TAG, *m_serverDigits, digits);
    ServerInteger(DSI_COLUMN_SIZE_COLUMN_TAG, *m_serverSize, size);
    return GetFractionDigits(odbcType, digits, {size});
}

std::string QNColumnsMetadataSource::ServerTypeName()
{
    if (IsMissing(DSI_TYPE_NAME_COLUMN_TAG))
    {
        return {};
    }
    SqlData& name = *m_serverTypeName;
    CopiedValue(DSI_TYPE_NAME_COLUMN_TAG, name, 0, kRetrieveAll);
    if (name.IsNull() || name.GetBuffer() == nullptr)
    {
        return {};
    }
    return Support::orvane_wstring(name.GetBuffer(), name.GetLength(), m_textType->GetEncoding()).GetAsUTF8();
}

bool QNColumnsMetadataSource::GetMetadata(DSIOutputMetadataColumnTag tag, SqlData& target, std::int64_t offset,
                                          std::int64_t maxSize)
{
    if (IsMissing(tag))
    {
        return WriteNullValue(target);
    }
    switch (tag)
    {
    case DSI_CATALOG_NAME_COLUMN_TAG:
    case DSI_SCHEMA_NAME_COLUMN_TAG:
    case DSI_TABLE_NAME_COLUMN_TAG:
    case DSI_REMARKS_COLUMN_TAG:
    case DSI_COLUMN_NAME_COLUMN_TAG:
    case DSI_NULLABLE_COLUMN_TAG:
    case DSI_COLUMN_DEF_COLUMN_TAG:
    case DSI_ORDINAL_POSITION_COLUMN_TAG:
    case DSI_IS_NULLABLE_COLUMN_TAG:
        return SharedRuleValue(tag, target, offset, maxSize);
    case DSI_DATA_TYPE_COLUMN_TAG:
    case DSI_TYPE_NAME_COLUMN_TAG:
    case DSI_COLUMN_SIZE_COLUMN_TAG:
    case DSI_BUFFER_LENGTH_COLUMN_TAG:
    case DSI_DECIMAL_DIGITS_COLUMN_TAG:
    case DSI_NUM_PREC_RADIX_COLUMN_TAG:
    case DSI_SQL_DATA_TYPE_COLUMN_TAG:
    case DSI_SQL_DATETIME_SUB_COLUMN_TAG:
    case DSI_CHAR_OCTET_LENGTH_COLUMN_TAG:
    case DSI_USER_DATA_TYPE_COLUMN_TAG:
        break;
    default:
        ThrowTagNotServed(tag);
    }

    std::int64_t codeNumber = 0;
    if (IsMissing(DSI_DATA_TYPE_COLUMN_TAG))
    {
        return WriteNullValue(target);
    }
    CopiedValue(DSI_DATA_TYPE_COLUMN_TAG, *m_typeCode, 0, kRetrieveAll);
    if (!ReadIntegerValue(*m_typeCode, codeNumber))
    {
        return WriteNullValue(target); // no type: nothing can be derived
    }
    // A code the driver's table lacks is described by the standard type it names, or as text.
    const std::int16_t code = GetKnownTypeCode(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                                   codeNumber, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max())),
                                               &m_log);
    const std::int16_t odbc = GetOdbcSqlType(code, GetSettings(), m_odbc2);
    const Support::SqlTypeMetadata& type = GetCachedSqlTypeMetadata(odbc);
    const std::int16_t datetime = ToOdbc2DatetimeCode(odbc);
    std::int64_t size = 0;

    switch (tag)
    {
    case DSI_DATA_TYPE_COLUMN_TAG:
        return WriteIntegerValue(odbc, target);
    case DSI_TYPE_NAME_COLUMN_TAG:
        // A wide character type has the driver's name, as its result columns have; but a type the
        // server names otherwise than the table does (CLOB, CHARACTER) keeps the server's name.
        if (GetSettings().UseUnicodeSqlCharacterTypes && (odbc == SQL_WCHAR || odbc == SQL_WVARCHAR) &&
            code != VazedezTypeCode::kArray && !IsServerOnlyTypeName(ServerTypeName()))
        {
            const Support::orvane_wstring name(std::string(GetVazedezTypeName(odbc, false)));
            return DSITypeUtilities::CopyWideStringToSqlData(name, target, offset, maxSize);
        }
        return CopiedValue(tag, target, offset, maxSize);
    case DSI_COLUMN_SIZE_COLUMN_TAG:
        return ColumnSize(code, type, size) ? WriteClamped(size, target) : WriteNullValue(target);
    case DSI_BUFFER_LENGTH_COLUMN_TAG:
        if (!ColumnSize(code, type, size))
        {
            return WriteNullValue(target);
        }
        return WriteClamped(type.IsCharacterType() ? 4 * size + 1 : size, target);
    case DSI_DECIMAL_DIGITS_COLUMN_TAG:
        if (type.IsExactNumericType())
        {
            return CopiedValue(tag, target, offset, maxSize);
        }
        if (type.IsIntegerType())
        {
            return WriteIntegerValue(0, target);
        }
        return datetime == SQL_TIME || datetime == SQL_TIMESTAMP ? WriteIntegerValue(FractionDigits(odbc), target)
                                                                 : WriteNullValue(target);
    case DSI_NUM_PREC_RADIX_COLUMN_TAG:
        if (type.IsIntegerType() || type.IsExactNumericType() || type.IsApproximateNumericType())
        {
            return WriteIntegerValue(type.GetNumPrecRadix(), target);
        }
        return WriteNullValue(target);
    case DSI_SQL_DATA_TYPE_COLUMN_TAG:
        return WriteIntegerValue(datetime == SQL_DATE || datetime == SQL_TIME || datetime == SQL_TIMESTAMP ? 9 : odbc,
                                 target);
    case DSI_SQL_DATETIME_SUB_COLUMN_TAG:
        switch (datetime)
        {
        case SQL_DATE:
            return WriteIntegerValue(1, target);
        case SQL_TIME:
            return WriteIntegerValue(2, target);
        case SQL_TIMESTAMP:
            return WriteIntegerValue(3, target);
        default:
            return WriteNullValue(target);
        }
    case DSI_CHAR_OCTET_LENGTH_COLUMN_TAG:
        if (!type.IsCharacterOrBinaryType() || !ColumnSize(code, type, size))
        {
            return WriteNullValue(target);
        }
        return WriteClamped(type.IsWideCharacterType() ? 2 * size : size, target);
    default: // USER_DATA_TYPE
        return WriteIntegerValue(4100 + code, target);
    }
}
} // namespace Orvane::Vazedez
