#include "support/typed_data/SqlTypeMetadataFactory.h"

#include "support/numbers/NumberConverter.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypedDataErrors.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <array>

namespace Orvane::Support
{
namespace
{
constexpr std::int32_t kKeep = -1;

// The standard defaults of one ODBC SQL type; kKeep leaves a size as it was. Integer rows hold
// the signed form; SqlTypeMetadata::ApplySignedness switches them.
struct SqlTypeDefaults
{
    std::int16_t code;
    TDWType tdwType;
    const char* typeName;
    const char* localTypeName;
    const char* createParams;
    const char* prefix;
    const char* suffix;
    std::int32_t columnSize;
    std::int32_t displaySize;
    std::int32_t octetLength;
    std::int16_t precision;
    std::uint32_t length;
    std::int32_t radix;
    bool isUnsigned;
    std::uint16_t classes;
};

constexpr std::uint16_t kNarrow = kTcNarrowCharacter;
constexpr std::uint16_t kWide = kTcWideCharacter;
constexpr std::uint16_t kBinary = kTcBinary;
constexpr std::uint16_t kInterval = kTcInterval;

// clang-format off
constexpr std::array<SqlTypeDefaults, 41> kDefaults = {{
    {1, TDW_SQL_CHAR, "SQL_CHAR", "CHAR", "length", "'", "'", kKeep, kKeep, kKeep, 1, 1, 0, true, kNarrow},
    {12, TDW_SQL_VARCHAR, "SQL_VARCHAR", "VARCHAR", "length", "'", "'", kKeep, kKeep, kKeep, 1, 1, 0, true, kNarrow},
    {-1, TDW_SQL_LONGVARCHAR, "SQL_LONGVARCHAR", "LONGVARCHAR", "length", "'", "'", kKeep, kKeep, kKeep, 1, 1, 0, true, kNarrow | kTcLong},
    {-8, TDW_SQL_WCHAR, "SQL_WCHAR", "WCHAR", "max length", "'", "'", kKeep, kKeep, kKeep, 0, 0, 0, true, kWide},
    {-9, TDW_SQL_WVARCHAR, "SQL_WVARCHAR", "WVARCHAR", "length", "'", "'", kKeep, kKeep, kKeep, 0, 0, 0, true, kWide},
    {-10, TDW_SQL_WLONGVARCHAR, "SQL_WLONGVARCHAR", "WLONGVARCHAR", "length", "'", "'", kKeep, kKeep, kKeep, 0, 0, 0, true, kWide | kTcLong},
    {-7, TDW_SQL_BIT, "SQL_BIT", "BIT", "", "", "", 1, 1, 1, 1, 1, 0, true, kTcNone},
    {-2, TDW_SQL_BINARY, "SQL_BINARY", "BINARY", "length", "0x", "", kKeep, kKeep, kKeep, 1, 1, 0, true, kBinary},
    {-3, TDW_SQL_VARBINARY, "SQL_VARBINARY", "VARBINARY", "length", "0x", "", kKeep, kKeep, kKeep, 1, 1, 0, true, kBinary},
    {-4, TDW_SQL_LONGVARBINARY, "SQL_LONGVARBINARY", "LONGVARBINARY", "length", "0x", "", kKeep, kKeep, kKeep, 1, 1, 0, true, kBinary | kTcLong},
    {2, TDW_SQL_NUMERIC, "SQL_NUMERIC", "NUMERIC", "precision,scale", "", "", kKeep, kKeep, 40, 38, 38, 10, false, kTcExactNumeric},
    {3, TDW_SQL_DECIMAL, "SQL_DECIMAL", "DECIMAL", "precision,scale", "", "", kKeep, kKeep, 40, 38, 38, 10, false, kTcExactNumeric},
    {-6, TDW_SQL_STINYINT, "SQL_TINYINT", "STINYINT", "", "", "", 3, 4, 1, 3, 3, 10, false, kTcInteger},
    {5, TDW_SQL_SSMALLINT, "SQL_SMALLINT", "SSMALLINT", "", "", "", 5, 6, 2, 5, 5, 10, false, kTcInteger},
    {4, TDW_SQL_SINTEGER, "SQL_INTEGER", "SINTEGER", "", "", "", 10, 11, 4, 10, 10, 10, false, kTcInteger},
    {-5, TDW_SQL_SBIGINT, "SQL_BIGINT", "SBIGINT", "", "", "", 19, 20, 20, 19, 19, 10, false, kTcInteger},
    {7, TDW_SQL_REAL, "SQL_REAL", "REAL", "", "", "", 7, 14, 4, 24, 14, 2, false, kTcApproximateNumeric},
    {6, TDW_SQL_FLOAT, "SQL_FLOAT", "FLOAT", "", "", "", 15, 24, 8, 53, 24, 2, false, kTcApproximateNumeric},
    {8, TDW_SQL_DOUBLE, "SQL_DOUBLE", "DOUBLE", "", "", "", 15, 24, 8, 53, 24, 2, false, kTcApproximateNumeric},
    {9, TDW_SQL_TYPE_DATE, "SQL_DATE", "DATE", "", "'", "'", 10, 10, 6, 0, 10, 0, true, kTcDatetime},
    {91, TDW_SQL_TYPE_DATE, "SQL_TYPE_DATE", "TYPE_DATE", "", "'", "'", 10, 10, 6, 0, 10, 0, true, kTcDatetime},
    {10, TDW_SQL_TYPE_TIME, "SQL_TIME", "TIME", "", "'", "'", 8, 8, 6, 0, 8, 0, true, kTcDatetime | kTcTimeWithFraction},
    {92, TDW_SQL_TYPE_TIME, "SQL_TYPE_TIME", "TYPE_TIME", "", "'", "'", 8, 8, 6, 0, 8, 0, true, kTcDatetime | kTcTimeWithFraction},
    {11, TDW_SQL_TYPE_TIMESTAMP, "SQL_TIMESTAMP", "TIMESTAMP", "", "'", "'", 26, 26, 16, 6, 26, 0, true, kTcDatetime | kTcTimeWithFraction},
    {93, TDW_SQL_TYPE_TIMESTAMP, "SQL_TYPE_TIMESTAMP", "TYPE_TIMESTAMP", "", "'", "'", 26, 26, 16, 6, 26, 0, true, kTcDatetime | kTcTimeWithFraction},
    {-11, TDW_SQL_GUID, "SQL_GUID", "GUID", "", "", "", 36, 36, 16, 16, 36, 0, true, kTcNone},
    {0, TDW_SQL_NOTYPE, "", "", "", "", "", kKeep, kKeep, kKeep, 1, 1, 0, true, kTcNone},
    {101, TDW_SQL_INTERVAL_YEAR, "SQL_INTERVAL_YEAR", "INTERVAL_YEAR", "precision", "", "", 2, 3, 34, 0, 2, 0, true, kInterval},
    {102, TDW_SQL_INTERVAL_MONTH, "SQL_INTERVAL_MONTH", "INTERVAL_MONTH", "precision", "", "", 2, 3, 34, 0, 2, 0, true, kInterval},
    {103, TDW_SQL_INTERVAL_DAY, "SQL_INTERVAL_DAY", "INTERVAL_DAY", "precision", "", "", 2, 3, 34, 0, 2, 0, true, kInterval},
    {104, TDW_SQL_INTERVAL_HOUR, "SQL_INTERVAL_HOUR", "INTERVAL_HOUR", "precision", "", "", 2, 3, 34, 0, 2, 0, true, kInterval},
    {105, TDW_SQL_INTERVAL_MINUTE, "SQL_INTERVAL_MINUTE", "INTERVAL_MINUTE", "precision", "", "", 2, 3, 34, 0, 2, 0, true, kInterval},
    {106, TDW_SQL_INTERVAL_SECOND, "SQL_INTERVAL_SECOND", "INTERVAL_SECOND", "precision", "", "", 9, 10, 34, 6, 2, 0, true, kInterval},
    {107, TDW_SQL_INTERVAL_YEAR_TO_MONTH, "SQL_INTERVAL_YEAR_TO_MONTH", "INTERVAL_YEAR_TO_MONTH", "precision", "", "", 5, 6, 34, 0, 2, 0, true, kInterval},
    {108, TDW_SQL_INTERVAL_DAY_TO_HOUR, "SQL_INTERVAL_DAY_TO_HOUR", "INTERVAL_DAY_TO_HOUR", "precision", "", "", 5, 6, 34, 0, 2, 0, true, kInterval},
    {109, TDW_SQL_INTERVAL_DAY_TO_MINUTE, "SQL_INTERVAL_DAY_TO_MINUTE", "INTERVAL_DAY_TO_MINUTE", "precision", "", "", 8, 9, 34, 0, 2, 0, true, kInterval},
    {110, TDW_SQL_INTERVAL_DAY_TO_SECOND, "SQL_INTERVAL_DAY_TO_SECOND", "INTERVAL_DAY_TO_SECOND", "precision", "", "", 18, 19, 34, 6, 2, 0, true, kInterval},
    {111, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, "SQL_INTERVAL_HOUR_TO_MINUTE", "INTERVAL_HOUR_TO_MINUTE", "precision", "", "", 5, 6, 34, 0, 2, 0, true, kInterval},
    {112, TDW_SQL_INTERVAL_HOUR_TO_SECOND, "SQL_INTERVAL_HOUR_TO_SECOND", "INTERVAL_HOUR_TO_SECOND", "precision", "", "", 15, 16, 34, 6, 2, 0, true, kInterval},
    {113, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, "SQL_INTERVAL_MINUTE_TO_SECOND", "INTERVAL_MINUTE_TO_SECOND", "precision", "", "", 12, 13, 34, 6, 2, 0, true, kInterval},
}};
// clang-format on

const SqlTypeDefaults* FindDefaults(std::int16_t code)
{
    for (const SqlTypeDefaults& row : kDefaults)
    {
        if (row.code == code)
        {
            return &row;
        }
    }
    return nullptr;
}

[[noreturn]] void ThrowNotSupported(std::int16_t code)
{
    const SqlTypeUtilities* utilities = TypedDataGlobals::FindSqlTypeUtilities();
    const orvane_wstring name =
        utilities != nullptr ? utilities->GetTypeName(code) : orvane_wstring("UNKNOWN");
    TypedDataErrors::ThrowSupport(SI_ERR_INVALID_SQL_TYPE,
                                  {name, NumberConverter::ConvertInt16ToWString(code)});
}

bool IsCharacterOrBinaryCode(std::int16_t code)
{
    return code == 1 || code == 12 || code == -1 || code == -8 || code == -9 || code == -10 || code == -2 ||
           code == -3 || code == -4;
}
} // namespace

std::unique_ptr<SqlTypeMetadata> SqlTypeMetadataFactory::CreateNewCustomSqlTypeMetadata(std::int16_t, bool,
                                                                                        bool)
{
    return nullptr;
}

bool SqlTypeMetadataFactory::SetCustomUnsigned(SqlTypeMetadata&, bool)
{
    return false;
}

std::unique_ptr<SqlTypeMetadata>
SqlTypeMetadataFactory::CreateNewSqlTypeMetadata(std::int16_t code, bool isUnsigned, bool bufferAttached)
{
    if (auto custom = CreateNewCustomSqlTypeMetadata(code, isUnsigned, bufferAttached))
    {
        return custom;
    }
    auto metadata = std::make_unique<SqlTypeMetadata>();
    SetupStandardMetadata(*metadata, code, isUnsigned, bufferAttached);
    return metadata;
}

void SqlTypeMetadataFactory::SetupStandardMetadata(SqlTypeMetadata& metadata, std::int16_t code,
                                                   bool isUnsigned, bool bufferAttached)
{
    const SqlTypeDefaults* row = FindDefaults(code);
    if (row == nullptr)
    {
        ThrowNotSupported(code);
    }
    metadata.m_conciseType = code;
    metadata.m_sourceType = 0;
    metadata.m_verboseType = SqlTypeUtilities::GetVerboseType(code);
    metadata.ClearTypeClasses();
    metadata.m_unsigned = true;
    metadata.m_dateTimeIntervalCode =
        code >= 9 && code <= 113 ? SqlTypeUtilities::GetDateTimeIntervalCode(code) : std::int16_t{0};
    metadata.SetTDWType(row->tdwType);
    metadata.m_typeName = orvane_wstring(row->typeName);
    metadata.m_localTypeName = orvane_wstring(row->localTypeName);
    metadata.m_createParams = orvane_wstring(row->createParams);
    metadata.m_literalPrefix = orvane_wstring(row->prefix);
    metadata.m_literalSuffix = orvane_wstring(row->suffix);
    if (row->columnSize != kKeep)
    {
        metadata.m_columnSize = row->columnSize;
        metadata.m_displaySize = row->displaySize;
        metadata.SetOctetLength(row->octetLength);
    }
    else if (row->octetLength != kKeep)
    {
        metadata.SetOctetLength(row->octetLength);
    }
    // The type-class flags are still clear, so the precision leaves the octet length alone.
    const bool integer = (row->classes & kTcInteger) != 0;
    if (!integer)
    {
        metadata.SetUnsigned(row->isUnsigned);
    }
    metadata.SetPrecision(row->precision);
    metadata.SetScale(0);
    metadata.SetLengthOrIntervalPrecision(row->length);
    if (integer)
    {
        metadata.ApplySignedness(isUnsigned);
    }
    const bool wide = (row->classes & kTcWideCharacter) != 0;
    metadata.SetEncoding(wide ? TypedDataGlobals::GetWideSqlEncoding()
                              : TypedDataGlobals::GetNarrowSqlEncoding());
    metadata.m_bufferAttached = IsCharacterOrBinaryCode(code) && bufferAttached;
    metadata.m_wideData = wide;
    metadata.m_fixedPrecScale = false;
    metadata.SetNumPrecRadix(row->radix);
    metadata.SetTypeClasses(row->classes);
}

void SqlTypeMetadataFactory::SetStandardTypeDefaults(std::int16_t code, SqlTypeMetadata& metadata)
{
    const std::uint32_t length = metadata.GetLengthOrIntervalPrecision();
    const std::int16_t scale = metadata.GetScale();
    const std::int16_t precision = metadata.GetPrecision();
    const bool isUnsigned = metadata.GetTDWType() == TDW_SQL_NOTYPE ? code == -6 : metadata.IsUnsigned();
    SetupStandardMetadata(metadata, code, isUnsigned, metadata.IsBufferAttached());
    switch (code)
    {
    case 4:
    case 5:
    case -1:
    case -5:
    case -6:
    case -7:
    case -8:
    case -9:
    case -10:
        metadata.SetLengthOrIntervalPrecision(length);
        metadata.SetPrecision(precision);
        metadata.SetScale(scale);
        break;
    case 1:
    case 6:
    case 7:
    case 8:
    case 12:
    case -2:
    case -3:
    case -4:
    case -11:
        metadata.SetScale(scale);
        break;
    case 9:
    case 10:
    case 11:
    case 91:
    case 92:
    case 93:
        metadata.SetLengthOrIntervalPrecision(length);
        break;
    case 2:
    case 3:
        break;
    default:
        if (code >= 101 && code <= 113)
        {
            metadata.SetScale(scale);
            break;
        }
        ThrowNotSupported(code);
    }
}
} // namespace Orvane::Support
