// Translates ODBC type codes into type indices, knows the default C type of each SQL type,
// names types for messages and answers whether a pair of ODBC types can be converted, all from
// the table of type facts.
#pragma once

#include "support/text/orvane_wstring.h"
#include "support/typed_data/TDWType.h"
#include "support/typed_data/TypeFacts.h"

#include <cstdint>

namespace Orvane::Support
{
class TypeMetadata;

class TypeConversionInfo
{
public:
    // The maps cover the ODBC codes SQL_C_UTINYINT (-28) to SQL_INTERVAL_MINUTE_TO_SECOND (113).
    static constexpr std::int32_t kMinCode = kLowestTypeCode;
    static constexpr std::int32_t kMaxCode = kHighestTypeCode;

    // The index of an ODBC code; TDW_SQL_NOTYPE for a code without one.
    static TDWType GetTDWTypeForSqlType(std::int16_t sqlType);
    static TDWType GetTDWTypeForCType(std::int16_t cType);
    // The default C index of an SQL index; InvalidArgumentException for any other index.
    static TDWType GetCDefaultType(TDWType sqlIndex);
    // The SQL_C code of a C index (0 for indices without one).
    static std::int16_t GetODBCTypeCode(TDWType cIndex);
    // The name of the metadata's type for messages ("SQL_C_SLONG", "SQL_INTEGER", ...).
    static orvane_wstring GetTypeName(const TypeMetadata& metadata);

    static bool CanConvertCToSql(std::int16_t cType, std::int16_t sqlType);
    static bool CanConvertSqlToC(std::int16_t sqlType, std::int16_t cType);
};
} // namespace Orvane::Support
