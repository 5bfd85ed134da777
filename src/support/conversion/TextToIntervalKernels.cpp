/*
 * Turns interval text into an ODBC interval record in three stages: the text is parsed into loose
 * fields, these are folded into one total of months or seconds, and the total is split into the
 * fields of the target kind. Going through a total lets text of one shape fill a kind of another.
 * The parsers return a code and never learn the target kind, so text with two readings, such as a
 * plain number or A:B, is settled only in the folding. ConvertCharToInterval joins the stages,
 * posts the results and writes the target as its last step.
 */
#include "support/conversion/TextToIntervalKernels.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/IntervalLayout.h"
#include "support/conversion/IntervalRecords.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/KernelText.h"

#include <algorithm>
#include <string_view>

namespace Orvane::Support::ConversionKernels
{
namespace
{
// Nine digits give at most 999,999,999, so a field or a fraction read up to this limit cannot
// overflow its 32 bits.
constexpr std::size_t kLeadingDigits = 9;
constexpr std::size_t kFieldDigits = 2;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits at the cursor: a leading field takes up to nine, any other up to two.
IntervalParseCode ReadField(std::string_view text, std::size_t& at, bool leading, bool negative,
                            std::uint32_t& value)
{
    const std::size_t most = leading ? kLeadingDigits : kFieldDigits;
    value = 0;
    std::size_t count = 0;
    while (at < text.size() && IsDigit(text[at]) && count < most)
    {
        value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
        ++at;
        ++count;
    }
    if (count == 0)
    {
        return kIntervalInvalidText;
    }
    // A digit still waiting means that the field is too long. For a leading field that is an
    // overflow, and its code carries the sign because the posted info tells the direction; for a
    // later field it is bad text.
    if (at < text.size() && IsDigit(text[at]))
    {
        return leading ? (negative ? kIntervalLeadingTooLongNegative : kIntervalLeadingTooLongPositive)
                       : kIntervalInvalidText;
    }
    return kIntervalParsed;
}

// Text without a leading '-' (which sets the negative flag) and without trailing blanks.
std::string_view StripSign(const char* text, std::size_t length, bool& negative)
{
    // A null text becomes an empty view, and so does a lone minus; both parsers refuse that as
    // invalid text.
    std::string_view rest(text, text == nullptr ? 0 : length);
    negative = !rest.empty() && rest[0] == '-';
    if (negative)
    {
        rest.remove_prefix(1);
    }
    return DropTrailingBlanks(rest);
}

// The first field's unit by the character after the leading digits.
bool FirstUnit(std::string_view text, std::uint8_t& unit)
{
    std::size_t at = 0;
    while (at < text.size() && IsDigit(text[at]))
    {
        ++at;
    }
    // A plain number counts as days for now: 5 and 5 10:20 both start at the day. DayTimeTotal
    // later gives a number without further fields the target's own leading unit.
    if (at == text.size() || text[at] == ' ')
    {
        unit = kUnitDay;
        return true;
    }
    if (text[at] == '.')
    {
        unit = kUnitSecond;
        return true;
    }
    if (text[at] != ':')
    {
        return false;
    }
    ++at;
    while (at < text.size() && IsDigit(text[at]))
    {
        ++at;
    }
    // A point after the second field means that this field was seconds, so 10:20.5 starts at
    // minutes. Without it, 10:20 and 10:20:30 start at hours.
    unit = at < text.size() && text[at] == '.' ? kUnitMinute : kUnitHour;
    return true;
}

// Returns a reference so that the parse loop can read straight into the field of the current unit.
std::uint32_t& FieldFor(DayTimeIntervalFields& fields, std::uint8_t unit)
{
    switch (unit)
    {
    case kUnitDay:
        return fields.Day;
    case kUnitHour:
        return fields.Hour;
    case kUnitMinute:
        return fields.Minute;
    default:
        return fields.Second;
    }
}

// Together these give the shape D HH:MM:SS.F, which may start at any unit and stop after any
// field.
char SeparatorAfter(std::uint8_t unit)
{
    return unit == kUnitDay ? ' ' : (unit == kUnitSecond ? '.' : ':');
}

IntervalParseCode ReadFraction(std::string_view text, std::size_t at, DayTimeIntervalFields& fields,
                               std::int16_t secondsPrecision)
{
    const std::size_t n = text.size() - at;
    std::size_t count = 0;
    std::uint32_t value = 0;
    while (at < text.size() && IsDigit(text[at]) && count < kLeadingDigits)
    {
        value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
        ++at;
        ++count;
    }
    if (count == 0)
    {
        return kIntervalInvalidText;
    }
    // Nine digits are read and something is left. More digits make the fraction too long; any
    // other character makes the text invalid.
    if (at < text.size())
    {
        const bool digitsOnly = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), IsDigit);
        return digitsOnly ? kIntervalFractionTooLong : kIntervalInvalidText;
    }
    const auto precision = static_cast<std::size_t>(std::clamp<std::int16_t>(secondsPrecision, 0, 9));
    // Everything was read, so n is the digit count. A short fraction is scaled up: .5 at precision
    // 3 becomes 500 with 3 digits. A longer one keeps its digits and their count, and
    // ConvertCharToInterval cuts it.
    if (n < precision)
    {
        value *= static_cast<std::uint32_t>(PowerOfTen(static_cast<std::int32_t>(precision - n)));
    }
    fields.Fraction = value;
    fields.FractionDigits = static_cast<std::uint8_t>(std::max(n, precision));
    return kIntervalParsed;
}
} // namespace

