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
using TextRows = TypeSet<TDW_C_CHAR, TDW_C_WCHAR>;
using IntegerRows = TypeSet<TDW_C_STINYINT, TDW_C_UTINYINT, TDW_C_TINYINT, TDW_C_SBIGINT, TDW_C_UBIGINT, TDW_C_SSHORT,
                            TDW_C_USHORT, TDW_C_SHORT, TDW_C_SLONG, TDW_C_ULONG, TDW_C_LONG>;
using FloatingRows = TypeSet<TDW_C_FLOAT, TDW_C_DOUBLE>;
using SingleFieldIntervalRows = TypeSet<TDW_C_INTERVAL_DAY, TDW_C_INTERVAL_HOUR, TDW_C_INTERVAL_MINUTE,
                                        TDW_C_INTERVAL_SECOND, TDW_C_INTERVAL_MONTH, TDW_C_INTERVAL_YEAR>;
using DayTimeIntervalRows =
    TypeSet<TDW_C_INTERVAL_DAY, TDW_C_INTERVAL_DAY_TO_HOUR, TDW_C_INTERVAL_DAY_TO_MINUTE, TDW_C_INTERVAL_DAY_TO_SECOND,
            TDW_C_INTERVAL_HOUR, TDW_C_INTERVAL_HOUR_TO_MINUTE, TDW_C_INTERVAL_HOUR_TO_SECOND, TDW_C_INTERVAL_MINUTE,
            TDW_C_INTERVAL_MINUTE_TO_SECOND, TDW_C_INTERVAL_SECOND>;
using YearMonthIntervalRows = TypeSet<TDW_C_INTERVAL_MONTH, TDW_C_INTERVAL_YEAR, TDW_C_INTERVAL_YEAR_TO_MONTH>;
// Every value but text and binary data, as text.
using ValueRows =
    TypeSet<TDW_C_BIT, TDW_C_NUMERIC, TDW_C_STINYINT, TDW_C_UTINYINT, TDW_C_TINYINT, TDW_C_SBIGINT, TDW_C_UBIGINT,
            TDW_C_SSHORT, TDW_C_USHORT, TDW_C_SHORT, TDW_C_SLONG, TDW_C_ULONG, TDW_C_LONG, TDW_C_FLOAT, TDW_C_DOUBLE,
            TDW_C_TYPE_DATE, TDW_C_TYPE_TIME, TDW_C_TYPE_TIMESTAMP, TDW_C_INTERVAL_DAY, TDW_C_INTERVAL_DAY_TO_HOUR,
            TDW_C_INTERVAL_DAY_TO_MINUTE, TDW_C_INTERVAL_DAY_TO_SECOND, TDW_C_INTERVAL_HOUR,
            TDW_C_INTERVAL_HOUR_TO_MINUTE, TDW_C_INTERVAL_HOUR_TO_SECOND, TDW_C_INTERVAL_MINUTE,
            TDW_C_INTERVAL_MINUTE_TO_SECOND, TDW_C_INTERVAL_MONTH, TDW_C_INTERVAL_SECOND, TDW_C_INTERVAL_YEAR,
            TDW_C_INTERVAL_YEAR_TO_MONTH, TDW_C_GUID>;

// Columns.
using CharColumns = TypeSet<TDW_SQL_CHAR, TDW_SQL_VARCHAR, TDW_SQL_LONGVARCHAR, TDW_SQL_WCHAR, TDW_SQL_WVARCHAR,
                            TDW_SQL_WLONGVARCHAR>;
using BinaryColumns = TypeSet<TDW_SQL_BINARY, TDW_SQL_VARBINARY, TDW_SQL_LONGVARBINARY>;
using DayTimeIntervalColumns =
    TypeSet<TDW_SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_DAY_TO_HOUR, TDW_SQL_INTERVAL_DAY_TO_MINUTE,
            TDW_SQL_INTERVAL_DAY_TO_SECOND, TDW_SQL_INTERVAL_HOUR, TDW_SQL_INTERVAL_HOUR_TO_MINUTE,
            TDW_SQL_INTERVAL_HOUR_TO_SECOND, TDW_SQL_INTERVAL_MINUTE, TDW_SQL_INTERVAL_MINUTE_TO_SECOND,
            TDW_SQL_INTERVAL_SECOND>;
