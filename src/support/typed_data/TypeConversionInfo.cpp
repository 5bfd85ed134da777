/*
 * Answers questions about ODBC type codes by combining the constexpr type facts with the converter
 * factory. The conversion checks first settle the codes that need no lookup, then turn both codes
 * into indices, and finally ask the factory whether a converter exists for that pair.
 * Driver-defined C types share one index, so for them the factory gets the original code instead.
 * Plain lookups report an unknown code through TDW_SQL_NOTYPE, while the conversion checks raise
 * an error for it.
 */
#include "support/typed_data/TypeConversionInfo.h"

#include "support/numbers/NumberConverter.h"
#include "support/numbers/TypedDataErrors.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <string_view>

namespace Orvane::Support
{
namespace
{
constexpr const char* kSourceFile = "typed_data/TypeConversionInfo";

bool InMap(std::int16_t code)
{
    return code >= TypeConversionInfo::kMinCode && code <= TypeConversionInfo::kMaxCode;
}

orvane_wstring ToText(std::string_view text)
{
    return orvane_wstring(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

// Being inside the map range is not enough: a code in a gap between table rows also yields
// TDW_SQL_NOTYPE and raises here.
TDWType RequireSqlIndex(std::int16_t sqlType)
{
    const TDWType index = TypeConversionInfo::GetTDWTypeForSqlType(sqlType);
    if (index == TDW_SQL_NOTYPE)
    {
        TypedDataErrors::ThrowSupport(SI_ERR_TDW_SQL_TYPE_NOT_FOUND,
                                      {TypedDataGlobals::GetSqlTypeUtilities().GetTypeName(sqlType),
                                       NumberConverter::ConvertInt16ToWString(sqlType)});
    }
    return index;
}

// The C index of a code, or TDW_C_CUSTOM for the driver-defined codes the factory answers for.
TDWType RequireCIndex(std::int16_t cType)
{
    // Custom codes start at 0x4000, above the range of the map, so they must be caught before the
    // lookup would report them as not found.
    if (cType >= kFirstCustomCType)
    {
        return TDW_C_CUSTOM;
    }
    const TDWType index = TypeConversionInfo::GetTDWTypeForCType(cType);
    // The C map marks its gaps with the SQL side's no-type index too, not with TDW_C_NOTYPE.
    if (index == TDW_SQL_NOTYPE)
    {
        TypedDataErrors::ThrowSupport(SI_ERR_TDW_C_TYPE_NOT_FOUND,
                                      {TypedDataGlobals::GetCTypeUtilities().GetTypeName(cType),
                                       NumberConverter::ConvertInt16ToWString(cType)});
    }
    return index;
}
} // namespace

TDWType TypeConversionInfo::GetTDWTypeForSqlType(std::int16_t sqlType)
{
    return TypeFacts::IndexOfSqlCode(sqlType);
}

TDWType TypeConversionInfo::GetTDWTypeForCType(std::int16_t cType)
{
    return TypeFacts::IndexOfCCode(cType);
}

TDWType TypeConversionInfo::GetCDefaultType(TDWType sqlIndex)
{
    // TDW_SQL_NOTYPE is refused as well, since IsSqlTDWType ends at TDW_SQL_GUID.
    if (!IsSqlTDWType(sqlIndex))
    {
        TypedDataErrors::ThrowInvalidArgParam("in_srcTDWType", kSourceFile, __LINE__);
    }
    return TypeFacts::Sql(sqlIndex).defaultC;
}

std::int16_t TypeConversionInfo::GetODBCTypeCode(TDWType cIndex)
{
    return TypeFacts::IsCIndex(cIndex) ? TypeFacts::C(cIndex).code : std::int16_t{0};
}

orvane_wstring TypeConversionInfo::GetTypeName(const TypeMetadata& metadata)
{
    const TDWType index = metadata.GetTDWType();
    // The shared custom index says nothing about which type it is, so the name comes from the C
    // code kept in the metadata, provided the utilities exist.
    if (index == TDW_C_CUSTOM)
    {
        const auto* cMetadata = dynamic_cast<const SqlCTypeMetadata*>(&metadata);
        const CTypeUtilities* utilities = TypedDataGlobals::FindCTypeUtilities();
        if (cMetadata != nullptr && utilities != nullptr)
        {
            return utilities->GetTypeName(cMetadata->GetCType());
        }
        return ToText("UNKNOWN");
    }
    if ((index >= TDW_C_CHAR && index <= TDW_C_XML) || IsSqlTDWType(index))
    {
        return ToText(TypeFacts::Name(index));
    }
    if (index == TDW_SQL_NOTYPE)
    {
        const auto* sqlMetadata = dynamic_cast<const SqlTypeMetadata*>(&metadata);
        // A type without an index can still carry a nonzero source type, and then the metadata
        // supplies the name itself.
        if (sqlMetadata != nullptr && sqlMetadata->GetSourceType() != 0)
        {
            return sqlMetadata->GetTypeName();
        }
        return ToText("SQL_NOTYPE");
    }
    return ToText("UNKNOWN");
}

bool TypeConversionInfo::CanConvertCToSql(std::int16_t cType, std::int16_t sqlType)
{
    // This test precedes the SQL type checks, so SQL_C_DEFAULT is accepted with every SQL type,
    // even SQL_DEFAULT.
    if (cType == SQL_C_DEFAULT)
    {
        return true;
    }
    if (sqlType == SQL_DEFAULT)
    {
        TypedDataErrors::ThrowSupport(SI_ERR_INVALID_PARAM_SQL_DATA_TYPE, {});
    }
    // SQL codes outside the map, such as -150, count as convertible without a look at the C type.
    if (!InMap(sqlType))
    {
        return true;
    }
    const TDWType sqlIndex = RequireSqlIndex(sqlType);
    const TDWType cIndex = RequireCIndex(cType);
    const SqlConverterFactory& factory = TypedDataGlobals::GetConverterFactory();
    if (cIndex == TDW_C_CUSTOM)
    {
        return factory.CanConvertCustomCToSql(cType, sqlIndex);
    }
    // The source index goes first; CanConvertSqlToC passes the two the other way round.
    return factory.HasCreator(cIndex, sqlIndex);
}

bool TypeConversionInfo::CanConvertSqlToC(std::int16_t sqlType, std::int16_t cType)
{
    if (cType == SQL_C_DEFAULT || !InMap(sqlType))
    {
        return true;
    }
    // Both codes are resolved before the custom branch, so an unknown SQL type raises even when
    // the C type is custom.
    const TDWType sqlIndex = RequireSqlIndex(sqlType);
    const TDWType cIndex = RequireCIndex(cType);
    const SqlConverterFactory& factory = TypedDataGlobals::GetConverterFactory();
    if (cIndex == TDW_C_CUSTOM)
    {
        return factory.CanConvertSqlToCustomC(sqlIndex, cType);
    }
    return factory.HasCreator(sqlIndex, cIndex);
}
} // namespace Orvane::Support