std::uint64_t PowerOfTen(std::int32_t n)
{
    std::uint64_t value = 1;
    // Stops at 19 because ten to the power of 20 no longer fits 64 bits. Zero or a negative n
    // gives 1.
    for (std::int32_t i = 0; i < std::min(n, 19); ++i)
    {
        value *= 10;
    }
    return value;
}

// The index is the parse code less one, as ConvertCharToInterval passes it, so these case numbers
// must stay in step with the values of IntervalParseCode. Any index not listed posts 22018.
void PostIntervalParseResult(std::int32_t index, IWarningListener& listener)
{
    switch (index)
    {
    case 1:
        listener.PostResult(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(kInfoNotTold));
        break;
    case 2:
        PostIntervalFieldOverflow(listener, true);
        break;
    case 3:
        PostIntervalFieldOverflow(listener, false);
        break;
    case 4:
        PostFractionalTruncation(listener, true);
        break;
    case 5:
        PostFractionalTruncation(listener, false);
        break;
    default:
        PostInvalidCharacterValue(listener);
        break;
    }
}

IntervalParseCode ParseYearMonthIntervalText(const char* text, std::size_t length, YearMonthIntervalFields& fields)
{
    fields = YearMonthIntervalFields{};
    const std::string_view rest = StripSign(text, length, fields.IsNegative);
    std::size_t at = 0;
    const IntervalParseCode code = ReadField(rest, at, true, fields.IsNegative, fields.Year);
    // Leaves with the error, or with success when the text ends after its first number; YearOnly
    // is then not cleared.
    if (code != kIntervalParsed || at == rest.size())
    {
        return code;
    }
    if (rest[at] != '-')
    {
        return kIntervalInvalidText;
    }
    ++at;
    // The month must end the text and be at most 11. Any failure here is invalid text, not an
    // overflow, as only the leading field may overflow.
    if (ReadField(rest, at, false, fields.IsNegative, fields.Month) != kIntervalParsed || at != rest.size() ||
        fields.Month > 11)
    {
        return kIntervalInvalidText;
    }
    fields.YearOnly = false;
    return kIntervalParsed;
}

IntervalParseCode ParseDayTimeIntervalText(const char* text, std::size_t length, DayTimeIntervalFields& fields,
                                           std::int16_t secondsPrecision)
{
    fields = DayTimeIntervalFields{};
    const std::string_view rest = StripSign(text, length, fields.IsNegative);
    if (rest.empty() || !FirstUnit(rest, fields.FirstUnit))
    {
        return kIntervalInvalidText;
    }
    std::size_t at = 0;
    // Each pass reads one field and then either ends with the text or steps over the separator
    // that must follow that unit. Only the first field may have nine digits. For 5 10:20 the
    // passes read day, hour and minute, and FieldCount ends at 3.
    for (std::uint8_t unit = fields.FirstUnit; unit <= kUnitSecond; ++unit)
    {
        const IntervalParseCode code =
            ReadField(rest, at, unit == fields.FirstUnit, fields.IsNegative, FieldFor(fields, unit));
        if (code != kIntervalParsed)
        {
            return code;
        }
        ++fields.FieldCount;
        if (at == rest.size())
        {
            return kIntervalParsed;
        }
        if (rest[at] != SeparatorAfter(unit))
        {
            return kIntervalInvalidText;
        }
        ++at;
        if (unit == kUnitSecond)
        {
            return ReadFraction(rest, at, fields, secondsPrecision);
        }
    }
    return kIntervalInvalidText;
}

