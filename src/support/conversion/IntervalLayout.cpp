/*
 * Describes each interval kind as a run of units and uses that to turn a value into one total and
 * back. TotalOfFields adds the fields up in months or seconds, and SplitIntoRecord divides such a
 * total among the fields of the target kind. Source and target kind must belong to the same class,
 * or a count of months would be split as seconds.
 */
#include "support/conversion/IntervalLayout.h"

#include "support/conversion/IntervalRecords.h"

#include <array>

namespace Orvane::Support::ConversionKernels
{
namespace
{
// The rows must stay in the order of the ODBC codes 1 to 13, because the lookup is by code minus
// one.
constexpr std::array<IntervalLayout, 13> kLayouts = {{
    {SQL_IS_YEAR, kUnitYear, kUnitYear},
    {SQL_IS_MONTH, kUnitMonth, kUnitMonth},
    {SQL_IS_DAY, kUnitDay, kUnitDay},
    {SQL_IS_HOUR, kUnitHour, kUnitHour},
    {SQL_IS_MINUTE, kUnitMinute, kUnitMinute},
    {SQL_IS_SECOND, kUnitSecond, kUnitSecond},
    {SQL_IS_YEAR_TO_MONTH, kUnitYear, kUnitMonth},
    {SQL_IS_DAY_TO_HOUR, kUnitDay, kUnitHour},
    {SQL_IS_DAY_TO_MINUTE, kUnitDay, kUnitMinute},
    {SQL_IS_DAY_TO_SECOND, kUnitDay, kUnitSecond},
    {SQL_IS_HOUR_TO_MINUTE, kUnitHour, kUnitMinute},
    {SQL_IS_HOUR_TO_SECOND, kUnitHour, kUnitSecond},
    {SQL_IS_MINUTE_TO_SECOND, kUnitMinute, kUnitSecond},
}};

// Each unit in the smallest unit of its class: months, or seconds.
constexpr std::array<std::uint64_t, 6> kUnitSize = {12, 1, 86'400, 3'600, 60, 1};

std::uint32_t& FieldOf(SQL_INTERVAL_STRUCT& record, IntervalUnit unit)
{
    switch (unit)
    {
    case kUnitYear:
        return record.intval.year_month.year;
    case kUnitMonth:
        return record.intval.year_month.month;
    case kUnitDay:
        return record.intval.day_second.day;
    case kUnitHour:
        return record.intval.day_second.hour;
    case kUnitMinute:
        return record.intval.day_second.minute;
    default:
        return record.intval.day_second.second;
    }
}
} // namespace

const IntervalLayout& GetIntervalLayout(SQLINTERVAL kind)
{
    // Code 0 wraps to a huge index, so one bounds test catches it together with codes above 13;
    // both get the SQL_IS_DAY row.
    const auto index = static_cast<std::size_t>(kind) - 1;
    return kLayouts[index < kLayouts.size() ? index : 2];
}

IntervalTotal TotalOfFields(const std::uint32_t* fields, SQLINTERVAL kind, bool negative)
{
    const IntervalLayout& layout = GetIntervalLayout(kind);
    IntervalTotal total;
    total.Negative = negative;
    for (std::uint32_t i = 0; i < layout.FieldCount(); ++i)
    {
        // 1 day 02:03:04 gives 86400 + 7200 + 180 + 4 = 93784 seconds.
        total.Units += static_cast<std::uint64_t>(fields[i]) * kUnitSize[layout.First + i];
    }
    total.Fraction = layout.HasFraction() ? fields[layout.FieldCount()] : 0;
    return total;
}

std::uint64_t SplitIntoRecord(const IntervalTotal& total, SQLINTERVAL kind, SQL_INTERVAL_STRUCT& record, bool& lost)
{
    const IntervalLayout& layout = GetIntervalLayout(kind);
    StartInterval(record, kind, total.Negative);
    const std::uint64_t leading = total.Units / kUnitSize[layout.First];
    std::uint64_t rest = total.Units % kUnitSize[layout.First];
    FieldOf(record, layout.First) = static_cast<std::uint32_t>(leading);
    // 93784 seconds split into hour to minute give 26 hours, then 3 minutes, and the 4 seconds
    // left over set the lost flag. A single-field kind skips the loop, so its whole remainder
    // counts as lost.
    for (auto unit = static_cast<std::uint8_t>(layout.First + 1); unit <= layout.Last; ++unit)
    {
        FieldOf(record, static_cast<IntervalUnit>(unit)) = static_cast<std::uint32_t>(rest / kUnitSize[unit]);
        rest %= kUnitSize[unit];
    }
    if (layout.HasFraction())
    {
        record.intval.day_second.fraction = total.Fraction;
    }
    lost = rest != 0 || (!layout.HasFraction() && total.Fraction != 0);
    return leading;
}
} // namespace Orvane::Support::ConversionKernels
