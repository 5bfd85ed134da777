// How a value of each SQL type travels: one table that the result sets (reading values), the
// JSON frames (checking and decoding them) and the parameter values (writing them) read, so that
// the three agree by construction. The elements of an array column have a table of their own,
// by the server's type code of the elements.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Orvane::Vazedez
{
enum class QNWireRep : std::uint8_t
{
    kNone,    // no value of the type travels
    kText,    // UTF-8 text
    kBytes,   // bytes (Base64 text in JSON)
    kDecimal, // the exact digits as text (a number in JSON)
    kBoolean,
    kDouble,
    kInteger,   // 64 bits; an unsigned long beyond the signed range travels in the same bits
    kDate,      // days since 1970-01-01
    kTime,      // milliseconds of the day
    kTimestamp, // milliseconds since 1970-01-01
    kAsSent,    // array elements only: shown as the server wrote them
};

// A set of wire representations, one bit each.
using QNWireRepSet = std::uint16_t;
constexpr QNWireRepSet RepSet(std::initializer_list<QNWireRep> reps)
{
    QNWireRepSet set = 0;
    for (const QNWireRep rep : reps)
    {
        set = static_cast<QNWireRepSet>(set | (1U << static_cast<unsigned>(rep)));
    }
    return set;
}
constexpr bool Holds(QNWireRepSet set, QNWireRep rep)
{
    return (set >> static_cast<unsigned>(rep) & 1U) != 0;
}

struct QNWireType
{
    QNWireRep rep = QNWireRep::kNone;
    // Text padded with blanks to the column's length (CHAR, WCHAR).
    bool padded = false;
    // Integers: the bytes of the driver's value, and whether it is unsigned.
    std::uint8_t integerBytes = 0;
    bool isUnsigned = false;

    // An integer of 64 bits above the signed range may come (as an unsigned long).
    bool TakesUnsignedLong() const { return isUnsigned && integerBytes == 8; }
    // Integers of 64 bits take every value their 64 bits hold; narrower ones their own range.
    bool FitsInteger(std::int64_t value) const
    {
        if (integerBytes >= 8)
        {
            return true;
        }
        const unsigned bits = 8U * integerBytes;
        if (isUnsigned)
        {
            return value >= 0 && value < (std::int64_t{1} << bits);
        }
        const std::int64_t bound = std::int64_t{1} << (bits - 1);
        return value >= -bound && value < bound;
    }
};

// The wire type of an SQL type (a TDW type); kNone for a type that has none.
const QNWireType& WireTypeOf(std::int32_t tdwType);
// The wire type of an array's elements, by the server's type code of the elements; kNone for a
// code without one.
const QNWireType& ElementWireTypeOf(std::int16_t vazedezCode);

// An integer of the type from the driver's buffer, as its 64 wire bits.
std::int64_t ReadWireInteger(const QNWireType& type, const void* buffer);
// The 64 wire bits into the driver's buffer of the type (a value the type fits).
void WriteWireInteger(const QNWireType& type, std::int64_t value, void* buffer);
} // namespace Orvane::Vazedez
