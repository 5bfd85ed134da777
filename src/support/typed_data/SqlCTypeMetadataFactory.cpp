#include "support/typed_data/SqlCTypeMetadataFactory.h"

#include "support/text/orvane_wstring.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/TypedDataErrors.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <array>

namespace Orvane::Support
{
namespace
{
constexpr const char* kSourceFile = "typed_data/SqlCTypeMetadataFactory";

// The defaults of one ODBC C type. A GUID is the 16-byte SQLGUID record, a fixed-size value
// like the other records.
struct CTypeDefaults
{
    std::int16_t code;
    TDWType tdwType;
    bool fixedLength;
    std::int32_t fixedSize;
    std::int32_t length;
    std::int16_t precision;
    std::int16_t scale;
    std::int32_t radix;
    std::uint16_t classes;
};

constexpr std::uint16_t kDatetimeWithFraction = kTcDatetime | kTcTimeWithFraction;

// clang-format off
constexpr std::array<CTypeDefaults, 41> kDefaults = {{
    {SQL_C_CHAR, TDW_C_CHAR, false, 0, 1, 1, 0, 0, kTcNarrowCharacter},
    {SQL_C_WCHAR, TDW_C_WCHAR, false, 0, 0, 0, 0, 0, kTcWideCharacter},
    {SQL_C_BINARY, TDW_C_BINARY, false, 0, 1, 1, 0, 0, kTcBinary},
    {SQL_C_BIT, TDW_C_BIT, true, 1, 0, 0, 0, 0, kTcNone},
    {SQL_C_NUMERIC, TDW_C_NUMERIC, true, 19, 38, 38, 0, 10, kTcExactNumeric},
    {SQL_C_STINYINT, TDW_C_STINYINT, true, 1, 0, 0, 0, 0, kTcInteger},
    {SQL_C_TINYINT, TDW_C_STINYINT, true, 1, 0, 0, 0, 0, kTcInteger},
    {SQL_C_UTINYINT, TDW_C_UTINYINT, true, 1, 0, 0, 0, 0, kTcInteger},
    {SQL_C_SSHORT, TDW_C_SSHORT, true, 2, 0, 0, 0, 0, kTcInteger},
    {SQL_C_SHORT, TDW_C_SSHORT, true, 2, 0, 0, 0, 0, kTcInteger},
    {SQL_C_USHORT, TDW_C_USHORT, true, 2, 0, 0, 0, 0, kTcInteger},
    {SQL_C_SLONG, TDW_C_SLONG, true, 4, 0, 0, 0, 0, kTcInteger},
    {SQL_C_LONG, TDW_C_SLONG, true, 4, 0, 0, 0, 0, kTcInteger},
    {SQL_C_ULONG, TDW_C_ULONG, true, 4, 0, 0, 0, 0, kTcInteger},
    {SQL_C_SBIGINT, TDW_C_SBIGINT, true, 8, 0, 0, 0, 0, kTcInteger},
    {SQL_C_UBIGINT, TDW_C_UBIGINT, true, 8, 0, 0, 0, 0, kTcInteger},
    {SQL_C_FLOAT, TDW_C_FLOAT, true, 4, 24, 24, 0, 2, kTcApproximateNumeric},
    {SQL_C_DOUBLE, TDW_C_DOUBLE, true, 8, 53, 53, 0, 2, kTcApproximateNumeric},
    {SQL_C_DATE, TDW_C_TYPE_DATE, true, 6, 0, 0, 0, 0, kTcDatetime},
    {SQL_C_TYPE_DATE, TDW_C_TYPE_DATE, true, 6, 0, 0, 0, 0, kTcDatetime},
    {SQL_C_TIME, TDW_C_TYPE_TIME, true, 6, 0, 0, 0, 0, kDatetimeWithFraction},
    {SQL_C_TYPE_TIME, TDW_C_TYPE_TIME, true, 6, 0, 0, 0, 0, kDatetimeWithFraction},
    {SQL_C_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, true, 16, 0, 6, 6, 0, kDatetimeWithFraction},
    {SQL_C_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, true, 16, 0, 6, 6, 0, kDatetimeWithFraction},
    {SQL_C_GUID, TDW_C_GUID, true, 16, 16, 16, 0, 0, kTcNone},
    {SQL_C_DEFAULT, TDW_C_DEFAULT, false, 0, 0, 0, 0, 0, kTcNone},
    {SQL_C_INTERVAL_YEAR, TDW_C_INTERVAL_YEAR, true, 28, 2, 0, 0, 0, kTcInterval},
    {SQL_C_INTERVAL_MONTH, TDW_C_INTERVAL_MONTH, true, 28, 2, 0, 0, 0, kTcInterval},
    {SQL_C_INTERVAL_DAY, TDW_C_INTERVAL_DAY, true, 28, 2, 0, 0, 0, kTcInterval},
    {SQL_C_INTERVAL_HOUR, TDW_C_INTERVAL_HOUR, true, 28, 2, 0, 0, 0, kTcInterval},
    {SQL_C_INTERVAL_MINUTE, TDW_C_INTERVAL_MINUTE, true, 28, 2, 0, 0, 0, kTcInterval},
    {SQL_C_INTERVAL_SECOND, TDW_C_INTERVAL_SECOND, true, 28, 2, 6, 6, 0, kTcInterval},
    {SQL_C_INTERVAL_YEAR_TO_MONTH, TDW_C_INTERVAL_YEAR_TO_MONTH, true, 28, 2, 0, 0, 0, kTcInterval},
    {SQL_C_INTERVAL_DAY_TO_HOUR, TDW_C_INTERVAL_DAY_TO_HOUR, true, 28, 2, 0, 0, 0, kTcInterval},
    {SQL_C_INTERVAL_DAY_TO_MINUTE, TDW_C_INTERVAL_DAY_TO_MINUTE, true, 28, 2, 0, 0, 0, kTcInterval},
    {SQL_C_INTERVAL_DAY_TO_SECOND, TDW_C_INTERVAL_DAY_TO_SECOND, true, 28, 2, 6, 6, 0, kTcInterval},
    {SQL_C_INTERVAL_HOUR_TO_MINUTE, TDW_C_INTERVAL_HOUR_TO_MINUTE, true, 28, 2, 0, 0, 0, kTcInterval},
    {SQL_C_INTERVAL_HOUR_TO_SECOND, TDW_C_INTERVAL_HOUR_TO_SECOND, true, 28, 2, 6, 6, 0, kTcInterval},
    {SQL_C_INTERVAL_MINUTE_TO_SECOND, TDW_C_INTERVAL_MINUTE_TO_SECOND, true, 28, 2, 6, 6, 0, kTcInterval},
}};
// clang-format on
} // namespace

bool SqlCTypeMetadataFactory::ResetCustomTypeDefaults(SqlCTypeMetadata&)
{
    return false;
}

std::unique_ptr<SqlCTypeMetadata> SqlCTypeMetadataFactory::CreateNewCustomSqlCTypeMetadata(std::int16_t)
{
    TypedDataErrors::ThrowInvalidOperation("SqlCTypeMetadataFactory::CreateNewCustomSqlCTypeMetadata",
                                           kSourceFile, __LINE__);
}

std::unique_ptr<SqlCTypeMetadata> SqlCTypeMetadataFactory::CreateNewSqlCTypeMetadata(std::int16_t cType)
{
    const CTypeUtilities* utilities = TypedDataGlobals::FindCTypeUtilities();
    if (cType >= 0x4000 && utilities != nullptr && utilities->IsCustomType(cType))
    {
        return CreateNewCustomSqlCTypeMetadata(cType);
    }
    auto metadata = std::make_unique<SqlCTypeMetadata>(cType);
    ResetTypeDefaults(*metadata);
    return metadata;
}

void SqlCTypeMetadataFactory::ResetTypeDefaults(SqlCTypeMetadata& metadata)
{
    metadata.ClearTypeClasses();
    if (ResetCustomTypeDefaults(metadata))
    {
        return;
    }
    const std::int16_t code = metadata.m_cType;
    metadata.SetEncoding(code == SQL_C_CHAR ? orvane_wstring::GetAnsiEncoding()
                                            : orvane_wstring::GetDriverManagerEncoding());
    for (const CTypeDefaults& row : kDefaults)
    {
        if (row.code != code)
        {
            continue;
        }
        metadata.SetTDWType(row.tdwType);
        metadata.m_fixedLength = row.fixedLength;
        metadata.m_fixedSize = row.fixedSize;
        metadata.m_lengthOrIntervalPrecision = row.length;
        metadata.m_precision = row.precision;
        metadata.m_scale = row.scale;
        metadata.SetNumPrecRadix(row.radix);
        metadata.SetTypeClasses(row.classes);
        return;
    }
    TypedDataErrors::ThrowInvalidArgParam("io_typeMetadata", kSourceFile, __LINE__);
}
} // namespace Orvane::Support
