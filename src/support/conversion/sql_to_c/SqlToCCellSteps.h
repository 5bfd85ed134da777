// The rows and columns the SQL-to-C table names, and for each kind of cell the step that serves a
// pair (S, C). Cells that differ only in what the type facts say of S and C (the integer width, the
// interval kind, narrow or wide text) share one step class.
#pragma once

#include "support/conversion/sql_to_c/BinaryBitGuidSteps.h"
#include "support/conversion/sql_to_c/CharacterSteps.h"
#include "support/conversion/sql_to_c/DateTimeSteps.h"
#include "support/conversion/sql_to_c/IntegerSteps.h"
#include "support/conversion/sql_to_c/IntervalSteps.h"
#include "support/conversion/sql_to_c/NumericSteps.h"
#include "support/conversion/sql_to_c/SharedSteps.h"
#include "support/conversion/sql_to_c/SqlToCCells.h"

#include <type_traits>

namespace Orvane::Support::SqlToCCells
{
using namespace SqlToCSteps;

// Rows.
using NarrowTextRows = SqlTypesWhere<TypeFacts::IsNarrowCharacter>;
using TextRows = SqlTypesWhere<TypeFacts::IsCharacter>;
// The narrow rows that have an SQL_C_LONG cell.
using TextRowsWithLong = Without<NarrowTextRows, TDW_SQL_VARCHAR>;
using BinaryRows = SqlTypesWhere<TypeFacts::IsBinary>;
using ExactRows = SqlTypesWhere<TypeFacts::IsExactNumeric>;
using ApproximateRows = SqlTypesWhere<TypeFacts::IsApproximateNumeric>;
using IntegerRows = SqlTypesWhere<TypeFacts::IsInteger>;
using IntegerRowsButSInteger = Without<IntegerRows, TDW_SQL_SINTEGER>;
using IntervalRows = SqlTypesWhere<TypeFacts::IsInterval>;
using SingleFieldIntervalRows = SqlTypesWhere<TypeFacts::IsSingleFieldInterval>;
using SingleFieldIntervalRowsButMinute = Without<SingleFieldIntervalRows, TDW_SQL_INTERVAL_MINUTE>;
using DayTimeIntervalRows = SqlTypesWhere<TypeFacts::IsDayTimeInterval>;
using YearMonthIntervalRows = SqlTypesWhere<TypeFacts::IsYearMonthInterval>;
// The rows whose values are plain numbers, which no multi-field interval can take.
using PlainNumberRows = JoinSets<TypeSet<TDW_SQL_BIT>, ExactRows, IntegerRowsButSInteger, ApproximateRows>;

// Columns.
using TextColumns = CTypesWhere<TypeFacts::IsCharacter>;
using IntegerColumns = CTypesWhere<TypeFacts::IsInteger>;
using IntegerColumnsButLong = Without<IntegerColumns, TDW_C_LONG>;
using IntegerColumnsButTinyInt = Without<IntegerColumns, TDW_C_TINYINT>;
using FloatingColumns = CTypesWhere<TypeFacts::IsApproximateNumeric>;
using IntervalColumns = CTypesWhere<TypeFacts::IsInterval>;
using SingleFieldIntervalColumns = CTypesWhere<TypeFacts::IsSingleFieldInterval>;
using MultiFieldIntervalColumns = CTypesWhere<TypeFacts::IsMultiFieldInterval>;
using MultiFieldIntervalColumnsButMinuteToSecond =
    Without<MultiFieldIntervalColumns, TDW_C_INTERVAL_MINUTE_TO_SECOND>;
using DayTimeIntervalColumns = CTypesWhere<TypeFacts::IsDayTimeInterval>;
using YearMonthIntervalColumns = CTypesWhere<TypeFacts::IsYearMonthInterval>;

// What the type facts tell of a row or column.
template <TDWType I> inline constexpr bool kWide = TypeFacts::IsWideCharacter(I);
// The cast relies on ODBC giving an interval's subcode and its SQLINTERVAL enumerator the same
// number: SECOND, for instance, is 6 in both. It compiles for a type that is not an interval too,
// but the result then names no real kind, so use it only for interval rows and columns.
template <TDWType I> inline constexpr SQLINTERVAL kKind = static_cast<SQLINTERVAL>(TypeFacts::Subcode(I));
// SourceOf turns the variable-length types into SourceBytes and leaves the others as their value
// type. The aliases below that pass Value<S> on therefore get a fixed-size C++ type only when S is
// a fixed-size row.
template <TDWType S> using Value = SourceOf<S>;
// Declared without a general definition, so that asking for kFields of a row whose value is not a
// TDWIntervalValue stops the build instead of giving a wrong count.
template <typename> struct FieldCount;
template <std::size_t N> struct FieldCount<TDWIntervalValue<N>>
{
    static constexpr std::size_t kValue = N;
};
// Counts stored fields, not the units in the type's name: a SECOND interval has two, the seconds
// and their fraction.
template <TDWType S> inline constexpr std::size_t kFields = FieldCount<Value<S>>::kValue;
// The number a C column holds: an integer of its width and sign, a float, a double; one byte for
// SQL_C_BINARY.
template <TDWType C>
using Number = std::conditional_t<
    C == TDW_C_FLOAT, float,
    std::conditional_t<C == TDW_C_DOUBLE, double,
                       std::conditional_t<C == TDW_C_BINARY, std::uint8_t, typename IntegerOfSize<
                                                                               TypeFacts::ValueSize(C) == 0 ? 1 : TypeFacts::ValueSize(C),
                                                                               TypeFacts::IsSigned(C)>::Type>>>;

// Character rows. Into SQL_C_CHAR and SQL_C_WCHAR the character converters, chosen by encoding.
struct CharacterCell
{
    // The mere presence of a member named Create satisfies HasOwnCreator, so CreatorOf puts this
    // function into the table as it stands. SqlToCConverter<CharacterCell> is then not
    // instantiated, which matters because this struct has neither a Source type nor a call
    // operator. Renaming the member would send the cell down the other branch.
    static constexpr SqlToCConverterCreator Create = &SqlConverterFactory::CreateCharToCharSqlToCConverter;
};
// FillSqlToCRow instantiates Cell<S, C> for each pair, so a cell template has to take both types.
// One that depends on neither leaves the parameters unnamed.
template <TDWType, TDWType> using CharacterText = CharacterCell;
template <TDWType, TDWType> using BytesCopy = BytesToBinary;
template <TDWType S, TDWType> using TextBit = TextToBit<kWide<S>>;
template <TDWType S, TDWType> using TextNumeric = TextToNumeric<kWide<S>>;
// Number<C> reduces the column to its width and sign, so two C types that agree in both share one
// TextToInteger instantiation.
template <TDWType S, TDWType C> using TextInteger = TextToInteger<Number<C>, kWide<S>>;
// The flag only says double or not double. Any other column would be treated as float, so this
// cell belongs to floating columns alone.
template <TDWType S, TDWType C> using TextFloating = TextToFloating<C == TDW_C_DOUBLE, kWide<S>>;
template <TDWType S, TDWType> using TextDate = TextToDate<kWide<S>>;
template <TDWType S, TDWType> using TextTime = TextToTime<kWide<S>>;
template <TDWType S, TDWType> using TextTimestamp = TextToTimestamp<kWide<S>>;
// The two arguments come from opposite sides: the interval kind from the column, the text width
// from the row.
template <TDWType S, TDWType C> using TextInterval = TextToInterval<kKind<C>, kWide<S>>;
template <TDWType S, TDWType> using TextGuid = TextToGuid<kWide<S>>;

// Binary, BIT and GUID rows.
template <TDWType, TDWType> using BinaryText = BinaryToText;
template <TDWType, TDWType> using BinaryWideText = BinaryToWideText;
template <TDWType, TDWType> using BitText = BitToText;
template <TDWType, TDWType> using BitWideText = BitToWideText;
template <TDWType, TDWType> using BitCopy = ValueCopy<std::uint8_t>;
// The column alone decides the step here, through the C++ number type: TDW_C_DOUBLE gives
// BitToNumber<double>, and TDW_C_BINARY gives BitToNumber<std::uint8_t>.
template <TDWType, TDWType C> using BitNumber = BitToNumber<Number<C>>;
template <TDWType, TDWType> using BitNumeric = BitToNumeric;
template <TDWType, TDWType C> using BitInterval = BitToInterval<kKind<C>>;
template <TDWType, TDWType> using GuidText = GuidToText;
template <TDWType, TDWType> using GuidWideText = GuidToWideText;
template <TDWType, TDWType> using GuidRecord = GuidToGuid;

// Any row whose value has a fixed size into SQL_C_BINARY.
template <TDWType S, TDWType> using ValueImage = BinaryImage<Value<S>>;
// Neither the row nor the column reaches this step, so one class answers for whatever pairs a
// table line names with it.
template <TDWType, TDWType> using NoIntervalFields = MultiFieldIntervalOverflow;

// Exact and approximate rows.
template <TDWType, TDWType> using ExactText = ExactToText;
template <TDWType, TDWType> using ExactWideText = ExactToWideText;
template <TDWType, TDWType> using ExactBit = ExactToBit;
template <TDWType, TDWType> using ExactNumeric = ExactToNumeric;
// Number<C> may be an integer, a float or a double, so this one cell fits both integer and
// floating columns. The floating rows below need separate cells for them.
template <TDWType, TDWType C> using ExactNumber = ExactToNumber<Number<C>>;
template <TDWType, TDWType C> using ExactInterval = ExactToInterval<kKind<C>>;
template <TDWType S, TDWType> using FloatingText = FloatingToText<Value<S>>;
template <TDWType S, TDWType> using FloatingWideText = FloatingToWideText<Value<S>>;
template <TDWType S, TDWType> using FloatingBit = FloatingToBit<Value<S>>;
template <TDWType S, TDWType> using FloatingNumeric = FloatingToNumeric<Value<S>>;
// Both types matter here: Value<S> fixes the floating type that is read, Number<C> the width and
// sign of the integer that is written.
template <TDWType S, TDWType C> using FloatingInteger = FloatingToInteger<Value<S>, Number<C>>;
// A REAL row already holds a float and is copied. Every other S is taken to hold a double and is
// narrowed by DoubleToFloat, so a row with some third value type must not be given this cell.
template <TDWType S, TDWType>
using FloatingFloat = std::conditional_t<S == TDW_SQL_REAL, ValueCopy<float>, DoubleToFloat>;
template <TDWType S, TDWType> using FloatingDouble = FloatingToDouble<Value<S>>;
template <TDWType S, TDWType C> using FloatingInterval = FloatingToInterval<Value<S>, kKind<C>>;

// Integer rows. A value copy where the C type has the SQL type's form (the plain SQL_C_TINYINT is
// signed, so UTINYINT is range-tested into it); BIGINT narrows through its kernels.
template <TDWType S, TDWType C> inline constexpr bool kSameIntegerForm = std::is_same_v<Value<S>, Number<C>>;
// Only these five columns go through the BIGINT kernels. SBIGINT into a tiny integer or an
// unsigned long is not listed and falls to the general IntegerToInteger.
template <TDWType S, TDWType C>
inline constexpr bool kBigIntNarrowing =
    S == TDW_SQL_SBIGINT && (C == TDW_C_SLONG || C == TDW_C_LONG || C == TDW_C_SSHORT || C == TDW_C_SHORT ||
                             C == TDW_C_USHORT);
template <TDWType S, TDWType> using IntegerText = IntegerToText<Value<S>>;
template <TDWType S, TDWType> using IntegerWideText = IntegerToWideText<Value<S>>;
template <TDWType S, TDWType> using IntegerBit = IntegerToBit<Value<S>>;
template <TDWType S, TDWType> using IntegerNumeric = IntegerToNumeric<Value<S>>;
// The order of the tests decides: an identical form is copied, then the listed BIGINT pairs take
// their kernels, and the rest use the general step. SBIGINT into TDW_C_SLONG fails the first test
// (64 bits against 32) and passes the second, giving BigIntToNarrower<std::int32_t>. SMALLINT into
// a 64-bit column fails both and becomes IntegerToInteger. std::conditional_t only names the
// classes it rejects, so their definitions are not instantiated for the pair.
template <TDWType S, TDWType C>
using IntegerInteger =
    std::conditional_t<kSameIntegerForm<S, C>, ValueCopy<Value<S>>,
                       std::conditional_t<kBigIntNarrowing<S, C>, BigIntToNarrower<Number<C>>,
                                          IntegerToInteger<Value<S>, Number<C>>>>;
template <TDWType S, TDWType C> using IntegerFloating = IntegerToFloating<Value<S>, Number<C>>;
template <TDWType S, TDWType C> using IntegerInterval = IntegerToInterval<Value<S>, kKind<C>>;

// Date and time rows.
template <TDWType, TDWType> using DateText = DateToText;
template <TDWType, TDWType> using DateWideText = DateToWideText;
template <TDWType, TDWType> using DateRecord = DateToDate;
template <TDWType, TDWType> using DateTimestamp = DateToTimestamp;
template <TDWType, TDWType> using TimeText = TimeToText;
template <TDWType, TDWType> using TimeWideText = TimeToWideText;
// TIME has a binary step of its own, apart from the generic ValueImage cell that copies a value's
// image.
template <TDWType, TDWType> using TimeBinary = TimeToBinary;
template <TDWType, TDWType> using TimeRecord = TimeToTime;
template <TDWType, TDWType> using TimeTimestamp = TimeToTimestamp;
template <TDWType, TDWType> using TimestampText = TimestampToText;
template <TDWType, TDWType> using TimestampWideText = TimestampToWideText;
template <TDWType, TDWType> using TimestampDate = TimestampToDate;
template <TDWType, TDWType> using TimestampTime = TimestampToTime;
template <TDWType, TDWType> using TimestampRecord = TimestampToTimestamp;

// Interval rows.
template <TDWType S, TDWType> using IntervalText = IntervalToText<kFields<S>, kKind<S>>;
// The kind is passed along with the field count because the count alone is ambiguous: SECOND, with
// its fraction, stores two fields, as does an interval of two whole units such as YEAR TO MONTH.
template <TDWType S, TDWType> using IntervalWideText = IntervalToWideText<kFields<S>, kKind<S>>;
// SECOND is singled out because its value carries a fraction. Every other S is taken as one whole
// unit without a check here, so a table line should name this cell for single-field rows only.
template <TDWType S, TDWType>
using IntervalNumeric = std::conditional_t<S == TDW_SQL_INTERVAL_SECOND, SecondIntervalToNumeric,
                                           WholeUnitIntervalToNumeric>;
// The field count tells the step whether a fraction follows the leading field: 1 for a whole unit,
// 2 for SECOND.
template <TDWType S, TDWType C> using IntervalInteger = IntervalToInteger<kFields<S>, Number<C>>;
// The source needs both its field count and its kind, the target only its kind, since every
// interval C type is written as the same SQL_INTERVAL_STRUCT. The target's precisions are not part
// of the type; they come from the metadata when the converter is created.
template <TDWType S, TDWType C> using IntervalInterval = IntervalToInterval<kFields<S>, kKind<S>, kKind<C>>;
} // namespace Orvane::Support::SqlToCCells
