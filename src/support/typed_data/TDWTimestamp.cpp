/*
 * Turns date and time text into the fields of a timestamp and checks those fields. ParseDatePart
 * tells a leading date from a bare time and hands the time portion to ParseTimePart. Reading tests
 * only form and digits, so 2024-13-01 is stored as it stands and IsValid has to be asked
 * afterwards. Unreadable text ends in out-of-range field values, whereas the constructor raises an
 * error.
 */
#include "support/typed_data/TDWTimestamp.h"

#include "support/numbers/NumberConverter.h"
#include "support/numbers/TypedDataErrors.h"
#include "support/typed_data/TDWTime.h"

namespace Orvane::Support
{
namespace
{
constexpr std::uint32_t kPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};

// The value of 'count' decimal digits, or -1 when one of them is no digit.
std::int32_t ReadDigits(const char* text, std::size_t count)
{
    // Callers pass at most nine digits, and 999999999 still fits the signed result, which keeps -1
    // free to mean failure.
    std::int32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!NumberConverter::IsDigit(text[i]))
        {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}
} // namespace

TDWTimestamp::TDWTimestamp(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                           std::uint32_t fraction)
    : Year(1970), Hour(hour), Minute(minute), Second(second), Fraction(fraction)
{
    // Month and Day keep their default of 1, so only the time of day can fail here.
    if (!IsValid())
    {
        TypedDataErrors::ThrowSupport(SI_ERR_INVALID_DATETIME_VALUE, {});
    }
}

bool TDWTimestamp::IsValid() const
{
    return TDWDate::IsValid(Year, Month, Day) && TDWTime::IsValid(Hour, Minute, Second, Fraction);
}

void TDWTimestamp::SetInvalidMarkers()
{
    Year = 32767;
    Month = Day = Hour = Minute = Second = 65535;
    Fraction = 4294967295u;
}

bool TDWTimestamp::ParseTimePart(const char* text, std::size_t length)
{
    // Empty text is midnight; a date followed by a lone space arrives here.
    if (length == 0)
    {
        Hour = Minute = Second = 0;
        Fraction = 0;
        return true;
    }
    // 8 characters are hh:mm:ss; 18 add a point and nine digits, the most the scaling below can
    // index.
    if (length < 8 || length > 18 || text[2] != ':' || text[5] != ':')
    {
        return false;
    }
    const std::int32_t hour = ReadDigits(text, 2);
    const std::int32_t minute = ReadDigits(text + 3, 2);
    const std::int32_t second = ReadDigits(text + 6, 2);
    if (hour < 0 || minute < 0 || second < 0)
    {
        return false;
    }
    std::uint32_t fraction = 0;
    if (length > 8)
    {
        // The digits after the point are nanoseconds scaled by their count; at least one.
        const std::size_t digits = length - 9;
        if (text[8] != '.' || digits == 0)
        {
            return false;
        }
        const std::int32_t value = ReadDigits(text + 9, digits);
        if (value < 0)
        {
            return false;
        }
        // ".25" has two digits, so 25 * kPowersOfTen[7] gives 250000000 nanoseconds.
        fraction = static_cast<std::uint32_t>(value) * kPowersOfTen[9 - digits];
    }
    // The fields are written only after every check has passed.
    Hour = static_cast<std::uint16_t>(hour);
    Minute = static_cast<std::uint16_t>(minute);
    Second = static_cast<std::uint16_t>(second);
    Fraction = fraction;
    return true;
}

void TDWTimestamp::ParseDatePart(const char* text, std::size_t length)
{
    if (text == nullptr || length < 7)
    {
        SetInvalidMarkers();
        return;
    }
    const bool negative = text[0] == '-';
    const char* p = text + (negative ? 1 : 0);
    // A date has '-' after its four year digits; in "12:34:56" that place holds a '4', so the text
    // is read as a time of today.
    if (p[4] != '-')
    {
        const TDWDate today = TDWDate::Today();
        Year = today.Year;
        Month = today.Month;
        Day = today.Day;
        if (!ParseTimePart(text, length))
        {
            SetInvalidMarkers();
        }
        return;
    }
    const std::size_t dateLength = negative ? 11 : 10;
    // The length test must come first, because p[7] and p[8] may lie past the end of a shorter
    // text.
    if (length < dateLength || p[7] != '-' || text[0] == '+' || p[5] == '+' || p[8] == '+')
    {
        SetInvalidMarkers();
        return;
    }
    const std::int32_t year = ReadDigits(p, 4);
    const std::int32_t month = ReadDigits(p + 5, 2);
    const std::int32_t day = ReadDigits(p + 8, 2);
    if (year < 0 || month < 0 || day < 0)
    {
        SetInvalidMarkers();
        return;
    }
    Year = static_cast<std::int16_t>(negative ? -year : year);
    Month = static_cast<std::uint16_t>(month);
    Day = static_cast<std::uint16_t>(day);
    if (length == dateLength)
    {
        return;
    }
    if (text[dateLength] != ' ' || !ParseTimePart(text + dateLength + 1, length - dateLength - 1))
    {
        SetInvalidMarkers();
    }
}
} // namespace Orvane::Support
