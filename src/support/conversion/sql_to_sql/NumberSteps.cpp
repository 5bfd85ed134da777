/*
 * Converts bit, integer, exact and floating values among themselves and into single-field
 * intervals. Integer, exact and floating sources bound for an exact column all end in
 * StoreExactInColumn, which applies the column's scale and precision. The other conversions pick a
 * kernel at compile time and adapt its arguments. Intervals take one more step: the kernel fills
 * an ODBC record, and its fields move into the target only once the kernel's result is known to be
 * no error. The explicit instantiations at the end have to cover each source and target pairing
 * that is used elsewhere, because the template bodies are here.
 */
#include "support/conversion/sql_to_sql/NumberSteps.h"

#include "support/conversion/ApproximateNumericKernels.h"
#include "support/conversion/ExactNumericKernels.h"
#include "support/conversion/IntegerKernels.h"
#include "support/conversion/IntervalRecords.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/SimpleWarningListener.h"
#include "support/conversion/c_to_sql/IntervalShape.h"

#include <cmath>

namespace Orvane::Support::SqlToSqlSteps
{
namespace
{
// The field of a single-field kind in the ODBC record.
std::uint32_t SingleFieldOf(const SQL_INTERVAL_STRUCT& record, SQLINTERVAL kind)
{
    // The record keeps its fields in a union, so it is first laid out as one array, where the
    // kind's First index finds the field without a switch over the union's members.
    const CToSqlSteps::ApplicationInterval fields = CToSqlSteps::ApplicationInterval::Of(record);
    return fields.Fields[CToSqlSteps::ShapeOf(kind).First];
}
} // namespace

void StoreExactInColumn(TDWExactNumericType value, const SqlTypeMetadata& column, TDWExactNumericType& target,
                        IWarningListener& listener)
{
    // The sign is read before rescaling, which can lose it: -0.004 at scale 2 is cut to zero, yet
    // its warning must still report a negative value.
    const bool negative = CToSqlSteps::IsNegativeValue(value);
    bool overflow = false;
    const bool lost = value.TrySetScale(column.GetScale(), overflow);
    // Digits are counted after rescaling, because a larger scale adds some: 123 at scale 2 is
    // 123.00 and needs precision 5.
    if (overflow || CToSqlSteps::PrecisionOf(value) > column.GetPrecision())
    {
        ConversionKernels::PostOutOfRangeBySign(listener, negative);
        return;
    }
    // A zero (a negative value cut to none of its digits among them) is stored with the sign of
    // zero: a negative sign would make it -0 as a double.
    target = value.IsZero()
                 ? TDWExactNumericType(std::uint64_t{0}, static_cast<std::int16_t>(value.GetScale()))
                 : value;
    // Reached only when the value was stored, so a value posts either the range error or this
    // warning, not both.
    if (lost)
    {
        ConversionKernels::PostFractionalTruncation(listener, negative);
    }
}

template <typename S>
void IntegerToExact<S>::operator()(S value, Target& target, const Types& types,
                                   IWarningListener& listener) const
{
    if constexpr (std::is_signed_v<S>)
    {
        // Widening to 64 bits loses nothing and keeps the sign, so one constructor serves the
        // signed types of every width.
        StoreExactInColumn(TDWExactNumericType(static_cast<std::int64_t>(value)), types.Target, target,
                           listener);
    }
    else
    {
        // Unsigned values stay unsigned on the way: 18446744073709551615 cast to a signed 64-bit
        // integer would become -1. The 0 is the scale of a whole number.
        StoreExactInColumn(TDWExactNumericType(static_cast<std::uint64_t>(value), 0), types.Target, target,
                           listener);
    }
}

void ExactToExact::operator()(const Source& value, Target& target, const Types& types,
                              IWarningListener& listener) const
{
    // The source is const and StoreExactInColumn changes the value it is given, so it gets a copy.
    StoreExactInColumn(TDWExactNumericType(value, true), types.Target, target, listener);
}

template <typename F>
void FloatingToExact<F>::operator()(F value, Target& target, const Types& types,
                                    IWarningListener& listener) const
{
    // NaN is sorted out first: it has no direction for a range error, and value < 0 is false for
    // it.
    if (std::isnan(value))
    {
        ConversionKernels::PostTargetTooShort(listener);
        return;
    }
    // An infinity does have a sign, so it is reported as out of range in that direction and does
    // not reach the digit conversion below.
    if (std::isinf(value))
    {
        ConversionKernels::PostOutOfRangeBySign(listener, value < 0);
        return;
    }
    TDWExactNumericType number;
    if constexpr (std::is_same_v<F, float>)
    {
        number.SetFromFloat(value);
    }
    else
    {
        number.SetFromDouble(value);
    }
    StoreExactInColumn(number, types.Target, target, listener);
}

void ExactToBit::operator()(const Source& value, Target& target, const Types&,
                            IWarningListener& listener) const
{
    ConversionKernels::ConvertExactNumericToBit(value, &target, listener);
}

// The kernel writes to a scratch result and a local listener, and StoreUnlessError decides whether
// the target receives that result.
template <typename T>
void ExactToInteger<T>::operator()(const Source& value, Target& target, const Types&,
                                   IWarningListener& listener) const
{
    StoreUnlessError(target, listener,
                     [&](T& result, IWarningListener& local)
                     {
                         // The kernel's signature asks for a length; it is dropped, as T fixes the
                         // target's size.
                         SQLLEN length = 0;
                         ConversionKernels::ConvertExactNumericToInteger<T>(value, &result, length, local);
                     });
}

template <typename F>
void ExactToFloating<F>::operator()(const Source& value, Target& target, const Types&,
                                    IWarningListener& listener) const
{
    StoreUnlessError(target, listener,
                     [&](F& result, IWarningListener& local)
                     {
                         SQLLEN length = 0;
                         if constexpr (std::is_same_v<F, float>)
                         {
                             ConversionKernels::ConvertExactNumericToReal(value, &result, length, local);
                         }
                         else
                         {
                             ConversionKernels::ConvertExactNumericToDouble(value, &result, length, local);
                         }
                     });
}

template <typename F, typename T>
void FloatingToInteger<F, T>::operator()(F value, Target& target, const Types&,
                                         IWarningListener& listener) const
{
    // The kernel takes the target type first and the source type second, the reverse of this
    // template's parameters.
    ConversionKernels::ConvertFloatingToInteger<T, F>(&target, listener, value);
}

template <typename F>
void FloatingToBit<F>::operator()(F value, Target& target, const Types&, IWarningListener& listener) const
{
    ConversionKernels::ConvertFloatingToBit(&target, listener, value);
}

// Runs in three stages: the kernel fills a record, its result is passed on, and the record's
// fields are copied. For example, 12.5 into SECOND at seconds precision 3 gives the fields 12 and
// 500.
template <TDWType S, SQLINTERVAL Kind>
void NumberToInterval<S, Kind>::operator()(const Source& value, Target& target, const Types& types,
                                           IWarningListener& listener) const
{
    const std::uint32_t leading = LeadingPrecisionOf(types.Target);
    const std::int16_t seconds = SecondsPrecisionOf(&types.Target);
    SQL_INTERVAL_STRUCT record{};
    SQLLEN length = 0;
    SimpleWarningListener local;
    // BIT is told apart by its type index, since its value has the same form as UTINYINT's; a test
    // on Source alone would send it to the integer kernel.
    if constexpr (S == TDW_SQL_BIT)
    {
        ConversionKernels::ConvertBitToInterval(&value, Kind, &record, length, leading, local);
    }
    else if constexpr (std::is_same_v<Source, TDWExactNumericType>)
    {
        ConversionKernels::ConvertExactNumericToInterval(value, Kind, &record, length, seconds, leading,
                                                         local);
    }
    else if constexpr (std::is_floating_point_v<Source>)
    {
        // This kernel takes the leading precision before the seconds precision, while the exact
        // one above takes them the other way round.
        ConversionKernels::ConvertFloatingToInterval(&value, Kind, &record, length, leading, seconds, local);
    }
    else
    {
        ConversionKernels::ConvertIntegerToInterval(&value, Kind, &record, length, leading, local);
    }
    // A true result means an error was passed on, so the function leaves before the target is
    // touched.
    if (PassOnKernelResult(local, listener))
    {
        return;
    }
    target = Target{};
    target.Fields[0] = SingleFieldOf(record, Kind);
    // Only SECOND has a second field. The other kinds use TDWIntervalValue<1>, where Fields[1]
    // would be out of bounds, so the store must not be compiled for them.
    if constexpr (Kind == SQL_IS_SECOND)
    {
        // A whole number has no fraction: the record's earlier one is not kept.
        target.Fields[1] = record.intval.day_second.fraction;
    }
    target.IsNegative = record.interval_sign == SQL_TRUE ? 1 : 0;
}

#define ORVANE_INSTANTIATE(T)                                                                                \
    template struct IntegerToExact<T>;                                                                       \
    template struct ExactToInteger<T>;                                                                       \
    template struct FloatingToInteger<float, T>;                                                             \
    template struct FloatingToInteger<double, T>;
// A type added to the integer list gets its exact and floating conversions here without further
// edits.
ORVANE_SQL_TO_SQL_INTEGERS(ORVANE_INSTANTIATE)
#undef ORVANE_INSTANTIATE
template struct FloatingToExact<float>;
template struct FloatingToExact<double>;
template struct ExactToFloating<float>;
template struct ExactToFloating<double>;
template struct FloatingToBit<float>;
template struct FloatingToBit<double>;

#define ORVANE_INSTANTIATE_SOURCE(S)                                                                         \
    template struct NumberToInterval<S, SQL_IS_YEAR>;                                                        \
    template struct NumberToInterval<S, SQL_IS_MONTH>;                                                       \
    template struct NumberToInterval<S, SQL_IS_DAY>;                                                         \
    template struct NumberToInterval<S, SQL_IS_HOUR>;                                                        \
    template struct NumberToInterval<S, SQL_IS_MINUTE>;                                                      \
    template struct NumberToInterval<S, SQL_IS_SECOND>;
// Sources are listed by type index, not by value type, so BIT and UTINYINT each need a line.
// Multi-field kinds are absent because RefusedValue answers for them.
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_BIT)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_NUMERIC)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_DECIMAL)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_STINYINT)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_UTINYINT)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_SSMALLINT)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_USMALLINT)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_SINTEGER)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_UINTEGER)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_SBIGINT)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_UBIGINT)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_REAL)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_FLOAT)
ORVANE_INSTANTIATE_SOURCE(TDW_SQL_DOUBLE)
#undef ORVANE_INSTANTIATE_SOURCE
} // namespace Orvane::Support::SqlToSqlSteps