namespace
{
// The parsed text as a total of the target's class: a plain number is the target's leading
// field; "A:B" is minutes and seconds for the targets whose leading unit is at most minutes and
// that have seconds.
IntervalTotal DayTimeTotal(const DayTimeIntervalFields& parsed, const IntervalLayout& target)
{
    // Seconds per unit, indexed by IntervalUnit. Year and month are zero because only day-time
    // layouts come here.
    static constexpr std::uint64_t kSeconds[6] = {0, 0, 86'400, 3'600, 60, 1};
    IntervalTotal total;
    total.Negative = parsed.IsNegative;
    total.Fraction = parsed.Fraction;
    if (parsed.FieldCount == 1 && parsed.FirstUnit == kUnitDay)
    {
        // The number takes the target's leading unit: 90 is 5,400 seconds for a minute kind and
        // 7,776,000 for a day kind. The product is made in 64 bits because nine digits of days
        // exceed 32.
        total.Units = static_cast<std::uint64_t>(parsed.Day) * kSeconds[target.First];
        return total;
    }
    // The parser read A:B as hours and minutes. For a target of minutes to seconds, or of seconds,
    // 10:20 becomes 620 seconds; for hours to minutes it falls through to the sum below and
    // becomes 37,200.
    if (parsed.FieldCount == 2 && parsed.FirstUnit == kUnitHour && target.HasFraction() &&
        target.First >= kUnitMinute)
    {
        total.Units = static_cast<std::uint64_t>(parsed.Hour) * 60 + parsed.Minute;
        return total;
    }
    total.Units = static_cast<std::uint64_t>(parsed.Day) * 86'400 + static_cast<std::uint64_t>(parsed.Hour) * 3'600 +
                  static_cast<std::uint64_t>(parsed.Minute) * 60 + parsed.Second;
    return total;
}

IntervalTotal YearMonthTotal(const YearMonthIntervalFields& parsed, const IntervalLayout& target)
{
    IntervalTotal total;
    total.Negative = parsed.IsNegative;
    // A lone number means months only for the month kind. For the others 5 is 5 years, or 60
    // months, and 5-03 is 63.
    total.Units = parsed.YearOnly && target.First == kUnitMonth
                      ? parsed.Year
                      : static_cast<std::uint64_t>(parsed.Year) * 12 + parsed.Month;
    return total;
}
} // namespace

void ConvertCharToInterval(const char* text, std::size_t length, SQLINTERVAL kind, SQL_INTERVAL_STRUCT* target,
                           SQLLEN& producedLength, std::int16_t secondsPrecision, std::uint32_t leadingPrecision,
                           IWarningListener& listener)
{
    producedLength = sizeof(SQL_INTERVAL_STRUCT);
    const IntervalLayout& layout = GetIntervalLayout(kind);
    // Kinds without seconds use precision 0, so the parser does not pad a fraction they cannot
    // hold.
    const std::int16_t precision = layout.HasFraction() ? std::clamp<std::int16_t>(secondsPrecision, 0, 9) : 0;
    IntervalTotal total;
    std::uint8_t fractionDigits = 0;
    IntervalParseCode code = kIntervalParsed;
    if (layout.IsYearMonth())
    {
        YearMonthIntervalFields parsed;
        code = ParseYearMonthIntervalText(text, length, parsed);
        total = YearMonthTotal(parsed, layout);
    }
    else
    {
        DayTimeIntervalFields parsed;
        code = ParseDayTimeIntervalText(text, length, parsed, precision);
        total = DayTimeTotal(parsed, layout);
        fractionDigits = parsed.FractionDigits;
    }
    // The total above was also folded from the fields of a failed parse, so it must not be used
    // before this test.
    if (code != kIntervalParsed)
    {
        PostIntervalParseResult(code - 1, listener);
        return;
    }
    // Built in a local record and copied at the end, so an overflow leaves the target untouched.
    SQL_INTERVAL_STRUCT record;
    bool lost = false;
    // The leading field is tested as the 64-bit value that the split returns, before the record's
    // 32-bit field is relied on. 100 days at a leading precision of 2 is refused with 22015.
    if (!LeadingFieldFits(SplitIntoRecord(total, kind, record, lost), leadingPrecision))
    {
        PostIntervalFieldOverflow(listener, total.Negative);
        return;
    }
    // The kind could not hold a lower part, but the value is still delivered. 36:00 into a day
    // kind is 129,600 seconds: 1 day is stored, and the other 43,200 seconds are reported as
    // 01S07.
    if (lost)
    {
        PostFractionalTruncation(listener, total.Negative);
    }
    // Cuts a fraction that was written with more digits than the precision. .123456 at precision 3
    // arrives as 123,456 with 6 digits; the divisor is 1,000, so 123 is stored and the rest of 456
    // posts 01S07.
    if (layout.HasFraction() && fractionDigits > precision)
    {
        const std::uint64_t divisor = PowerOfTen(fractionDigits - precision);
        if (record.intval.day_second.fraction % divisor != 0)
        {
            PostFractionalTruncation(listener, total.Negative);
        }
        record.intval.day_second.fraction = static_cast<std::uint32_t>(record.intval.day_second.fraction / divisor);
    }
    *target = record;
}

void ConvertWCharToInterval(const void* text, std::size_t byteLength, EncodingType encoding, SQLINTERVAL kind,
                            SQL_INTERVAL_STRUCT* target, SQLLEN& producedLength, std::int16_t secondsPrecision,
                            std::uint32_t leadingPrecision, IWarningListener& listener)
{
    OwnedCharArray narrow;
    ConvertWCharToCharBuffer(narrow, text, byteLength, encoding);
    // Without a narrow copy the text is refused with 22018. The produced length is then left
    // alone, as only ConvertCharToInterval sets it.
    if (!narrow.Data)
    {
        PostInvalidCharacterValue(listener);
        return;
    }
    ConvertCharToInterval(narrow.Data.get(), narrow.Length(), kind, target, producedLength, secondsPrecision,
                          leadingPrecision, listener);
}
} // namespace Orvane::Support::ConversionKernels
