// The rows and columns the SQL-to-SQL table names, and for each kind of cell the step that serves
// a pair (S, T). Cells that differ only in what the type facts say of S and T (the integer width,
// the interval kind, narrow or wide text) share one step template.
#pragma once

#include "support/conversion/sql_to_sql/BinaryDateTimeSteps.h"
#include "support/conversion/sql_to_sql/IntervalSteps.h"
#include "support/conversion/sql_to_sql/NumberSteps.h"
#include "support/conversion/sql_to_sql/ParseSteps.h"
#include "support/conversion/sql_to_sql/SqlToSqlCells.h"
#include "support/conversion/sql_to_sql/TextSteps.h"

#include <cstdint>
#include <type_traits>

namespace Orvane::Support::SqlToSqlCells
{
using namespace SqlToSqlSteps;

using TextTypes = SqlTypesWhere<TypeFacts::IsCharacter>;
using BinaryTypes = SqlTypesWhere<TypeFacts::IsBinary>;
// BIT, the exact, integer and approximate types.
using NumericTypes = JoinSets<TypeSet<TDW_SQL_BIT>, SqlTypesWhere<TypeFacts::IsNumeric>>;
using ExactAndIntegerTypes =
    JoinSets<SqlTypesWhere<TypeFacts::IsExactNumeric>, SqlTypesWhere<TypeFacts::IsInteger>>;
using DateTimeTypes = SqlTypesWhere<TypeFacts::IsDatetime>;
using DateTargets = Without<DateTimeTypes, TDW_SQL_TYPE_TIME>;
using TimeTargets = SqlTypesWhere<TypeFacts::IsTimeWithFraction>;
using DayTimeIntervalTypes = SqlTypesWhere<TypeFacts::IsDayTimeInterval>;
using YearMonthIntervalTypes = SqlTypesWhere<TypeFacts::IsYearMonthInterval>;
using IntervalTypes = SqlTypesWhere<TypeFacts::IsInterval>;
// Every type but the character ones.
constexpr bool IsNonText(std::int32_t index)
{
    // The first test is needed because the negation alone would also admit indexes that are no SQL
    // value type.
    return TypeFacts::IsValueSqlType(index) && !TypeFacts::IsCharacter(index);
}
using NonTextTypes = SqlTypesWhere<IsNonText>;

// What the type facts tell of a row or column.
template <TDWType I> inline constexpr bool kWide = TypeFacts::IsWideCharacter(I);
template <TDWType I> inline constexpr SQLINTERVAL kKind = static_cast<SQLINTERVAL>(TypeFacts::Subcode(I));
template <TDWType I> inline constexpr bool kExact = TypeFacts::IsExactNumeric(I);
template <TDWType I> inline constexpr bool kApproximate = TypeFacts::IsApproximateNumeric(I);
template <TDWType I> inline constexpr bool kMultiField = TypeFacts::IsMultiFieldInterval(I);
// For a fixed-size type this is the record that is both read and written, so the cells below use
// it for targets too. For character and binary types it is SourceBytes, a view of the source's
// bytes, which does not serve as a target.
template <TDWType I> using Value = SourceOf<I>;
template <typename> struct FieldCount;
template <std::size_t N> struct FieldCount<TDWIntervalValue<N>>
{
    static constexpr std::size_t kValue = N;
};
// Counts the stored fields, not the parts in the kind's name: SQL_IS_SECOND has 2, since the
// fraction is a field of its own. FieldCount has no general definition, so asking this of a type
// that is no interval does not compile.
template <TDWType I> inline constexpr std::size_t kFields = FieldCount<Value<I>>::kValue;

// A step whose converter also converts an application value of the source's C shape, with CStep
// (of the same source) for that value.
template <typename Step, typename CStep = Step> struct WithCFace : Step
{
    // KindOf tests only that this member exists, not its value; setting it to false would still
    // select the converter with the second interface.
    static constexpr bool kCFace = true;
    using CFaceStep = CStep;
};

// Text into text, copied or transcoded by encoding.
struct CharacterCell
{
    // KindOf looks for this member before anything else, so the cell needs no Source, Target or
    // call operator. The creator gets both type descriptions at run time, which is where encodings
    // are known; S and T alone do not tell them.
    static constexpr SqlToSqlConverterCreator Create =
        &SqlConverterFactory::CreateCharToCharSqlToSqlConverter;
};
// Both parameters are ignored; they are there because the fill templates expect a cell that takes
// a source and a target type.
template <TDWType, TDWType> using CharacterText = CharacterCell;

// Text read into the other types.
template <TDWType T> constexpr auto PickTextRule()
{
    // Each branch returns another type, which works because the branches not taken are discarded
    // at compile time. That also keeps kFields<T> from being formed for a type that is no
    // interval. The last branch takes whatever no earlier test claimed, so a new target type
    // without a branch of its own would be read as an integer.
    if constexpr (T == TDW_SQL_BIT)
        return std::type_identity<ParseBit>{};
    else if constexpr (TypeFacts::IsBinary(T))
        return std::type_identity<ParseBinary>{};
    else if constexpr (kExact<T>)
        return std::type_identity<ParseExact>{};
    else if constexpr (kApproximate<T>)
        return std::type_identity<ParseFloating<Value<T>>>{};
    else if constexpr (T == TDW_SQL_GUID)
        return std::type_identity<ParseGuid>{};
    else if constexpr (T == TDW_SQL_TYPE_DATE)
        return std::type_identity<ParseDate>{};
    else if constexpr (T == TDW_SQL_TYPE_TIME)
        return std::type_identity<ParseTime>{};
    else if constexpr (T == TDW_SQL_TYPE_TIMESTAMP)
        return std::type_identity<ParseTimestamp>{};
    else if constexpr (TypeFacts::IsInterval(T))
        return std::type_identity<ParseInterval<kKind<T>, kFields<T>>>{};
    else
        return std::type_identity<ParseInteger<Value<T>>>{};
}
// The pick function is never run; only its return type is used, and type_identity carries the rule
// without making one.
template <TDWType T> using TextRule = typename decltype(PickTextRule<T>())::type;
// Only a GUID target gets the C face. The same step serves both faces because TextToValue takes
// the encoding from Types, where the C face puts the driver manager's. For a wide S and a GUID T
// the cell is WithCFace<TextToValue<ParseGuid, true>>.
template <TDWType S, TDWType T>
using ParsedText = std::conditional_t<T == TDW_SQL_GUID, WithCFace<TextToValue<TextRule<T>, kWide<S>>>,
                                      TextToValue<TextRule<T>, kWide<S>>>;

// Values written as text.
template <TDWType S> constexpr auto PickTextWriter()
{
    // Mirrors PickTextRule with the source type deciding, and again ends in the integer case for
    // whatever is left. IntervalWriter takes the field count before the kind, while ParseInterval
    // takes the kind first.
    if constexpr (S == TDW_SQL_BIT)
        return std::type_identity<BitWriter>{};
    else if constexpr (TypeFacts::IsBinary(S))
        return std::type_identity<BinaryWriter>{};
    else if constexpr (kExact<S>)
        return std::type_identity<ExactWriter>{};
    else if constexpr (kApproximate<S>)
        return std::type_identity<FloatingWriter<Value<S>>>{};
    else if constexpr (S == TDW_SQL_GUID)
        return std::type_identity<GuidWriter>{};
    else if constexpr (S == TDW_SQL_TYPE_DATE)
        return std::type_identity<DateWriter>{};
    else if constexpr (S == TDW_SQL_TYPE_TIME)
        return std::type_identity<TimeWriter>{};
    else if constexpr (S == TDW_SQL_TYPE_TIMESTAMP)
        return std::type_identity<TimestampWriter>{};
    else if constexpr (TypeFacts::IsInterval(S))
        return std::type_identity<IntervalWriter<kFields<S>, kKind<S>>>{};
    else
        return std::type_identity<IntegerWriter<Value<S>>>{};
}
template <TDWType S> using TextWriter = typename decltype(PickTextWriter<S>())::type;
// A float or double source also gets a C face, whose step differs by the last argument: with true
// the stored data length counts the terminator. The SQL-to-SQL face of the same cell leaves it
// out, so the two steps must stay separate.
template <TDWType S, TDWType T>
using ValueText = std::conditional_t<
    kApproximate<S>,
    WithCFace<ValueToText<TextWriter<S>, kWide<T>>, ValueToText<TextWriter<S>, kWide<T>, true>>,
    ValueToText<TextWriter<S>, kWide<T>>>;

// Numbers among themselves.
template <TDWType S, TDWType T> constexpr auto PickNumberStep()
{
    // The source picks the group and the target the step within it. BIT is tested first among the
    // targets because neither kExact nor kApproximate covers it; without that test it would be
    // handled as a plain integer of its value type and not as a bit.
    if constexpr (kExact<S>)
    {
        if constexpr (T == TDW_SQL_BIT)
            return std::type_identity<ExactToBit>{};
        else if constexpr (kExact<T>)
            return std::type_identity<ExactToExact>{};
        else if constexpr (kApproximate<T>)
            return std::type_identity<ExactToFloating<Value<T>>>{};
        else
            return std::type_identity<ExactToInteger<Value<T>>>{};
    }
    else if constexpr (kApproximate<S>)
    {
        // Float to float needs only the two value types, so it reuses the step of the C-to-SQL
        // conversions. The other targets have steps of their own here.
        if constexpr (T == TDW_SQL_BIT)
            return std::type_identity<FloatingToBit<Value<S>>>{};
        else if constexpr (kExact<T>)
            return std::type_identity<FloatingToExact<Value<S>>>{};
        else if constexpr (kApproximate<T>)
            return std::type_identity<SameFormRule<CToSqlSteps::FloatingToFloating<Value<S>, Value<T>>>>{};
        else
            return std::type_identity<FloatingToInteger<Value<S>, Value<T>>>{};
    }
    else
    {
        // This group is for BIT and the integer types, but nothing here checks it: any S that is
        // neither exact nor approximate ends up here. The cell must therefore be registered for
        // numeric rows only. An std::int32_t source and an exact target, for example, give
        // IntegerToExact<std::int32_t>.
        if constexpr (T == TDW_SQL_BIT)
            return std::type_identity<SameFormRule<CToSqlSteps::IntegerToBit<Value<S>>>>{};
        else if constexpr (kExact<T>)
            return std::type_identity<IntegerToExact<Value<S>>>{};
        else if constexpr (kApproximate<T>)
            return std::type_identity<SameFormRule<CToSqlSteps::IntegerToFloating<Value<S>, Value<T>>>>{};
        else
            return std::type_identity<SameFormRule<CToSqlSteps::IntegerToInteger<Value<S>, Value<T>>>>{};
    }
}
template <TDWType S, TDWType T> using NumberNumber = typename decltype(PickNumberStep<S, T>())::type;

// Numbers into intervals: the single-field ones take the number as their field.
template <TDWType S, TDWType T>
using NumberInterval =
    std::conditional_t<kMultiField<T>, RefusedValue<Value<T>, true>, NumberToInterval<S, kKind<T>>>;

// Byte images and copies, dates and times, GUID.
template <TDWType S, TDWType> using ImageOf = ValueImage<Value<S>>;
// One step serves every pair, since copying bytes depends on neither type.
template <TDWType, TDWType> using BinaryCopy = BytesCopy;
template <TDWType S, TDWType T> using DateTimeCell = DateTimeRecord<Value<S>, Value<T>>;
template <TDWType, TDWType> using GuidRecord = GuidCopy;

// Intervals.
template <TDWType S, TDWType T>
using IntervalInterval = IntervalToInterval<kFields<S>, kKind<S>, kFields<T>, kKind<T>>;
// A source with several fields has no single number to give and is refused. Among the rest, a
// target that is not exact is taken for an integer, so approximate columns must not be registered
// with this cell; ExactAndIntegerTypes is the fitting set. Both alternatives are named even when
// one is dropped, so S has to be an interval type in every use.
template <TDWType S, TDWType T>
using IntervalNumber = std::conditional_t<
    kMultiField<S>, RefusedValue<Value<T>, false>,
    std::conditional_t<kExact<T>, IntervalToExact<kFields<S>>, IntervalToInteger<kFields<S>, Value<T>>>>;
} // namespace Orvane::Support::SqlToSqlCells
