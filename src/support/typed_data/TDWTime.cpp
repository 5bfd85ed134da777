/*
 * Checks the fields of a time against their upper limits, so that construction from fields raises
 * an error instead of yielding an out-of-range value.
 */
#include "support/typed_data/TDWTime.h"

#include "support/numbers/TypedDataErrors.h"

namespace Orvane::Support
{
bool TDWTime::IsValid(std::uint16_t hour, std::uint16_t minute, std::uint16_t second, std::uint32_t fraction)
{
    // The fields are unsigned and need no lower bound. Second 61 passes with any valid minute.
    return hour <= 23 && minute <= 59 && second <= 61 && fraction <= 999999999;
}

TDWTime::TDWTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second, std::uint32_t fraction)
    : Hour(hour), Minute(minute), Second(second), Fraction(fraction)
{
    if (!IsValid(hour, minute, second, fraction))
    {
        TypedDataErrors::ThrowSupport(SI_ERR_INVALID_DATETIME_VALUE, {});
    }
}
} // namespace Orvane::Support
