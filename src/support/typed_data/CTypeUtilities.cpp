#include "support/typed_data/CTypeUtilities.h"

#include "support/numbers/NumberConverter.h"

#include <array>
#include <string_view>

namespace Orvane::Support
{
namespace
{
struct NamedCode
{
    std::int16_t code;
    std::string_view name;
};

// The C types that have a name; -11 (GUID) and 99 (DEFAULT) are written as numbers.
constexpr std::array<NamedCode, 37> kCTypeNames = {{
    {1, "SQL_C_CHAR"},
    {2, "SQL_C_NUMERIC"},
    {4, "SQL_C_LONG"},
    {5, "SQL_C_SHORT"},
    {7, "SQL_C_FLOAT"},
    {8, "SQL_C_DOUBLE"},
    {9, "SQL_C_DATE"},
    {10, "SQL_C_TIME"},
    {11, "SQL_C_TIMESTAMP"},
    {91, "SQL_C_TYPE_DATE"},
    {92, "SQL_C_TYPE_TIME"},
    {93, "SQL_C_TYPE_TIMESTAMP"},
    {101, "SQL_C_INTERVAL_YEAR"},
    {102, "SQL_C_INTERVAL_MONTH"},
    {103, "SQL_C_INTERVAL_DAY"},
    {104, "SQL_C_INTERVAL_HOUR"},
    {105, "SQL_C_INTERVAL_MINUTE"},
    {106, "SQL_C_INTERVAL_SECOND"},
    {107, "SQL_C_INTERVAL_YEAR_TO_MONTH"},
    {108, "SQL_C_INTERVAL_DAY_TO_HOUR"},
    {109, "SQL_C_INTERVAL_DAY_TO_MINUTE"},
    {110, "SQL_C_INTERVAL_DAY_TO_SECOND"},
    {111, "SQL_C_INTERVAL_HOUR_TO_MINUTE"},
    {112, "SQL_C_INTERVAL_HOUR_TO_SECOND"},
    {113, "SQL_C_INTERVAL_MINUTE_TO_SECOND"},
    {-28, "SQL_C_UTINYINT"},
    {-27, "SQL_C_UBIGINT"},
    {-26, "SQL_C_STINYINT"},
    {-25, "SQL_C_SBIGINT"},
    {-18, "SQL_C_ULONG"},
    {-17, "SQL_C_USHORT"},
    {-16, "SQL_C_SLONG"},
    {-15, "SQL_C_SSHORT"},
    {-8, "SQL_C_WCHAR"},
    {-7, "SQL_C_BIT"},
    {-6, "SQL_C_TINYINT"},
    {-2, "SQL_C_BINARY"},
}};
} // namespace

bool CTypeUtilities::IsCharacterOrBinaryType(std::int16_t code) const
{
    return code == 1 || code == -8 || code == -2;
}

bool CTypeUtilities::IsApproximateNumericType(std::int16_t code) const
{
    return code == 7 || code == 8;
}

bool CTypeUtilities::IsExactNumericType(std::int16_t code) const
{
    return code == 2;
}

bool CTypeUtilities::IsDatetimeType(std::int16_t code) const
{
    return code == 9 || code == 91 || IsTimeWithFractionType(code);
}

bool CTypeUtilities::IsIntegerType(std::int16_t code) const
{
    return code == 4 || code == 5 || code == -6 || (code >= -18 && code <= -15) ||
           (code >= -28 && code <= -25);
}

bool CTypeUtilities::IsIntervalType(std::int16_t code) const
{
    return code >= 101 && code <= 113;
}

bool CTypeUtilities::IsCustomType(std::int16_t) const
{
    return false;
}

bool CTypeUtilities::IsCustomConversionSupported(std::int16_t, std::int16_t) const
{
    return false;
}

std::int32_t CTypeUtilities::GetCustomTypeSize(std::int16_t) const
{
    return 4;
}

bool CTypeUtilities::IsTimeWithFractionType(std::int16_t code) const
{
    return code == 10 || code == 11 || code == 92 || code == 93;
}

orvane_wstring CTypeUtilities::GetTypeName(std::int16_t code) const
{
    for (const NamedCode& entry : kCTypeNames)
    {
        if (entry.code == code)
        {
            return orvane_wstring(entry.name.data(), static_cast<std::ptrdiff_t>(entry.name.size()));
        }
    }
    return NumberConverter::ConvertInt16ToWString(code);
}

bool CTypeUtilities::GetMetadataFlag(std::int16_t code) const
{
    switch (code)
    {
    case 1:
    case 4:
    case 5:
    case 9:
    case 91:
    case 99:
    case -2:
    case -6:
    case -8:
        return false;
    default:
        return !((code >= -18 && code <= -15) || (code >= -28 && code <= -25));
    }
}
} // namespace Orvane::Support
