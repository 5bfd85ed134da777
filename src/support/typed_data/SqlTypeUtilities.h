// Class questions about ODBC SQL type codes, their names, sizes and sub-codes. One process-wide
// object, created by the typed-data object factory; a driver may derive from it.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace Orvane::Support
{
class SqlTypeUtilities
{
public:
    SqlTypeUtilities();
    virtual ~SqlTypeUtilities() = default;

    virtual bool IsCharacterType(std::int16_t code) const;
    virtual bool IsApproximateNumericType(std::int16_t code) const;
    virtual bool IsBinaryType(std::int16_t code) const;
    virtual bool IsNarrowCharacterType(std::int16_t code) const;
    virtual bool IsCharacterOrBinaryType(std::int16_t code) const;
    virtual bool IsDatetimeType(std::int16_t code) const;
    virtual bool IsExactNumericType(std::int16_t code) const;
    virtual bool IsIntegerType(std::int16_t code) const;
    virtual bool IsIntervalType(std::int16_t code) const;
    virtual bool IsLongDataType(std::int16_t code) const;
    virtual bool IsNumericType(std::int16_t code) const;
    virtual bool IsCustomType(std::int16_t code) const;
    virtual bool IsTimeWithFractionType(std::int16_t code) const;
    virtual bool IsWideCharacterType(std::int16_t code) const;
    virtual std::uint32_t GetColumnSize(std::int16_t code, bool isUnsigned) const;
    // The SQL type name of a known code, else "UNKNOWN".
    virtual orvane_wstring GetTypeName(std::int16_t code) const;
    // The enumerator name of an SQL type index, else "TDW_SQL_NOTYPE".
    virtual orvane_wstring GetTDWTypeName(std::int32_t tdwType) const;

    // 9 (SQL_DATETIME) for date and time codes, 10 (SQL_INTERVAL) for intervals, else the code.
    static std::int16_t GetVerboseType(std::int16_t code);
    // SQL_DESC_DATETIME_INTERVAL_CODE of a date, time or interval code; 0 for other codes.
    static std::int16_t GetDateTimeIntervalCode(std::int16_t code);
    // The OLE DB type code of a column of that SQL type.
    static std::uint16_t GetDBTypeForSqlType(std::int16_t code, bool isUnsigned);

    // The name-to-code map of the 39 SQL type names.
    const std::map<std::string_view, std::int16_t>& GetNameMap() const { return m_nameToCode; }

private:
    std::map<std::string_view, std::int16_t> m_nameToCode;
};
} // namespace Orvane::Support
