// An SQL interval value in a buffer as the record of its type, and its fields from text: the
// leading field with an optional '-', then the others, separated by blanks ("-3 12 30").
#pragma once

#include "support/typed_data/TDWInterval.h"
#include "support/typed_data/TypeFacts.h"

#include <cstddef>
#include <sstream>
#include <string>
#include <type_traits>

namespace Orvane::Support::Testing
{
template <std::size_t N> void ReadIntervalFields(const std::string& text, TDWIntervalValue<N>& value)
{
    const bool negative = !text.empty() && text[0] == '-';
    std::istringstream in(negative ? text.substr(1) : text);
    value.IsNegative = negative ? 1 : 0;
    for (std::size_t i = 0; i < N; ++i)
    {
        in >> value.Fields[i];
    }
}

// The interval record of N fields at a buffer; a const buffer gives a const record.
template <std::size_t N, typename Byte> auto& IntervalRecord(Byte* buffer)
{
    constexpr bool kConst = std::is_const_v<Byte>;
    using Record = std::conditional_t<kConst, const TDWIntervalValue<N>, TDWIntervalValue<N>>;
    return *static_cast<Record*>(static_cast<std::conditional_t<kConst, const void*, void*>>(buffer));
}

// f(record) with the record of an SQL interval type (one to five fields) that a buffer holds.
template <typename Byte, typename F> decltype(auto) WithIntervalValue(TDWType type, Byte* buffer, F&& f)
{
    switch (TypeFacts::ValueSize(type))
    {
    case sizeof(TDWIntervalValue<1>):
        return f(IntervalRecord<1>(buffer));
    case sizeof(TDWIntervalValue<2>):
        return f(IntervalRecord<2>(buffer));
    case sizeof(TDWIntervalValue<3>):
        return f(IntervalRecord<3>(buffer));
    case sizeof(TDWIntervalValue<4>):
        return f(IntervalRecord<4>(buffer));
    default:
        return f(IntervalRecord<5>(buffer));
    }
}
} // namespace Orvane::Support::Testing
