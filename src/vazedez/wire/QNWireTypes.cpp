#include "vazedez/wire/QNWireTypes.h"

#include "support/typed_data/TDWType.h"
#include "vazedez/wire/QNTypeMapping.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace Orvane::Vazedez
{
namespace
{
using namespace Support;
using R = QNWireRep;

// Copying the low bytes of the 64 wire bits narrows them.
static_assert(std::endian::native == std::endian::little);

constexpr QNWireType Text(bool padded)
{
    return {R::kText, padded, 0, false};
}

constexpr QNWireType Of(QNWireRep rep)
{
    return {rep, false, 0, false};
}

constexpr QNWireType Integer(std::uint8_t bytes, bool isUnsigned)
{
    return {R::kInteger, false, bytes, isUnsigned};
}

constexpr std::pair<std::int32_t, QNWireType> kSqlTypes[] = {
    {TDW_SQL_CHAR, Text(true)},
    {TDW_SQL_WCHAR, Text(true)},
    {TDW_SQL_VARCHAR, Text(false)},
    {TDW_SQL_LONGVARCHAR, Text(false)},
    {TDW_SQL_WVARCHAR, Text(false)},
    {TDW_SQL_WLONGVARCHAR, Text(false)},
    {TDW_SQL_BINARY, Of(R::kBytes)},
    {TDW_SQL_VARBINARY, Of(R::kBytes)},
    {TDW_SQL_LONGVARBINARY, Of(R::kBytes)},
    {TDW_SQL_NUMERIC, Of(R::kDecimal)},
    {TDW_SQL_DECIMAL, Of(R::kDecimal)},
    {TDW_SQL_BIT, Of(R::kBoolean)},
    {TDW_SQL_FLOAT, Of(R::kDouble)},
    {TDW_SQL_DOUBLE, Of(R::kDouble)},
    {TDW_SQL_STINYINT, Integer(1, false)},
    {TDW_SQL_UTINYINT, Integer(1, true)},
    {TDW_SQL_SSMALLINT, Integer(2, false)},
    {TDW_SQL_USMALLINT, Integer(2, true)},
    {TDW_SQL_SINTEGER, Integer(4, false)},
    {TDW_SQL_UINTEGER, Integer(4, true)},
    {TDW_SQL_SBIGINT, Integer(8, false)},
    {TDW_SQL_UBIGINT, Integer(8, true)},
    {TDW_SQL_TYPE_DATE, Of(R::kDate)},
    {TDW_SQL_TYPE_TIME, Of(R::kTime)},
    {TDW_SQL_TYPE_TIMESTAMP, Of(R::kTimestamp)},
};

constexpr auto kBySqlType = []
{
    std::array<QNWireType, kTDWTypeCount> types{};
    for (const auto& [tdwType, type] : kSqlTypes)
    {
        types[static_cast<std::size_t>(tdwType)] = type;
    }
    return types;
}();

// Array elements: integers are read as their 64 bits, signed but for the unsigned longs; dates,
// times and varbinary elements are shown as the server wrote them.
constexpr std::pair<std::int16_t, QNWireType> kElementTypes[] = {
    {1, Text(false)},  // CHAR
    {12, Text(false)}, // VARCHAR
    {-9, Text(false)}, // WVARCHAR
    {-8, Text(false)}, // WCHAR
    {3, Of(R::kDecimal)},
    {4, Integer(8, false)},  // INTEGER
    {5, Integer(8, false)},  // SMALLINT
    {-6, Integer(8, false)}, // TINYINT
    {-5, Integer(8, false)}, // BIGINT
    {VazedezTypeCode::kUnsignedInt, Integer(8, false)},
    {VazedezTypeCode::kUnsignedTinyint, Integer(8, false)},
    {VazedezTypeCode::kUnsignedSmallint, Integer(8, false)},
    {VazedezTypeCode::kUnsignedLong, Integer(8, true)},
    {6, Of(R::kDouble)}, // FLOAT
    {8, Of(R::kDouble)}, // DOUBLE
    {VazedezTypeCode::kUnsignedFloat, Of(R::kDouble)},
    {VazedezTypeCode::kUnsignedDouble, Of(R::kDouble)},
    {VazedezTypeCode::kBoolean, Of(R::kBoolean)},
    {-2, Of(R::kBytes)},  // BINARY
    {-3, Of(R::kAsSent)}, // VARBINARY
    {91, Of(R::kAsSent)}, // DATE
    {92, Of(R::kAsSent)}, // TIME
    {93, Of(R::kAsSent)}, // TIMESTAMP
    {VazedezTypeCode::kUnsignedDate, Of(R::kAsSent)},
    {VazedezTypeCode::kUnsignedTime, Of(R::kAsSent)},
    {VazedezTypeCode::kUnsignedTimestamp, Of(R::kAsSent)},
};

constexpr QNWireType kNoType{};
} // namespace

const QNWireType& WireTypeOf(std::int32_t tdwType)
{
    return tdwType >= 0 && tdwType < kTDWTypeCount ? kBySqlType[static_cast<std::size_t>(tdwType)] : kNoType;
}

const QNWireType& ElementWireTypeOf(std::int16_t vazedezCode)
{
    for (const auto& [code, type] : kElementTypes)
    {
        if (code == vazedezCode)
        {
            return type;
        }
    }
    return kNoType;
}

std::int64_t ReadWireInteger(const QNWireType& type, const void* buffer)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, buffer, type.integerBytes);
    const unsigned unused = 64U - 8U * type.integerBytes;
    if (!type.isUnsigned && unused != 0)
    {
        // Sign-extends a narrower signed value.
        return static_cast<std::int64_t>(bits << unused) >> unused;
    }
    return static_cast<std::int64_t>(bits);
}

void WriteWireInteger(const QNWireType& type, std::int64_t value, void* buffer)
{
    std::memcpy(buffer, &value, type.integerBytes);
}
} // namespace Orvane::Vazedez
