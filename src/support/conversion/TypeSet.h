// A compile-time set of type indices, as the lines of the converter tables name rows and columns.
// The families come from the class bits of the type facts: CTypesWhere<TypeFacts::IsInteger> is
// every C integer index in index order; Without and JoinSets make the sets a table line needs of them.
#pragma once

#include "support/typed_data/TDWType.h"
#include "support/typed_data/TypeFacts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Orvane::Support
{
template <TDWType... Indices> struct TypeSet
{
};

// A test of a type index, as the family tests of TypeFacts are.
using TypeTest = bool (*)(std::int32_t);

namespace TypeSetBuilder
{
template <auto Indices, std::size_t... Slots>
TypeSet<Indices[Slots]...> FromArray(std::index_sequence<Slots...>);

// The set of the indices an array holds, in its order.
template <auto Indices>
using FromIndices = decltype(FromArray<Indices>(std::make_index_sequence<Indices.size()>{}));

template <TDWType First, TDWType Last, TypeTest Test> constexpr std::size_t CountPassing()
{
    std::size_t count = 0;
    for (std::int32_t index = First; index <= Last; ++index)
    {
        count += Test(index) ? 1 : 0;
    }
    return count;
}

// The indices from First to Last that pass Test, in index order.
template <TDWType First, TDWType Last, TypeTest Test> constexpr auto Passing()
{
    std::array<TDWType, CountPassing<First, Last, Test>()> indices{};
    std::size_t next = 0;
    for (std::int32_t index = First; index <= Last; ++index)
    {
        if (Test(index))
        {
            indices[next++] = static_cast<TDWType>(index);
        }
    }
    return indices;
}

template <typename Set, TDWType... Removed> struct Without;
template <TDWType... Indices, TDWType... Removed> struct Without<TypeSet<Indices...>, Removed...>
{
    static constexpr bool Kept(TDWType index) { return ((index != Removed) && ...); }
    static constexpr std::size_t kCount = (std::size_t{0} + ... + (Kept(Indices) ? 1 : 0));
    static constexpr std::array<TDWType, kCount> Build()
    {
        std::array<TDWType, kCount> kept{};
        std::size_t next = 0;
        ((Kept(Indices) ? void(kept[next++] = Indices) : void()), ...);
        return kept;
    }
    using Type = FromIndices<Build()>;
};

template <typename... Sets> struct Join;
template <TDWType... Indices> struct Join<TypeSet<Indices...>>
{
    using Type = TypeSet<Indices...>;
};
template <TDWType... First, TDWType... Second, typename... Rest>
struct Join<TypeSet<First...>, TypeSet<Second...>, Rest...>
{
    using Type = typename Join<TypeSet<First..., Second...>, Rest...>::Type;
};
} // namespace TypeSetBuilder

// The C indices (TDW_C_CHAR to TDW_C_NOTYPE) and the SQL indices (TDW_SQL_CHAR to
// TDW_SQL_NOTYPE) whose type facts pass Test.
template <TypeTest Test>
using CTypesWhere = TypeSetBuilder::FromIndices<TypeSetBuilder::Passing<TDW_C_CHAR, TDW_C_NOTYPE, Test>()>;
template <TypeTest Test>
using SqlTypesWhere =
    TypeSetBuilder::FromIndices<TypeSetBuilder::Passing<TDW_SQL_CHAR, TDW_SQL_NOTYPE, Test>()>;

// A set without the given indices.
template <typename Set, TDWType... Removed>
using Without = typename TypeSetBuilder::Without<Set, Removed...>::Type;

// The sets one after the other (the sets of a line are disjoint).
template <typename... Sets> using JoinSets = typename TypeSetBuilder::Join<Sets...>::Type;
} // namespace Orvane::Support
