// What a conversion step of an SQL-to-C cell sees: the source value as its SQL type holds it, the
// application buffer (an address and the bytes it may take) and a listener. Steps know nothing of
// SqlData or SqlCData, so that the single-value frame, the bulk rowset converters and the SQL-to-SQL
// table can all run them.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/conversion/IntegerOfSize.h"
#include "support/typed_data/TypeFacts.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Orvane::Support
{
class SqlCTypeMetadata;
class SqlTypeMetadata;
} // namespace Orvane::Support

namespace Orvane::Support::SqlToCSteps
{
// Character and binary data: the bytes of the value (or of the piece at hand) and their count.
struct SourceBytes
{
    const std::uint8_t* Data = nullptr;
    std::int32_t Length = 0;

    const char* Text() const { return reinterpret_cast<const char*>(Data); }
    std::size_t Size() const { return Length > 0 ? static_cast<std::size_t>(Length) : 0; }
};

// A step that reads nothing of the value (it answers from the types alone).
struct AnySource
{
};

// The application buffer of one value. A fixed-size C value always has an address (the frame
// points a step at scratch room when the application gave no buffer); a character or binary target
// without one only asks for the length.
struct CTarget
{
    void* Address = nullptr;
    SQLLEN Capacity = 0;

    template <typename T> T* As() const { return static_cast<T*>(Address); }
};

// The value an SqlData of the SQL type holds, as a step reads it.
template <TDWType S>
using SourceOf = std::conditional_t<std::is_same_v<typename TDWValueType<S>::Type, VarLengthBytes>, SourceBytes,
                                    typename TDWValueType<S>::Type>;

// Applies X to each of the eight integer types, for the explicit instantiations of the steps that
// take one as a template argument.
#define ORVANE_FOR_INTEGER_TYPES(X)                                                                            \
    X(std::int8_t) X(std::int16_t) X(std::int32_t) X(std::int64_t) X(std::uint8_t) X(std::uint16_t)            \
        X(std::uint32_t) X(std::uint64_t)

// The base of the steps that keep nothing of the two type descriptions.
struct NoCapture
{
    NoCapture() = default;
    NoCapture(const SqlTypeMetadata&, const SqlCTypeMetadata&) {}
};

// The interval kinds with a seconds field (and a fraction).
constexpr bool IntervalKindHasSeconds(SQLINTERVAL kind)
{
    return kind == SQL_IS_SECOND || kind == SQL_IS_DAY_TO_SECOND || kind == SQL_IS_HOUR_TO_SECOND ||
           kind == SQL_IS_MINUTE_TO_SECOND;
}

// The leading precision of an interval C type as the kernels take it (a negative one holds
// nothing), and its seconds precision, 0 for the kinds without seconds.
std::uint32_t LeadingPrecisionOf(const SqlCTypeMetadata& target);
std::int16_t SecondsPrecisionOf(SQLINTERVAL kind, const SqlCTypeMetadata& target);

// Stores a value into an application buffer, which need not be aligned for it.
template <typename T> inline void Store(void* address, const T& value)
{
    std::memcpy(address, &value, sizeof(T));
}

// The bytes a fixed-size C value takes, as an indicator.
template <typename T> inline constexpr SQLLEN kSizeOf = static_cast<SQLLEN>(sizeof(T));
} // namespace Orvane::Support::SqlToCSteps
