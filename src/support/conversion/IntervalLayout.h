// The shape of the thirteen interval kinds: which run of units (year, month; day, hour, minute,
// second) a kind holds, and how a total of its class splits into the fields of a kind. The
// interval kernels and the text-to-interval kernels fold and split through these.
#pragma once

#include "support/OdbcTypes.h"

#include <cstdint>

namespace Orvane::Support::ConversionKernels
{
enum IntervalUnit : std::uint8_t
{
    kUnitYear = 0,
    kUnitMonth = 1,
    kUnitDay = 2,
    kUnitHour = 3,
    kUnitMinute = 4,
    kUnitSecond = 5,
};

struct IntervalLayout
{
    SQLINTERVAL Kind;
    IntervalUnit First;
    IntervalUnit Last;

    bool IsYearMonth() const { return First <= kUnitMonth; }
    bool HasFraction() const { return Last == kUnitSecond; }
    // The fields of a value of the kind, the fraction not counted.
    std::uint32_t FieldCount() const { return static_cast<std::uint32_t>(Last - First) + 1; }
};

// The layout of a kind (SQL_IS_YEAR ... SQL_IS_MINUTE_TO_SECOND).
const IntervalLayout& GetIntervalLayout(SQLINTERVAL kind);

// A value of one class as a total of its smallest unit (months, or seconds and a fraction), in
// 64 bits, so that folding never wraps.
struct IntervalTotal
{
    std::uint64_t Units = 0;
    std::uint32_t Fraction = 0;
    bool Negative = false;
};

// The total of the fields of a value of the kind (fields in the kind's order, then the fraction
// when it has seconds).
IntervalTotal TotalOfFields(const std::uint32_t* fields, SQLINTERVAL kind, bool negative);

// Splits the total into a record of the target kind (same class). 'lost' tells that a part the
// kind cannot hold was not zero (a remainder below its last unit, or a fraction it has no
// seconds for); the leading field is returned whole, before it is stored in its 32-bit field.
std::uint64_t SplitIntoRecord(const IntervalTotal& total, SQLINTERVAL kind, SQL_INTERVAL_STRUCT& record, bool& lost);
} // namespace Orvane::Support::ConversionKernels
