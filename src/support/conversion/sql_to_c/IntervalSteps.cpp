/*
 * Converts single-field and seconds intervals into the numeric record and supplies two helpers
 * that the interval templates use. The numeric steps copy precision and scale out of the metadata
 * when constructed, so a call needs only the value, the target and the listener. In a call, length
 * starts as the buffer capacity, goes to the kernel, and what it then holds is returned.
 */
#include "support/conversion/sql_to_c/IntervalSteps.h"

#include "support/conversion/IntervalRecords.h"
#include "support/conversion/TextToIntervalKernels.h"

#include <algorithm>
#include <limits>

namespace Orvane::Support::SqlToCSteps
{
using namespace ConversionKernels;

std::int32_t SourceLeadingPrecisionOf(const SqlTypeMetadata& source)
{
    // Capping before the cast keeps the result from turning negative: 4294967295 comes out as
    // 2147483647.
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(source.GetLengthOrIntervalPrecision(), std::numeric_limits<std::int32_t>::max()));
}

WholeUnitIntervalToNumeric::WholeUnitIntervalToNumeric(const SqlTypeMetadata&, const SqlCTypeMetadata& target)
    : Precision(target.GetPrecision()), Scale(target.GetScale())
{
}

SQLLEN WholeUnitIntervalToNumeric::operator()(const TDWIntervalValue<1>& value, CTarget target,
                                              IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertSingleFieldIntervalToNumeric(value, target.As<SQL_NUMERIC_STRUCT>(), length, Precision, Scale,
                                        listener);
    return length;
}

// The seconds precision comes from the source because it gives the unit of the fraction: 5 at
// precision 1 is half a second.
SecondIntervalToNumeric::SecondIntervalToNumeric(const SqlTypeMetadata& source, const SqlCTypeMetadata& target)
    : Precision(target.GetPrecision()), Scale(target.GetScale()), SecondsPrecision(source.GetPrecision())
{
}

SQLLEN SecondIntervalToNumeric::operator()(const TDWIntervalValue<2>& value, CTarget target,
                                           IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertSecondIntervalToNumeric(value, target.As<SQL_NUMERIC_STRUCT>(), length, SecondsPrecision, Precision, Scale,
                                   listener);
    return length;
}

std::uint32_t RescaleIntervalFraction(std::uint32_t fraction, std::int16_t from, std::int16_t to, bool negative,
                                      IWarningListener& listener)
{
    constexpr std::int16_t kMaxDigits = 9;
    const std::int16_t source = std::clamp<std::int16_t>(from, 0, kMaxDigits);
    const std::int16_t target = std::clamp<std::int16_t>(to, 0, kMaxDigits);
    if (target >= source)
    {
        // Going from 3 to 6 digits multiplies by 1000, so 123 becomes 123000.
        const std::uint64_t scaled = fraction * PowerOfTen(target - source);
        if (scaled > kMaxLeadingField)
        {
            // Only a fraction with more digits than its own precision gets here.
            PostIntervalFieldOverflow(listener, negative);
            return fraction;
        }
        return static_cast<std::uint32_t>(scaled);
    }
    // Going from 6 to 3 digits divides by 1000 without rounding: 123999 gives 123 and a warning,
    // 123000 gives 123 silently.
    const std::uint64_t unit = PowerOfTen(source - target);
    if (fraction % unit != 0)
    {
        PostFractionalTruncation(listener, negative);
    }
    return static_cast<std::uint32_t>(fraction / unit);
}
} // namespace Orvane::Support::SqlToCSteps
