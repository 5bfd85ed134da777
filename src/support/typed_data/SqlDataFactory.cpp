#include "support/typed_data/SqlDataFactory.h"

#include "support/numbers/NumberConverter.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"
#include "support/typed_data/TypedDataErrors.h"

namespace Orvane::Support
{
namespace
{
template <typename Value> std::unique_ptr<SqlData> Fixed(const SqlTypeMetadata* metadata)
{
    return std::make_unique<SqlFixedLengthType<Value>>(metadata);
}
} // namespace

std::unique_ptr<SqlData> SqlDataFactory::CreateNewCustomSqlData(const SqlTypeMetadata*)
{
    return nullptr;
}

std::unique_ptr<SqlData> SqlDataFactory::CreateNewSqlData(const SqlTypeMetadata* metadata)
{
    if (auto custom = CreateNewCustomSqlData(metadata))
    {
        return custom;
    }
    const TDWType type = metadata->GetTDWType();
    switch (type)
    {
    case TDW_SQL_CHAR:
    case TDW_SQL_VARCHAR:
    case TDW_SQL_LONGVARCHAR:
    case TDW_SQL_WCHAR:
    case TDW_SQL_WVARCHAR:
    case TDW_SQL_WLONGVARCHAR:
    case TDW_SQL_BINARY:
    case TDW_SQL_VARBINARY:
    case TDW_SQL_LONGVARBINARY:
        if (metadata->IsBufferAttached())
        {
            return std::make_unique<SqlVarLengthAttachedType>(metadata);
        }
        return std::make_unique<SqlVarLengthOwnedType>(metadata);
    case TDW_SQL_BIT:
    case TDW_SQL_UTINYINT:
        return Fixed<std::uint8_t>(metadata);
    case TDW_SQL_STINYINT:
        return Fixed<std::int8_t>(metadata);
    case TDW_SQL_SSMALLINT:
        return Fixed<std::int16_t>(metadata);
    case TDW_SQL_USMALLINT:
        return Fixed<std::uint16_t>(metadata);
    case TDW_SQL_SINTEGER:
        return Fixed<std::int32_t>(metadata);
    case TDW_SQL_UINTEGER:
        return Fixed<std::uint32_t>(metadata);
    case TDW_SQL_REAL:
        return Fixed<float>(metadata);
    case TDW_SQL_SBIGINT:
        return Fixed<std::int64_t>(metadata);
    case TDW_SQL_UBIGINT:
        return Fixed<std::uint64_t>(metadata);
    case TDW_SQL_FLOAT:
    case TDW_SQL_DOUBLE:
        return Fixed<double>(metadata);
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        return Fixed<TDWExactNumericType>(metadata);
    case TDW_SQL_TYPE_DATE:
        return Fixed<TDWDate>(metadata);
    case TDW_SQL_TYPE_TIME:
        return Fixed<TDWTime>(metadata);
    case TDW_SQL_TYPE_TIMESTAMP:
        return Fixed<TDWTimestamp>(metadata);
    case TDW_SQL_INTERVAL_DAY:
    case TDW_SQL_INTERVAL_HOUR:
    case TDW_SQL_INTERVAL_MINUTE:
    case TDW_SQL_INTERVAL_MONTH:
    case TDW_SQL_INTERVAL_YEAR:
        return Fixed<TDWIntervalValue<1>>(metadata);
    case TDW_SQL_INTERVAL_DAY_TO_HOUR:
    case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
    case TDW_SQL_INTERVAL_SECOND:
    case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
        return Fixed<TDWIntervalValue<2>>(metadata);
    case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
    case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
        return Fixed<TDWIntervalValue<3>>(metadata);
    case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
        return Fixed<TDWIntervalValue<4>>(metadata);
    case TDW_SQL_INTERVAL_DAY_TO_SECOND:
        return Fixed<TDWIntervalValue<5>>(metadata);
    case TDW_SQL_GUID:
        return Fixed<TDWGuid>(metadata);
    default:
        TypedDataErrors::ThrowSupport(SI_ERR_INVALID_SQL_TDW_TYPE,
                                      {NumberConverter::ConvertInt32ToWString(type)});
    }
}
} // namespace Orvane::Support