using YearMonthIntervalColumns = TypeSet<TDW_SQL_INTERVAL_MONTH, TDW_SQL_INTERVAL_YEAR, TDW_SQL_INTERVAL_YEAR_TO_MONTH>;
// BIT, the exact, integer and approximate types and the single-field intervals.
using NumberColumns =
    TypeSet<TDW_SQL_BIT, TDW_SQL_NUMERIC, TDW_SQL_DECIMAL, TDW_SQL_STINYINT, TDW_SQL_UTINYINT, TDW_SQL_SSMALLINT,
            TDW_SQL_USMALLINT, TDW_SQL_SINTEGER, TDW_SQL_UINTEGER, TDW_SQL_SBIGINT, TDW_SQL_UBIGINT, TDW_SQL_REAL,
            TDW_SQL_FLOAT, TDW_SQL_DOUBLE, TDW_SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_HOUR, TDW_SQL_INTERVAL_MINUTE,
            TDW_SQL_INTERVAL_SECOND, TDW_SQL_INTERVAL_MONTH, TDW_SQL_INTERVAL_YEAR>;
using ExactAndIntegerColumns =
    TypeSet<TDW_SQL_NUMERIC, TDW_SQL_DECIMAL, TDW_SQL_STINYINT, TDW_SQL_UTINYINT, TDW_SQL_SSMALLINT, TDW_SQL_USMALLINT,
            TDW_SQL_SINTEGER, TDW_SQL_UINTEGER, TDW_SQL_SBIGINT, TDW_SQL_UBIGINT>;
// Every type but the character ones, which text reaches by the character cells.
using ParsedColumns =
    TypeSet<TDW_SQL_BIT, TDW_SQL_BINARY, TDW_SQL_VARBINARY, TDW_SQL_LONGVARBINARY, TDW_SQL_NUMERIC, TDW_SQL_DECIMAL,
            TDW_SQL_STINYINT, TDW_SQL_UTINYINT, TDW_SQL_SSMALLINT, TDW_SQL_USMALLINT, TDW_SQL_SINTEGER,
            TDW_SQL_UINTEGER, TDW_SQL_SBIGINT, TDW_SQL_UBIGINT, TDW_SQL_REAL, TDW_SQL_FLOAT, TDW_SQL_DOUBLE,
            TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_TIME, TDW_SQL_TYPE_TIMESTAMP, TDW_SQL_INTERVAL_DAY,
            TDW_SQL_INTERVAL_DAY_TO_HOUR, TDW_SQL_INTERVAL_DAY_TO_MINUTE, TDW_SQL_INTERVAL_DAY_TO_SECOND,
            TDW_SQL_INTERVAL_HOUR, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, TDW_SQL_INTERVAL_HOUR_TO_SECOND,
            TDW_SQL_INTERVAL_MINUTE, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, TDW_SQL_INTERVAL_MONTH,
            TDW_SQL_INTERVAL_SECOND, TDW_SQL_INTERVAL_YEAR, TDW_SQL_INTERVAL_YEAR_TO_MONTH, TDW_SQL_GUID>;
// The fixed-size types binary data is the image of (TIME has a packed image of its own).
using ImageColumns =
    TypeSet<TDW_SQL_BIT, TDW_SQL_NUMERIC, TDW_SQL_DECIMAL, TDW_SQL_STINYINT, TDW_SQL_UTINYINT, TDW_SQL_SSMALLINT,
            TDW_SQL_USMALLINT, TDW_SQL_SINTEGER, TDW_SQL_UINTEGER, TDW_SQL_SBIGINT, TDW_SQL_UBIGINT, TDW_SQL_REAL,
            TDW_SQL_FLOAT, TDW_SQL_DOUBLE, TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_TIMESTAMP, TDW_SQL_INTERVAL_DAY,
            TDW_SQL_INTERVAL_DAY_TO_HOUR, TDW_SQL_INTERVAL_DAY_TO_MINUTE, TDW_SQL_INTERVAL_DAY_TO_SECOND,
            TDW_SQL_INTERVAL_HOUR, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, TDW_SQL_INTERVAL_HOUR_TO_SECOND,
            TDW_SQL_INTERVAL_MINUTE, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, TDW_SQL_INTERVAL_MONTH,
            TDW_SQL_INTERVAL_SECOND, TDW_SQL_INTERVAL_YEAR, TDW_SQL_INTERVAL_YEAR_TO_MONTH, TDW_SQL_GUID>;
