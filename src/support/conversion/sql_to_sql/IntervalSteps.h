// Interval values into intervals of their own class, into the integer and exact types. A part of
// the source that the target kind cannot hold is an error (22015), as is a leading field beyond
// the target's leading precision; the seconds fraction moves to the target's seconds precision
// (dropped digits 01S07 by sign). An error leaves the target's value as it was.
#pragma once

#include "support/conversion/IntervalKernels.h"
#include "support/conversion/SimpleWarningListener.h"
#include "support/conversion/c_to_sql/IntervalShape.h"
#include "support/conversion/c_to_sql/NumberSteps.h"
#include "support/conversion/sql_to_sql/SqlToSqlStep.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWInterval.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Support::SqlToSqlSteps
{
// A fraction of more digits than its precision claims (a value no interval may hold) is read
// with its own digits: 12345 at precision 3 is .12345. At most nine digits are kept.
std::uint32_t FractionAtPrecision(std::uint32_t fraction, std::int16_t& precision, bool negative,
                                  IWarningListener& listener);
// The fields of the kind, leading field first and the fraction last, out of the ODBC record.
void StoreIntervalRecord(const SQL_INTERVAL_STRUCT& record, SQLINTERVAL kind, std::uint32_t* fields);
// A seconds fraction from the source's seconds precision to the target's.
std::uint32_t MoveFraction(std::uint32_t fraction, const SqlTypeMetadata* from, const SqlTypeMetadata& to,
                           bool negative, IWarningListener& listener);

template <std::size_t N, SQLINTERVAL From, std::size_t M, SQLINTERVAL To> struct IntervalToInterval
{
    using Source = TDWIntervalValue<N>;
    using Target = TDWIntervalValue<M>;
    void operator()(const Source& value, Target& target, const Types& types, IWarningListener& listener) const
    {
        const bool negative = value.IsNegative != 0;
        SQL_INTERVAL_STRUCT record{};
        SimpleWarningListener local;
        ConversionKernels::ConvertIntervalToInterval(
            value.Fields, negative, From, To, record, LeadingPrecisionOf(types.Target), local,
            ConversionKernels::DroppedPartPolicy::IntervalFieldOverflow);
        if (PassOnKernelResult(local, listener))
        {
            return;
        }
        Target result{};
        StoreIntervalRecord(record, To, result.Fields);
        if constexpr (CToSqlSteps::ShapeOf(To).HasSeconds() && CToSqlSteps::ShapeOf(From).HasSeconds())
        {
            result.Fields[M - 1] =
                MoveFraction(result.Fields[M - 1], types.Source, types.Target, negative, listener);
        }
        result.IsNegative = negative ? 1 : 0;
        target = result;
    }
};

// A single-field interval (N = 1) or SECOND (N = 2, the fraction dropped with 01S07 by sign) as
// an integer of the type: 22003 by direction when it does not fit; a negative zero is 0.
template <std::size_t N, typename T> struct IntervalToInteger
{
    using Source = TDWIntervalValue<N>;
    using Target = T;
    void operator()(const Source& value, Target& target, const Types& types,
                    IWarningListener& listener) const;
};

// The same as an exact numeric at the column's scale and precision; SECOND is exact with its
// fraction at the source's seconds precision.
template <std::size_t N> struct IntervalToExact
{
    using Source = TDWIntervalValue<N>;
    using Target = TDWExactNumericType;
    void operator()(const Source& value, Target& target, const Types& types,
                    IWarningListener& listener) const;
};
} // namespace Orvane::Support::SqlToSqlSteps
