// The five driver-wide switches of the text kernels, set once while the ODBC driver initialises
// from its driver properties and only read afterwards.
#pragma once

namespace Orvane::Support
{
struct FormattingFlags
{
    // Exact numeric text: "0.5" instead of ".5" (kDriverLeadingZeroForExactNumerics).
    bool LeadingZero = false;
    // Exact numeric text: zero written as "0" without fraction digits (kDriverExactNumericsNotPadded).
    bool ZeroWithoutFraction = true;
    // Interval text: the leading field zero-padded to the leading precision (kDriverPadIntervalLeadingField).
    bool IntervalZeroPadding = false;
    // TIMESTAMP and TIME text show a zero fraction with all its digits (kDriverTimestampAlwaysShowsFraction,
    // kDriverTimeAlwaysShowsFraction).
    bool TimestampFraction = false;
    bool TimeFraction = false;

    static const FormattingFlags& Get();
    static void Set(const FormattingFlags& flags);
};
} // namespace Orvane::Support
