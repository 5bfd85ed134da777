#include "support/typed_data/TypeConversionInfo.h"

#include "support/numbers/NumberConverter.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypedDataErrors.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <array>
#include <string_view>

namespace Orvane::Support
{
namespace
{
constexpr const char* kSourceFile = "typed_data/TypeConversionInfo";
constexpr std::int16_t kDefaultCode = 99;
constexpr std::int32_t kFirstCustomCode = 0x4000;
constexpr std::size_t kMapSize = TypeConversionInfo::kMaxCode - TypeConversionInfo::kMinCode + 1;

// C side: the SQL_C code of each index, the codes mapped to it, its name for messages. The ODBC 2
// SQL_C_TINYINT, SQL_C_SHORT and SQL_C_LONG are the signed types, as their C types are.
struct CTypeRow
{
    TDWType index;
    std::int16_t odbcCode;
    std::int16_t mapped[2];
    std::string_view name;
};

constexpr std::int16_t kNone = 0;

// clang-format off
constexpr std::array<CTypeRow, 39> kCTypes = {{
    {TDW_C_CHAR, 1, {1, kNone}, "SQL_C_CHAR"},
    {TDW_C_BIT, -7, {-7, kNone}, "SQL_C_BIT"},
    {TDW_C_WCHAR, -8, {-8, kNone}, "SQL_C_WCHAR"},
    {TDW_C_BINARY, -2, {-2, kNone}, "SQL_C_BINARY"},
    {TDW_C_NUMERIC, 2, {2, kNone}, "SQL_C_NUMERIC"},
    {TDW_C_STINYINT, -26, {-26, -6}, "SQL_C_STINYINT"},
    {TDW_C_UTINYINT, -28, {-28, kNone}, "SQL_C_UTINYINT"},
    {TDW_C_TINYINT, -6, {kNone, kNone}, "SQL_C_TINYINT"},
    {TDW_C_SBIGINT, -25, {-25, kNone}, "SQL_C_SBIGINT"},
    {TDW_C_UBIGINT, -27, {-27, kNone}, "SQL_C_UBIGINT"},
    {TDW_C_SSHORT, -15, {-15, 5}, "SQL_C_SSHORT"},
    {TDW_C_USHORT, -17, {-17, kNone}, "SQL_C_USHORT"},
    {TDW_C_SHORT, 5, {kNone, kNone}, "SQL_C_SHORT"},
    {TDW_C_SLONG, -16, {-16, 4}, "SQL_C_SLONG"},
    {TDW_C_ULONG, -18, {-18, kNone}, "SQL_C_ULONG"},
    {TDW_C_LONG, 4, {kNone, kNone}, "SQL_C_LONG"},
    {TDW_C_FLOAT, 7, {7, kNone}, "SQL_C_FLOAT"},
    {TDW_C_DOUBLE, 8, {8, kNone}, "SQL_C_DOUBLE"},
    {TDW_C_TYPE_DATE, 91, {9, 91}, "SQL_C_TYPE_DATE"},
    {TDW_C_TYPE_TIME, 92, {10, 92}, "SQL_C_TYPE_TIME"},
    {TDW_C_TYPE_TIMESTAMP, 93, {11, 93}, "SQL_C_TYPE_TIMESTAMP"},
    {TDW_C_INTERVAL_DAY, 103, {103, kNone}, "SQL_C_INTERVAL_DAY"},
    {TDW_C_INTERVAL_DAY_TO_HOUR, 108, {108, kNone}, "SQL_C_INTERVAL_DAY_TO_HOUR"},
    {TDW_C_INTERVAL_DAY_TO_MINUTE, 109, {109, kNone}, "SQL_C_INTERVAL_DAY_TO_MINUTE"},
    {TDW_C_INTERVAL_DAY_TO_SECOND, 110, {110, kNone}, "SQL_C_INTERVAL_DAY_TO_SECOND"},
    {TDW_C_INTERVAL_HOUR, 104, {104, kNone}, "SQL_C_INTERVAL_HOUR"},
    {TDW_C_INTERVAL_HOUR_TO_MINUTE, 111, {111, kNone}, "SQL_C_INTERVAL_HOUR_TO_MINUTE"},
    {TDW_C_INTERVAL_HOUR_TO_SECOND, 112, {112, kNone}, "SQL_C_INTERVAL_HOUR_TO_SECOND"},
    {TDW_C_INTERVAL_MINUTE, 105, {105, kNone}, "SQL_C_INTERVAL_MINUTE"},
    {TDW_C_INTERVAL_MINUTE_TO_SECOND, 113, {113, kNone}, "SQL_C_INTERVAL_MINUTE_TO_SECOND"},
    {TDW_C_INTERVAL_MONTH, 102, {102, kNone}, "SQL_C_INTERVAL_MONTH"},
    {TDW_C_INTERVAL_SECOND, 106, {106, kNone}, "SQL_C_INTERVAL_SECOND"},
    {TDW_C_INTERVAL_YEAR, 101, {101, kNone}, "SQL_C_INTERVAL_YEAR"},
    {TDW_C_INTERVAL_YEAR_TO_MONTH, 107, {107, kNone}, "SQL_C_INTERVAL_YEAR_TO_MONTH"},
    {TDW_C_GUID, -11, {-11, kNone}, "SQL_C_GUID"},
    {TDW_C_DEFAULT, 99, {99, kNone}, "SQL_C_DEFAULT"},
    {TDW_C_XML, kNone, {kNone, kNone}, "SQL_C_XML"},
    {TDW_C_CUSTOM, kNone, {kNone, kNone}, ""},
    {TDW_C_NOTYPE, kNone, {kNone, kNone}, "UNKNOWN"},
}};

// SQL side: the codes mapped to each index, its name for messages and its default C type.
// SQL_TINYINT maps to the unsigned index, the other integers to the signed ones.
struct SqlTypeRow
{
    TDWType index;
    std::int16_t mapped[2];
    std::string_view name;
    TDWType defaultCType;
};

constexpr std::array<SqlTypeRow, 40> kSqlTypes = {{
    {TDW_SQL_CHAR, {1, kNone}, "SQL_CHAR", TDW_C_CHAR},
    {TDW_SQL_VARCHAR, {12, kNone}, "SQL_VARCHAR", TDW_C_CHAR},
    {TDW_SQL_LONGVARCHAR, {-1, kNone}, "SQL_LONGVARCHAR", TDW_C_CHAR},
    {TDW_SQL_WCHAR, {-8, kNone}, "SQL_WCHAR", TDW_C_WCHAR},
    {TDW_SQL_WVARCHAR, {-9, kNone}, "SQL_WVARCHAR", TDW_C_WCHAR},
    {TDW_SQL_WLONGVARCHAR, {-10, kNone}, "SQL_WLONGVARCHAR", TDW_C_WCHAR},
    {TDW_SQL_BIT, {-7, kNone}, "SQL_BIT", TDW_C_BIT},
    {TDW_SQL_BINARY, {-2, kNone}, "SQL_BINARY", TDW_C_BINARY},
    {TDW_SQL_VARBINARY, {-3, kNone}, "SQL_VARBINARY", TDW_C_BINARY},
    {TDW_SQL_LONGVARBINARY, {-4, kNone}, "SQL_LONGVARBINARY", TDW_C_BINARY},
    {TDW_SQL_NUMERIC, {2, kNone}, "SQL_NUMERIC", TDW_C_CHAR},
    {TDW_SQL_DECIMAL, {3, kNone}, "SQL_DECIMAL", TDW_C_CHAR},
    {TDW_SQL_STINYINT, {kNone, kNone}, "SQL_TINYINT", TDW_C_STINYINT},
    {TDW_SQL_UTINYINT, {-6, kNone}, "SQL_TINYINT", TDW_C_UTINYINT},
    {TDW_SQL_SSMALLINT, {5, kNone}, "SQL_SMALLINT", TDW_C_SSHORT},
    {TDW_SQL_USMALLINT, {kNone, kNone}, "SQL_SMALLINT", TDW_C_USHORT},
    {TDW_SQL_SINTEGER, {4, kNone}, "SQL_INTEGER", TDW_C_SLONG},
    {TDW_SQL_UINTEGER, {kNone, kNone}, "SQL_INTEGER", TDW_C_ULONG},
    {TDW_SQL_SBIGINT, {-5, kNone}, "SQL_BIGINT", TDW_C_SBIGINT},
    {TDW_SQL_UBIGINT, {kNone, kNone}, "SQL_BIGINT", TDW_C_UBIGINT},
    {TDW_SQL_REAL, {7, kNone}, "SQL_REAL", TDW_C_FLOAT},
    {TDW_SQL_FLOAT, {6, kNone}, "SQL_FLOAT", TDW_C_DOUBLE},
    {TDW_SQL_DOUBLE, {8, kNone}, "SQL_DOUBLE", TDW_C_DOUBLE},
    {TDW_SQL_TYPE_DATE, {9, 91}, "SQL_TYPE_DATE", TDW_C_TYPE_DATE},
    {TDW_SQL_TYPE_TIME, {10, 92}, "SQL_TYPE_TIME", TDW_C_TYPE_TIME},
    {TDW_SQL_TYPE_TIMESTAMP, {11, 93}, "SQL_TYPE_TIMESTAMP", TDW_C_TYPE_TIMESTAMP},
    {TDW_SQL_INTERVAL_DAY, {103, kNone}, "SQL_INTERVAL_DAY", TDW_C_INTERVAL_DAY},
    {TDW_SQL_INTERVAL_DAY_TO_HOUR, {108, kNone}, "SQL_INTERVAL_DAY_TO_HOUR", TDW_C_INTERVAL_DAY_TO_HOUR},
    {TDW_SQL_INTERVAL_DAY_TO_MINUTE, {109, kNone}, "SQL_INTERVAL_DAY_TO_MINUTE", TDW_C_INTERVAL_DAY_TO_MINUTE},
    {TDW_SQL_INTERVAL_DAY_TO_SECOND, {110, kNone}, "SQL_INTERVAL_DAY_TO_SECOND", TDW_C_INTERVAL_DAY_TO_SECOND},
    {TDW_SQL_INTERVAL_HOUR, {104, kNone}, "SQL_INTERVAL_HOUR", TDW_C_INTERVAL_HOUR},
    {TDW_SQL_INTERVAL_HOUR_TO_MINUTE, {111, kNone}, "SQL_INTERVAL_HOUR_TO_MINUTE", TDW_C_INTERVAL_HOUR_TO_MINUTE},
    {TDW_SQL_INTERVAL_HOUR_TO_SECOND, {112, kNone}, "SQL_INTERVAL_HOUR_TO_SECOND", TDW_C_INTERVAL_HOUR_TO_SECOND},
    {TDW_SQL_INTERVAL_MINUTE, {105, kNone}, "SQL_INTERVAL_MINUTE", TDW_C_INTERVAL_MINUTE},
    {TDW_SQL_INTERVAL_MINUTE_TO_SECOND, {113, kNone}, "SQL_INTERVAL_MINUTE_TO_SECOND", TDW_C_INTERVAL_MINUTE_TO_SECOND},
    {TDW_SQL_INTERVAL_MONTH, {102, kNone}, "SQL_INTERVAL_MONTH", TDW_C_INTERVAL_MONTH},
    {TDW_SQL_INTERVAL_SECOND, {106, kNone}, "SQL_INTERVAL_SECOND", TDW_C_INTERVAL_SECOND},
    {TDW_SQL_INTERVAL_YEAR, {101, kNone}, "SQL_INTERVAL_YEAR", TDW_C_INTERVAL_YEAR},
    {TDW_SQL_INTERVAL_YEAR_TO_MONTH, {107, kNone}, "SQL_INTERVAL_YEAR_TO_MONTH", TDW_C_INTERVAL_YEAR_TO_MONTH},
    {TDW_SQL_GUID, {-11, kNone}, "SQL_GUID", TDW_C_GUID},
}};
// clang-format on

// The code-to-index maps, built from the rows above: entry code + 28, TDW_SQL_NOTYPE where no
// row maps the code. 0 is no ODBC code of either side, so it marks an unused slot of a row.
template <typename Rows> constexpr std::array<TDWType, kMapSize> BuildMap(const Rows& rows)
{
    std::array<TDWType, kMapSize> map{};
    map.fill(TDW_SQL_NOTYPE);
    for (const auto& row : rows)
    {
        for (const std::int16_t code : row.mapped)
        {
            if (code != kNone)
            {
                map[static_cast<std::size_t>(code - TypeConversionInfo::kMinCode)] = row.index;
            }
        }
    }
    return map;
}

constexpr auto kSqlMap = BuildMap(kSqlTypes);
constexpr auto kCMap = BuildMap(kCTypes);

bool InMap(std::int16_t code)
{
    return code >= TypeConversionInfo::kMinCode && code <= TypeConversionInfo::kMaxCode;
}

orvane_wstring ToText(std::string_view text)
{
    return orvane_wstring(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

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
    if (cType >= kFirstCustomCode)
    {
        return TDW_C_CUSTOM;
    }
    const TDWType index = TypeConversionInfo::GetTDWTypeForCType(cType);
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
    return InMap(sqlType) ? kSqlMap[static_cast<std::size_t>(sqlType - kMinCode)] : TDW_SQL_NOTYPE;
}

TDWType TypeConversionInfo::GetTDWTypeForCType(std::int16_t cType)
{
    return InMap(cType) ? kCMap[static_cast<std::size_t>(cType - kMinCode)] : TDW_SQL_NOTYPE;
}

TDWType TypeConversionInfo::GetCDefaultType(TDWType sqlIndex)
{
    if (!IsSqlTDWType(sqlIndex))
    {
        TypedDataErrors::ThrowInvalidArgParam("in_srcTDWType", kSourceFile, __LINE__);
    }
    return kSqlTypes[static_cast<std::size_t>(sqlIndex - TDW_SQL_CHAR)].defaultCType;
}

std::int16_t TypeConversionInfo::GetODBCTypeCode(TDWType cIndex)
{
    return cIndex >= TDW_C_CHAR && cIndex <= TDW_C_NOTYPE ? kCTypes[static_cast<std::size_t>(cIndex)].odbcCode
                                                          : kNone;
}

orvane_wstring TypeConversionInfo::GetTypeName(const TypeMetadata& metadata)
{
    const TDWType index = metadata.GetTDWType();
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
    if (index >= TDW_C_CHAR && index <= TDW_C_XML)
    {
        return ToText(kCTypes[static_cast<std::size_t>(index)].name);
    }
    if (IsSqlTDWType(index))
    {
        return ToText(kSqlTypes[static_cast<std::size_t>(index - TDW_SQL_CHAR)].name);
    }
    if (index == TDW_SQL_NOTYPE)
    {
        const auto* sqlMetadata = dynamic_cast<const SqlTypeMetadata*>(&metadata);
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
    if (cType == kDefaultCode)
    {
        return true;
    }
    if (sqlType == kDefaultCode)
    {
        TypedDataErrors::ThrowSupport(SI_ERR_INVALID_PARAM_SQL_DATA_TYPE, {});
    }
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
    return factory.HasCreator(cIndex, sqlIndex);
}

bool TypeConversionInfo::CanConvertSqlToC(std::int16_t sqlType, std::int16_t cType)
{
    if (cType == kDefaultCode || !InMap(sqlType))
    {
        return true;
    }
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
