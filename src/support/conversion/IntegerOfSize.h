// The integer of a given width and signedness, and the one a C integer type index holds, whatever
// the ODBC typedef of that C type is (SQL_C_LONG is a 4-byte SQLINTEGER, never C long).
#pragma once

#include "support/typed_data/TypeFacts.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Support
{
template <std::size_t Bytes, bool Signed> struct IntegerOfSize;
template <> struct IntegerOfSize<1, true> { using Type = std::int8_t; };
template <> struct IntegerOfSize<2, true> { using Type = std::int16_t; };
template <> struct IntegerOfSize<4, true> { using Type = std::int32_t; };
template <> struct IntegerOfSize<8, true> { using Type = std::int64_t; };
template <> struct IntegerOfSize<1, false> { using Type = std::uint8_t; };
template <> struct IntegerOfSize<2, false> { using Type = std::uint16_t; };
template <> struct IntegerOfSize<4, false> { using Type = std::uint32_t; };
template <> struct IntegerOfSize<8, false> { using Type = std::uint64_t; };

template <TDWType C>
using CInteger = typename IntegerOfSize<static_cast<std::size_t>(TypeFacts::ValueSize(C)), TypeFacts::IsSigned(C)>::Type;
} // namespace Orvane::Support
