// What a conversion step of a C-to-SQL cell sees: the application value as its C type holds it,
// the target value's buffer with the room the frame gave it, and a listener. Steps know nothing
// of SqlCData or SqlData, so that the frame alone decides NULL handling and lengths.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/conversion/IntegerOfSize.h"
#include "support/typed_data/TypeFacts.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Orvane::Support
{
class SqlCTypeMetadata;
class SqlTypeMetadata;
} // namespace Orvane::Support

namespace Orvane::Support::CToSqlSteps
{
// Character and binary application data: the bytes and their count as the parameter layer
// resolved it (SQLLEN wide, never negative here).
struct SourceBytes
{
    const std::uint8_t* Data = nullptr;
    SQLLEN Length = 0;

    const char* Text() const { return reinterpret_cast<const char*>(Data); }
    std::size_t Size() const { return Length > 0 ? static_cast<std::size_t>(Length) : 0; }
};

// The target value's bytes after the frame set its first length: no address for a
// variable-length value without room.
struct SqlTarget
{
    void* Address = nullptr;
    std::int32_t Room = 0;

    template <typename T> T* As() const { return static_cast<T*>(Address); }
};

// A fixed-size application value; an application buffer need not be aligned for it.
template <typename T> inline T Load(const void* address)
{
    T value{};
    if (address != nullptr)
    {
        std::memcpy(&value, address, sizeof(T));
    }
    return value;
}

// The base of the steps that keep nothing of the two type descriptions.
struct NoCapture
{
    NoCapture() = default;
    NoCapture(const SqlCTypeMetadata&, const SqlTypeMetadata&) {}
};

// A part of a step made from the two type descriptions when it takes them, else by default.
template <typename Part, typename C, typename S> Part MakePart(const C& source, const S& target)
{
    if constexpr (requires { Part(source, target); })
    {
        return Part(source, target);
    }
    else
    {
        return Part{};
    }
}

// A step into a fixed-size value: its room and produced length are the value's size.
template <typename Value> struct FixedTarget
{
    using Target = Value;
    // A fixed-size value has its room already: the frame does not set its length.
    static constexpr bool kFixedValue = true;
    static constexpr std::int32_t kSize = static_cast<std::int32_t>(sizeof(Value));
    template <typename Source> std::int32_t Room(const Source&) const { return kSize; }
};

// The value an SqlData of the SQL type holds.
template <TDWType S> using ValueOf = typename TDWValueType<S>::Type;

// Decimal digits of a value; zero has one.
constexpr std::int32_t DigitCount(std::uint64_t value)
{
    std::int32_t digits = 1;
    while (value >= 10)
    {
        value /= 10;
        ++digits;
    }
    return digits;
}

constexpr std::uint64_t kPowersOfTen[] = {1ull,          10ull,          100ull,          1000ull,
                                          10000ull,      100000ull,      1000000ull,      10000000ull,
                                          100000000ull,  1000000000ull,  10000000000ull,  100000000000ull,
                                          1000000000000ull};

// A precision taken from a description into 0..9, so that no field is read or written past.
constexpr std::int32_t ClampDigits(std::int32_t digits)
{
    return digits < 0 ? 0 : (digits > 9 ? 9 : digits);
}

// The largest interval field a value may hold.
inline constexpr std::uint64_t kMaxIntervalField = 999999999;

// Whether a nanosecond fraction has no non-zero digit beyond the first 'precision' (0 to 9): a
// test for divisibility by 10^(9 - precision) by a multiplication instead of a division.
class FractionDigitsTest
{
public:
    explicit constexpr FractionDigitsTest(std::int32_t precision)
    {
        const std::int32_t dropped = 9 - ClampDigits(precision);
        m_shift = static_cast<std::uint32_t>(dropped);
        m_mask = (1u << dropped) - 1;
        std::uint32_t odd = 1;
        for (std::int32_t i = 0; i < dropped; ++i)
        {
            odd *= 5;
        }
        // The inverse of 5^dropped modulo 2^32, by Newton's iteration.
        std::uint32_t inverse = odd;
        for (int i = 0; i < 5; ++i)
        {
            inverse *= 2 - odd * inverse;
        }
        m_inverse = inverse;
        m_limit = 0xFFFFFFFFu / odd;
    }
    constexpr bool KeepsAll(std::uint32_t fraction) const
    {
        return (fraction & m_mask) == 0 && (fraction >> m_shift) * m_inverse <= m_limit;
    }

private:
    std::uint32_t m_shift = 0;
    std::uint32_t m_mask = 0;
    std::uint32_t m_inverse = 1;
    std::uint32_t m_limit = 0xFFFFFFFFu;
};

// A length of SQLLEN within what a value's 32-bit length can say.
constexpr std::int32_t ClampLength(std::int64_t length)
{
    return length < 0 ? 0
                      : (length > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                           : static_cast<std::int32_t>(length));
}
} // namespace Orvane::Support::CToSqlSteps
