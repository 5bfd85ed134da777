/*
 * Turns interval values into integers and exact numerics, lays interval records out as stored
 * fields, and moves seconds fractions between precisions. A stored fraction is a plain integer
 * that means nothing without its precision, so FractionAtPrecision settles the two together before
 * MoveFraction rescales or IntervalToExact uses the precision as a scale. Dropped fraction digits
 * post a warning and the conversion goes on, while a leading field that is refused leaves the
 * target unwritten.
 */
#include "support/conversion/sql_to_sql/IntervalSteps.h"

#include "support/conversion/IntervalKernels.h"
#include "support/conversion/IntervalRecords.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/SimpleWarningListener.h"
#include "support/conversion/TextToIntervalKernels.h"
#include "support/conversion/c_to_sql/CToSqlStep.h"
#include "support/conversion/c_to_sql/IntervalShape.h"
#include "support/conversion/sql_to_c/IntervalSteps.h"
#include "support/conversion/sql_to_sql/NumberSteps.h"
#include "support/numbers/NumberConverter.h"

#include <cstring>

namespace Orvane::Support::SqlToSqlSteps
{
// Returns a fraction of at most nine digits and raises the caller's precision when the digits need
// more than it allows. 1234 at precision 3 comes back unchanged with precision 4; 5 at precision 3
// stays 0.005.
std::uint32_t FractionAtPrecision(std::uint32_t fraction, std::int16_t& precision, bool negative,
                                  IWarningListener& listener)
{
    std::int16_t digits = static_cast<std::int16_t>(NumberConverter::GetUInt32DigitCount(fraction));
    // A 32-bit value can have ten digits. 1234567895 becomes 123456789, and the lost 5 posts a
    // warning; a lost 0 would not.
    if (digits > 9)
    {
        if (fraction % 10 != 0)
        {
            ConversionKernels::PostFractionalTruncation(listener, negative);
        }
        fraction /= 10;
        digits = 9;
    }
    // Zero keeps the declared precision, however many digits the counter reports for it.
    if (fraction != 0 && digits > precision)
    {
        precision = digits;
    }
    return fraction;
}

// The caller's array needs one slot per unit of the kind, plus one for a fraction. If First is 2
// and Last is 3, those positions go to slots 0 and 1, and the fraction to slot 2. The sign is not
// stored here.
void StoreIntervalRecord(const SQL_INTERVAL_STRUCT& record, SQLINTERVAL kind, std::uint32_t* fields)
{
    const CToSqlSteps::IntervalShape shape = CToSqlSteps::ShapeOf(kind);
    const CToSqlSteps::ApplicationInterval positions = CToSqlSteps::ApplicationInterval::Of(record);
    for (std::uint8_t position = shape.First; position <= shape.Last; ++position)
    {
        fields[position - shape.First] = positions.Fields[position];
    }
    if (shape.HasSeconds())
    {
        fields[shape.Last - shape.First + 1] = positions.Fields[4];
    }
}

std::uint32_t MoveFraction(std::uint32_t fraction, const SqlTypeMetadata* from, const SqlTypeMetadata& to,
                           bool negative, IWarningListener& listener)
{
    // A local copy that the next call may raise, so the rescaling has to come after it and use the
    // new value.
    std::int16_t precision = SecondsPrecisionOf(from);
    fraction = FractionAtPrecision(fraction, precision, negative, listener);
    return SqlToCSteps::RescaleIntervalFraction(fraction, precision, SecondsPrecisionOf(&to), negative,
                                                listener);
}

template <std::size_t N, typename T>
void IntervalToInteger<N, T>::operator()(const Source& value, Target& target, const Types&,
                                         IWarningListener& listener) const
{
    const std::uint32_t magnitude = value.Fields[0];
    // A negative zero is zero, which every integer type holds.
    const bool negative = value.IsNegative != 0 && magnitude != 0;
    // Converted into a local first, so a failed conversion leaves the target as it was.
    T result{};
    if (!ConversionKernels::ConvertIntervalFieldToInteger<T>(magnitude, negative, &result, sizeof(T),
                                                             listener))
    {
        return;
    }
    target = result;
    if constexpr (N == 2)
    {
        // The fraction is dropped, not rounded: 5.9 seconds store 5. The raw sign is passed on, so
        // minus 0.5 seconds stores 0 but is still reported as a negative truncation.
        if (value.Fields[1] != 0)
        {
            ConversionKernels::PostFractionalTruncation(listener, value.IsNegative != 0);
        }
    }
}

template <std::size_t N>
void IntervalToExact<N>::operator()(const Source& value, Target& target, const Types& types,
                                    IWarningListener& listener) const
{
    // Widened to 64 bits before the multiplication below. A one-field interval keeps scale 0 and
    // uses this number as it is.
    std::uint64_t unscaled = value.Fields[0];
    std::int16_t scale = 0;
    if constexpr (N == 2)
    {
        // No interval holds more whole seconds than nine digits: such a value is refused before
        // any test of the column's digits.
        if (value.Fields[0] > ConversionKernels::kMaxLeadingField)
        {
            listener.PostResult(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(kInfoNotTold));
            return;
        }
        // The scale must be the one FractionAtPrecision may have raised. 5 seconds with fraction
        // 1234 at declared precision 3 get scale 4, giving 5 * 10000 + 1234 = 51234, or 5.1234;
        // scale 3 would give 6.234.
        scale = SecondsPrecisionOf(types.Source);
        const std::uint32_t fraction =
            FractionAtPrecision(value.Fields[1], scale, value.IsNegative != 0, listener);
        // At most 10 digits of seconds and 9 of fraction: exact in 64 bits.
        unscaled = unscaled * ConversionKernels::PowerOfTen(scale) + fraction;
    }
    std::uint8_t bytes[sizeof(unscaled)];
    std::memcpy(bytes, &unscaled, sizeof(bytes));
    TDWExactNumericType number;
    // A negative zero is stored with the sign of zero by StoreExactInColumn.
    number.Set(bytes, static_cast<std::int16_t>(sizeof(bytes)), value.IsNegative == 0, scale);
    StoreExactInColumn(number, types.Target, target, listener);
}

#define ORVANE_INSTANTIATE(T)                                                                                \
    template struct IntervalToInteger<1, T>;                                                                 \
    template struct IntervalToInteger<2, T>;
ORVANE_SQL_TO_SQL_INTEGERS(ORVANE_INSTANTIATE)
#undef ORVANE_INSTANTIATE
template struct IntervalToExact<1>;
// Only one and two fields are instantiated, since the code above reads a single leading field and
// at most a fraction after it.
template struct IntervalToExact<2>;
} // namespace Orvane::Support::SqlToSqlSteps