using DateTargets = TypeSet<TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_TIMESTAMP>;
using TimeTargets = TypeSet<TDW_SQL_TYPE_TIME, TDW_SQL_TYPE_TIMESTAMP>;
using TimestampTargets = TypeSet<TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_TIME, TDW_SQL_TYPE_TIMESTAMP>;

// What the type facts tell of a row or column.
template <TDWType I> inline constexpr bool kWide = TypeFacts::IsWideCharacter(I);
template <TDWType I> inline constexpr SQLINTERVAL kKind = static_cast<SQLINTERVAL>(TypeFacts::Subcode(I));
template <TDWType S> using Value = ValueOf<S>;
template <TDWType S>
inline constexpr bool kExact = S == TDW_SQL_NUMERIC || S == TDW_SQL_DECIMAL;
template <TDWType S>
inline constexpr bool kInteger = TypeFacts::IsInteger(S);
template <TDWType S>
inline constexpr bool kApproximate = S == TDW_SQL_REAL || S == TDW_SQL_FLOAT || S == TDW_SQL_DOUBLE;
template <TDWType C>
using CFloating = std::conditional_t<C == TDW_C_FLOAT, float, double>;

// Text into the character types.
struct CharacterCell
{
    static constexpr CToSqlConverterCreator Create = &CreateCharacterConverter;
};
template <TDWType, TDWType> using CharacterText = CharacterCell;

// Values as text.
template <TDWType C> constexpr auto PickTextWriter()
{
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
template <TDWType C, TDWType S> using ValueText = ValueToText<TextWriter<C>, kWide<S>>;

// Text read into the other types.
template <TDWType S> constexpr auto PickTextRule()
{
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
template <TDWType C, TDWType S> using ParsedText = TextToValue<TextRule<S>, kWide<C>>;

// Binary data, BIT and GUID values.
template <TDWType, TDWType> using BinaryText = BinaryToText;
template <TDWType, TDWType> using BinaryBinary = BinaryToBinary;
template <TDWType, TDWType> using BinaryTime = BinaryToTime;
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
template <TDWType, TDWType S>
using NumericNumber = std::conditional_t<
    S == TDW_SQL_BIT, NumericToBit,
    std::conditional_t<kExact<S>, NumericToExact<S == TDW_SQL_NUMERIC>,
                       std::conditional_t<TypeFacts::IsInterval(S), NumericToInterval<S == TDW_SQL_INTERVAL_SECOND>,
                                          NumericToNumber<Value<S>>>>>;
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
template <TDWType, TDWType S>
using TimeRecord = std::conditional_t<S == TDW_SQL_TYPE_TIME, TimeToTime, TimeToTimestamp>;
template <TDWType, TDWType S>
using TimestampRecord =
    std::conditional_t<S == TDW_SQL_TYPE_DATE, TimestampToDate,
                       std::conditional_t<S == TDW_SQL_TYPE_TIME, TimestampToTime, TimestampToTimestamp>>;

// Intervals.
template <TDWType C> inline constexpr std::uint8_t kLeadingPosition = ShapeOf(kKind<C>).First;
template <TDWType C, TDWType S>
using IntervalNumber = std::conditional_t<
    kExact<S>, std::conditional_t<C == TDW_C_INTERVAL_SECOND, SecondToExact, IntervalToExact<kLeadingPosition<C>>>,
    IntervalToInteger<kLeadingPosition<C>, Value<S>>>;
template <TDWType C, TDWType S> using IntervalInterval = IntervalToInterval<kKind<C>, kKind<S>, Value<S>>;
} // namespace Orvane::Support::CToSqlCells
