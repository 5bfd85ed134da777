// The rows and columns the C-to-SQL table names, and for each kind of cell the step that serves a
// pair (C, S). Cells that differ only in what the type facts say of C and S (the integer width,
// the interval kind, narrow or wide text) share one step template.
#pragma once

#include "support/conversion/c_to_sql/BinaryBitGuidSteps.h"
#include "support/conversion/c_to_sql/CToSqlCells.h"
#include "support/conversion/c_to_sql/CharacterSteps.h"
#include "support/conversion/c_to_sql/DateTimeIntervalSteps.h"
#include "support/conversion/c_to_sql/NumberSteps.h"
#include "support/conversion/c_to_sql/ParseSteps.h"
#include "support/conversion/c_to_sql/TextSteps.h"

#include <type_traits>

namespace Orvane::Support::CToSqlCells
{
using namespace CToSqlSteps;

// Rows.
using TextRows = CTypesWhere<TypeFacts::IsCharacter>;
using IntegerRows = CTypesWhere<TypeFacts::IsInteger>;
using FloatingRows = CTypesWhere<TypeFacts::IsApproximateNumeric>;
using SingleFieldIntervalRows = CTypesWhere<TypeFacts::IsSingleFieldInterval>;
using DayTimeIntervalRows = CTypesWhere<TypeFacts::IsDayTimeInterval>;
using YearMonthIntervalRows = CTypesWhere<TypeFacts::IsYearMonthInterval>;
// Every value but text and binary data, as text.
using ValueRows = Without<CTypesWhere<TypeFacts::IsValueCType>, TDW_C_CHAR, TDW_C_WCHAR, TDW_C_BINARY>;

// Columns.
using CharColumns = SqlTypesWhere<TypeFacts::IsCharacter>;
using BinaryColumns = SqlTypesWhere<TypeFacts::IsBinary>;
using DayTimeIntervalColumns = SqlTypesWhere<TypeFacts::IsDayTimeInterval>;
using YearMonthIntervalColumns = SqlTypesWhere<TypeFacts::IsYearMonthInterval>;
using ExactAndIntegerColumns =
    JoinSets<SqlTypesWhere<TypeFacts::IsExactNumeric>, SqlTypesWhere<TypeFacts::IsInteger>>;
// BIT, the exact, integer and approximate types and the single-field intervals.
using NumberColumns = JoinSets<TypeSet<TDW_SQL_BIT>, SqlTypesWhere<TypeFacts::IsNumeric>,
                               SqlTypesWhere<TypeFacts::IsSingleFieldInterval>>;
// Every type but the character ones, which text reaches by the character cells.
constexpr bool IsParsedColumn(std::int32_t index)
{
    // A named function, so that SqlTypesWhere can take it as a template argument the way it takes
    // the TypeFacts predicates.
    return TypeFacts::IsValueSqlType(index) && !TypeFacts::IsCharacter(index);
}
using ParsedColumns = SqlTypesWhere<IsParsedColumn>;
// The fixed-size types binary data is the image of (TIME has a packed image of its own).
using ImageColumns = Without<SqlTypesWhere<TypeFacts::HasFixedSize>, TDW_SQL_TYPE_TIME>;
using TimestampTargets = SqlTypesWhere<TypeFacts::IsDatetime>;
using DateTargets = Without<TimestampTargets, TDW_SQL_TYPE_TIME>;
using TimeTargets = SqlTypesWhere<TypeFacts::IsTimeWithFraction>;

// What the type facts tell of a row or column.
template <TDWType I> inline constexpr bool kWide = TypeFacts::IsWideCharacter(I);
// Meaningful for interval types only, since a subcode means something else or nothing elsewhere.
// The pickers below read it after testing IsInterval, and the interval aliases rely on being given
// interval rows and columns.
template <TDWType I> inline constexpr SQLINTERVAL kKind = static_cast<SQLINTERVAL>(TypeFacts::Subcode(I));
template <TDWType S> using Value = ValueOf<S>;
template <TDWType S> inline constexpr bool kExact = TypeFacts::IsExactNumeric(S);
template <TDWType S>
inline constexpr bool kInteger = TypeFacts::IsInteger(S);
template <TDWType S> inline constexpr bool kApproximate = TypeFacts::IsApproximateNumeric(S);
// Everything except TDW_C_FLOAT maps to double, so this must be used with floating-point rows
// only; another C type would be read as a double without a compile error.
template <TDWType C>
using CFloating = std::conditional_t<C == TDW_C_FLOAT, float, double>;

// Text into the character types.
struct CharacterCell
{
    // Having a Create member satisfies HasOwnCToSqlCreator, so CToSqlCreatorOf stores this
    // function in the table as it is and constructs no step for the cell.
    static constexpr CToSqlConverterCreator Create = &CreateCharacterConverter;
};
// The pair is ignored: all character cells share one creator, which chooses its step when the
// converter is made.
template <TDWType, TDWType> using CharacterText = CharacterCell;

// Values as text.
template <TDWType C> constexpr auto PickTextWriter()
{
    // Each branch returns a type_identity, so a writer type is named without being constructed,
    // and if constexpr keeps CInteger<C> from being formed for types that have no integer form.
    // The last branch takes whatever is left, so a new row that is not an integer needs its own
    // branch before it. For example, TDW_C_FLOAT gives FloatingText<float>.
    if constexpr (C == TDW_C_BIT) return std::type_identity<BitText>{};
    else if constexpr (C == TDW_C_NUMERIC) return std::type_identity<NumericText>{};
    else if constexpr (C == TDW_C_FLOAT || C == TDW_C_DOUBLE) return std::type_identity<FloatingText<CFloating<C>>>{};
    else if constexpr (C == TDW_C_GUID) return std::type_identity<GuidText>{};
    else if constexpr (C == TDW_C_TYPE_DATE) return std::type_identity<DateText>{};
    else if constexpr (C == TDW_C_TYPE_TIME) return std::type_identity<TimeText>{};
    else if constexpr (C == TDW_C_TYPE_TIMESTAMP) return std::type_identity<TimestampText>{};
    else if constexpr (TypeFacts::IsInterval(C)) return std::type_identity<IntervalTextOf<kKind<C>>>{};
    else return std::type_identity<IntegerText<CInteger<C>>>{};
}
template <TDWType C> using TextWriter = typename decltype(PickTextWriter<C>())::type;
// Width comes from the SQL column here, because the text is being written; ParsedText takes it
// from the C type, because there the text is being read.
template <TDWType C, TDWType S> using ValueText = ValueToText<TextWriter<C>, kWide<S>>;

// Text read into the other types.
template <TDWType S> constexpr auto PickTextRule()
{
    // BIT is tested by itself at the start because the final branch treats every remaining type as
    // an integer of its value's width. ParseExact gets no type argument, so the exact types share
    // one rule, while the approximate, interval and integer rules are told which C++ value to
    // produce.
    if constexpr (S == TDW_SQL_BIT) return std::type_identity<ParseBit>{};
    else if constexpr (TypeFacts::IsBinary(S)) return std::type_identity<ParseBinary>{};
    else if constexpr (kExact<S>) return std::type_identity<ParseExact>{};
    else if constexpr (kApproximate<S>) return std::type_identity<ParseFloating<Value<S>>>{};
    else if constexpr (S == TDW_SQL_GUID) return std::type_identity<ParseGuid>{};
    else if constexpr (S == TDW_SQL_TYPE_DATE) return std::type_identity<ParseDate>{};
    else if constexpr (S == TDW_SQL_TYPE_TIME) return std::type_identity<ParseTime>{};
    else if constexpr (S == TDW_SQL_TYPE_TIMESTAMP) return std::type_identity<ParseTimestamp>{};
    else if constexpr (TypeFacts::IsInterval(S)) return std::type_identity<ParseInterval<kKind<S>, Value<S>>>{};
    else return std::type_identity<ParseInteger<Value<S>>>{};
}
template <TDWType S> using TextRule = typename decltype(PickTextRule<S>())::type;
// The rule depends on the target alone and the width on the source alone, so two C types of equal
// width share one step for a given column.
template <TDWType C, TDWType S> using ParsedText = TextToValue<TextRule<S>, kWide<C>>;

// Binary data, BIT and GUID values.
template <TDWType, TDWType> using BinaryText = BinaryToText;
template <TDWType, TDWType> using BinaryBinary = BinaryToBinary;
// TIME needs an alias of its own because its image is the packed 10 bytes, not the bytes of
// TDWTime; ImageColumns leaves it out for the same reason.
template <TDWType, TDWType> using BinaryTime = BinaryToTime;
// The step depends on the stored value type, not on the SQL type, so columns with the same
// Value<S> share one instantiation.
template <TDWType, TDWType S> using BinaryImageOf = BinaryImage<Value<S>>;
template <TDWType, TDWType S> using BitNumber = BitToValue<Value<S>>;
template <TDWType, TDWType> using GuidRecord = GuidToGuid;

// Numbers.
template <TDWType C, TDWType S>
using FloatingNumber = std::conditional_t<
    S == TDW_SQL_BIT, FloatingToBit<CFloating<C>>,
    std::conditional_t<
        kExact<S>, FloatingToExact<CFloating<C>>,
        std::conditional_t<kApproximate<S>, FloatingToFloating<CFloating<C>, Value<S>>,
                           std::conditional_t<TypeFacts::IsInterval(S),
                                              FloatingToInterval<CFloating<C>, S == TDW_SQL_INTERVAL_SECOND>,
                                              FloatingToInteger<CFloating<C>, Value<S>>>>>>;
// Conditions are tried from the outside in: BIT, exact, interval, then all other numbers, so
// integer and approximate columns both reach NumericToNumber. Unlike if constexpr, conditional_t
// names every alternative, so Value<S> must exist even for columns that end in another branch; the
// steps not chosen are named but not instantiated.
template <TDWType, TDWType S>
using NumericNumber = std::conditional_t<
    S == TDW_SQL_BIT, NumericToBit,
    std::conditional_t<kExact<S>, NumericToExact<S == TDW_SQL_NUMERIC>,
                       std::conditional_t<TypeFacts::IsInterval(S), NumericToInterval<S == TDW_SQL_INTERVAL_SECOND>,
                                          NumericToNumber<Value<S>>>>>;
// Approximate columns have their own branch here, which leaves integers as the final case. For
// TDW_SQL_INTERVAL_SECOND the BIT, exact and approximate tests fail, the interval test holds, and
// the result is IntegerToInterval<CInteger<C>, true>; any other interval gets false.
template <TDWType C, TDWType S>
using IntegerNumber = std::conditional_t<
    S == TDW_SQL_BIT, IntegerToBit<CInteger<C>>,
    std::conditional_t<
        kExact<S>, IntegerToExact<CInteger<C>>,
        std::conditional_t<kApproximate<S>, IntegerToFloating<CInteger<C>, Value<S>>,
                           std::conditional_t<TypeFacts::IsInterval(S),
                                              IntegerToInterval<CInteger<C>, S == TDW_SQL_INTERVAL_SECOND>,
                                              IntegerToInteger<CInteger<C>, Value<S>>>>>>;

// Dates and times.
template <TDWType, TDWType S>
using DateRecord = std::conditional_t<S == TDW_SQL_TYPE_DATE, DateToDate, DateToTimestamp>;
// Every column but TIME is taken for a timestamp, so this alias must be paired only with columns
// that hold a time of day, as TimeTargets does. A DATE column would get the timestamp step.
template <TDWType, TDWType S>
using TimeRecord = std::conditional_t<S == TDW_SQL_TYPE_TIME, TimeToTime, TimeToTimestamp>;
// TIMESTAMP is the fallback after DATE and TIME, so a column outside TimestampTargets would be
// written as a timestamp.
template <TDWType, TDWType S>
using TimestampRecord =
    std::conditional_t<S == TDW_SQL_TYPE_DATE, TimestampToDate,
                       std::conditional_t<S == TDW_SQL_TYPE_TIME, TimestampToTime, TimestampToTimestamp>>;

// Intervals.
template <TDWType C> inline constexpr std::uint8_t kLeadingPosition = ShapeOf(kKind<C>).First;
// The number is read from the field at the interval's leading position, found from the C type's
// kind. SECOND into an exact number is the exception with its own step, since seconds are the
// field that carries a fraction; into an integer column SECOND takes the same path as the other
// kinds.
template <TDWType C, TDWType S>
using IntervalNumber = std::conditional_t<
    kExact<S>, std::conditional_t<C == TDW_C_INTERVAL_SECOND, SecondToExact, IntervalToExact<kLeadingPosition<C>>>,
    IntervalToInteger<kLeadingPosition<C>, Value<S>>>;
// Both kinds are passed because source and target may span different fields, and Value<S> because
// the stored interval's field count varies with the column.
template <TDWType C, TDWType S> using IntervalInterval = IntervalToInterval<kKind<C>, kKind<S>, Value<S>>;
} // namespace Orvane::Support::CToSqlCells
