#include "support/typed_data/SqlTypeUtilities.h"

#include "support/typed_data/TDWType.h"

#include <array>

namespace Orvane::Support
{
namespace
{
struct NamedCode
{
    std::int16_t code;
    std::string_view name;
};

// The SQL type names, one per ODBC code (the ODBC 2 date and time codes included).
constexpr std::array<NamedCode, 39> kSqlTypeNames = {{
    {-5, "SQL_BIGINT"},
    {-2, "SQL_BINARY"},
    {-7, "SQL_BIT"},
    {1, "SQL_CHAR"},
    {9, "SQL_DATE"},
    {3, "SQL_DECIMAL"},
    {8, "SQL_DOUBLE"},
    {6, "SQL_FLOAT"},
    {-11, "SQL_GUID"},
    {4, "SQL_INTEGER"},
    {103, "SQL_INTERVAL_DAY"},
    {108, "SQL_INTERVAL_DAY_TO_HOUR"},
    {109, "SQL_INTERVAL_DAY_TO_MINUTE"},
    {110, "SQL_INTERVAL_DAY_TO_SECOND"},
    {104, "SQL_INTERVAL_HOUR"},
    {111, "SQL_INTERVAL_HOUR_TO_MINUTE"},
    {112, "SQL_INTERVAL_HOUR_TO_SECOND"},
    {105, "SQL_INTERVAL_MINUTE"},
    {113, "SQL_INTERVAL_MINUTE_TO_SECOND"},
    {102, "SQL_INTERVAL_MONTH"},
    {106, "SQL_INTERVAL_SECOND"},
    {101, "SQL_INTERVAL_YEAR"},
    {107, "SQL_INTERVAL_YEAR_TO_MONTH"},
    {-4, "SQL_LONGVARBINARY"},
    {-1, "SQL_LONGVARCHAR"},
    {2, "SQL_NUMERIC"},
    {7, "SQL_REAL"},
    {5, "SQL_SMALLINT"},
    {10, "SQL_TIME"},
    {11, "SQL_TIMESTAMP"},
    {-6, "SQL_TINYINT"},
    {91, "SQL_TYPE_DATE"},
    {92, "SQL_TYPE_TIME"},
    {93, "SQL_TYPE_TIMESTAMP"},
    {-3, "SQL_VARBINARY"},
    {12, "SQL_VARCHAR"},
    {-8, "SQL_WCHAR"},
    {-10, "SQL_WLONGVARCHAR"},
    {-9, "SQL_WVARCHAR"},
}};

// The enumerator names of the SQL type indices 39 to 78, in index order.
constexpr std::array<std::string_view, 40> kTDWSqlTypeNames = {
    "TDW_SQL_CHAR",
    "TDW_SQL_VARCHAR",
    "TDW_SQL_LONGVARCHAR",
    "TDW_SQL_WCHAR",
    "TDW_SQL_WVARCHAR",
    "TDW_SQL_WLONGVARCHAR",
    "TDW_SQL_BIT",
    "TDW_SQL_BINARY",
    "TDW_SQL_VARBINARY",
    "TDW_SQL_LONGVARBINARY",
    "TDW_SQL_NUMERIC",
    "TDW_SQL_DECIMAL",
    "TDW_SQL_STINYINT",
    "TDW_SQL_UTINYINT",
    "TDW_SQL_SSMALLINT",
    "TDW_SQL_USMALLINT",
    "TDW_SQL_SINTEGER",
    "TDW_SQL_UINTEGER",
    "TDW_SQL_SBIGINT",
    "TDW_SQL_UBIGINT",
    "TDW_SQL_REAL",
    "TDW_SQL_FLOAT",
    "TDW_SQL_DOUBLE",
    "TDW_SQL_TYPE_DATE",
    "TDW_SQL_TYPE_TIME",
    "TDW_SQL_TYPE_TIMESTAMP",
    "TDW_SQL_INTERVAL_DAY",
    "TDW_SQL_INTERVAL_DAY_TO_HOUR",
    "TDW_SQL_INTERVAL_DAY_TO_MINUTE",
    "TDW_SQL_INTERVAL_DAY_TO_SECOND",
    "TDW_SQL_INTERVAL_HOUR",
    "TDW_SQL_INTERVAL_HOUR_TO_MINUTE",
    "TDW_SQL_INTERVAL_HOUR_TO_SECOND",
    // The name this index has always been reported under.
    "TDW_SQL_INTERVAL_MINUTEcase",
    "TDW_SQL_INTERVAL_MINUTE_TO_SECOND",
    "TDW_SQL_INTERVAL_MONTH",
    "TDW_SQL_INTERVAL_SECOND",
    "TDW_SQL_INTERVAL_YEAR",
    "TDW_SQL_INTERVAL_YEAR_TO_MONTH",
    "TDW_SQL_GUID",
};

bool IsDateTimeCode(std::int16_t code)
{
    return code == 9 || code == 10 || code == 11 || code == 91 || code == 92 || code == 93;
}

bool IsIntervalCode(std::int16_t code)
{
    return code >= 101 && code <= 113;
}
} // namespace

SqlTypeUtilities::SqlTypeUtilities()
{
    for (const NamedCode& entry : kSqlTypeNames)
    {
        m_nameToCode.emplace(entry.name, entry.code);
    }
}

bool SqlTypeUtilities::IsCharacterType(std::int16_t code) const
{
    return IsNarrowCharacterType(code) || IsWideCharacterType(code);
}

bool SqlTypeUtilities::IsApproximateNumericType(std::int16_t code) const
{
    return code == 6 || code == 7 || code == 8;
}

bool SqlTypeUtilities::IsBinaryType(std::int16_t code) const
{
    return code == -2 || code == -3 || code == -4;
}

bool SqlTypeUtilities::IsNarrowCharacterType(std::int16_t code) const
{
    return code == 1 || code == 12 || code == -1;
}

bool SqlTypeUtilities::IsCharacterOrBinaryType(std::int16_t code) const
{
    return IsBinaryType(code) || IsNarrowCharacterType(code) || IsWideCharacterType(code);
}

bool SqlTypeUtilities::IsDatetimeType(std::int16_t code) const
{
    return code == 9 || code == 91 || IsTimeWithFractionType(code);
}

bool SqlTypeUtilities::IsExactNumericType(std::int16_t code) const
{
    return code == 2 || code == 3;
}

bool SqlTypeUtilities::IsIntegerType(std::int16_t code) const
{
    return code == 4 || code == 5 || code == -6 || code == -5;
}

bool SqlTypeUtilities::IsIntervalType(std::int16_t code) const
{
    return IsIntervalCode(code);
}

bool SqlTypeUtilities::IsLongDataType(std::int16_t code) const
{
    return code == -10 || code == -4 || code == -1;
}

bool SqlTypeUtilities::IsNumericType(std::int16_t code) const
{
    return IsApproximateNumericType(code) || IsExactNumericType(code) || IsIntegerType(code);
}

bool SqlTypeUtilities::IsCustomType(std::int16_t) const
{
    return false;
}

bool SqlTypeUtilities::IsTimeWithFractionType(std::int16_t code) const
{
    return code == 10 || code == 11 || code == 92 || code == 93;
}

bool SqlTypeUtilities::IsWideCharacterType(std::int16_t code) const
{
    return code == -8 || code == -9 || code == -10;
}

std::uint32_t SqlTypeUtilities::GetColumnSize(std::int16_t code, bool isUnsigned) const
{
    switch (code)
    {
    case 4:
    case 9:
    case 91:
        return 10;
    case 5:
    case 107:
    case 108:
    case 111:
        return 5;
    case 7:
        return 7;
    case 8:
    case 112:
        return 15;
    case 101:
    case 102:
    case 103:
    case 104:
    case 105:
        return 2;
    case 106:
        return 9;
    case 109:
        return 8;
    case 110:
        return 18;
    case 113:
        return 12;
    case -11:
        return 36;
    case -7:
        return 1;
    case -6:
        return 3;
    case -5:
        return isUnsigned ? 20 : 19;
    default:
        return 0;
    }
}

orvane_wstring SqlTypeUtilities::GetTypeName(std::int16_t code) const
{
    for (const NamedCode& entry : kSqlTypeNames)
    {
        if (entry.code == code)
        {
            return orvane_wstring(entry.name.data(), static_cast<std::ptrdiff_t>(entry.name.size()));
        }
    }
    return orvane_wstring("UNKNOWN");
}

orvane_wstring SqlTypeUtilities::GetTDWTypeName(std::int32_t tdwType) const
{
    const std::string_view name = IsSqlTDWType(tdwType)
                                      ? kTDWSqlTypeNames[static_cast<std::size_t>(tdwType - TDW_SQL_CHAR)]
                                      : "TDW_SQL_NOTYPE";
    return orvane_wstring(name.data(), static_cast<std::ptrdiff_t>(name.size()));
}

std::int16_t SqlTypeUtilities::GetVerboseType(std::int16_t code)
{
    if (IsDateTimeCode(code))
    {
        return 9;
    }
    return IsIntervalCode(code) ? 10 : code;
}

std::int16_t SqlTypeUtilities::GetDateTimeIntervalCode(std::int16_t code)
{
    switch (code)
    {
    case 9:
    case 91:
        return 1;
    case 10:
    case 92:
        return 2;
    case 11:
    case 93:
        return 3;
    default:
        return IsIntervalCode(code) ? static_cast<std::int16_t>(code - 100) : 0;
    }
}

std::uint16_t SqlTypeUtilities::GetDBTypeForSqlType(std::int16_t code, bool isUnsigned)
{
    switch (code)
    {
    case -11:
        return 72;
    case -10:
    case -9:
    case -8:
        return 130;
    case -7:
        return 11;
    case -6:
        return isUnsigned ? 17 : 16;
    case -5:
        return isUnsigned ? 21 : 20;
    case -4:
    case -3:
    case -2:
        return 128;
    case -1:
    case 1:
    case 12:
        return 129;
    case 2:
        return 131;
    case 3:
        return 14;
    case 4:
        return isUnsigned ? 19 : 3;
    case 5:
        return isUnsigned ? 18 : 2;
    case 6:
    case 7:
        return 4;
    case 8:
        return 5;
    case 9:
    case 91:
        return 133;
    case 10:
    case 92:
        return 134;
    case 11:
    case 93:
        return 135;
    default:
        if (code >= 106 && code <= 113)
        {
            return 129;
        }
        return code >= 101 && code <= 105 ? 3 : 0;
    }
}
} // namespace Orvane::Support
