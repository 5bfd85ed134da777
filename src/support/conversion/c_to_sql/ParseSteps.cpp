/*
 * Converts character text into the stored form of SQL types, and folds interval text into the
 * fields of a target interval. The fixed-size steps hand the text to a kernel that writes through
 * the target, then return their constant size whatever the outcome, so a refused text is known by
 * what the listener received. The binary step decodes hex itself, and its return value carries the
 * byte count. Interval text is parsed into raw units, folded in 64 bits to the target's shape, and
 * then checked against the leading precision, the field limits and lost units, in that order. Wide
 * text has a separate helper that narrows it into an owned buffer.
 */
#include "support/conversion/c_to_sql/ParseSteps.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/IntervalLayout.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/TextToDateTimeKernels.h"
#include "support/conversion/TextToIntervalKernels.h"
#include "support/conversion/TextToNumberKernels.h"
#include "support/text/EncodingUtils.h"
#include "support/text/NarrowStringUtils.h"
#include "support/typed_data/SqlTypeMetadata.h"

#include <algorithm>
#include <limits>

namespace Orvane::Support::CToSqlSteps
{
namespace
{
// The parse codes 1 to 4 as this family reports them.
void PostParseFailure(ConversionKernels::IntervalParseCode code, IWarningListener& listener)
{
    using namespace ConversionKernels;
    // The two leading-field codes keep the direction of the overflow: a negative value is too
    // small, a positive one too large. A fraction that is too long is also an overflow, but gives
    // no direction. Any other code counts as bad text.
    switch (code)
    {
    case kIntervalFractionTooLong:
        ConversionKernels::PostIntervalFieldOverflowWithInfo(listener, kInfoNotTold);
        return;
    case kIntervalLeadingTooLongNegative:
        ConversionKernels::PostIntervalFieldOverflowWithInfo(listener, kOverflowTooSmall);
        return;
    case kIntervalLeadingTooLongPositive:
        ConversionKernels::PostIntervalFieldOverflowWithInfo(listener, kOverflowTooLarge);
        return;
    default:
        PostInvalidCharacterValue(listener);
        return;
    }
}

// The folded fields of a day-time text by target position (day, hour, minute, second), the
// fraction, and whether a unit below the target's last field was lost.
struct Folded
{
    // Indexed by the unit's position in its own family, not by its place in the target. HOUR TO
    // MINUTE therefore fills entries 1 and 2, and a year-month fold uses 0 for years and 1 for
    // months.
    std::uint64_t Fields[4] = {};
    std::uint64_t Fraction = 0;
    bool Lost = false;
};

// Units above the target's first field are multiplied down into it, and units below a field carry
// upward. Nothing is range-checked here; the caller compares the 64-bit totals with the column's
// limits.
Folded FoldDayTime(const IntervalShape& shape, const ConversionKernels::DayTimeIntervalFields& text)
{
    const std::uint64_t d = text.Day;
    const std::uint64_t h = text.Hour;
    const std::uint64_t m = text.Minute;
    const std::uint64_t s = text.Second;
    const std::uint64_t f = text.Fraction;
    // A text of one field is the target's leading field, whatever unit it was read in.
    const bool one = text.FieldCount == 1;
    // The sum picks out the one number of a single-field text without asking which unit it was
    // read in. This needs the parser to leave the other units at zero.
    const std::uint64_t number = d + h + m + s;
    // 'A:B' with nothing else: hours and minutes, which MINUTE TO SECOND and SECOND read as
    // minutes and seconds.
    const bool pair = text.FieldCount == 2 && text.FirstUnit == ConversionKernels::kUnitHour && f == 0;
    // Days, hours and minutes as minutes alone: 1 day 2 hours 3 minutes gives (24 + 2) * 60 + 3 =
    // 1563.
    const std::uint64_t totalMinutes = (d * 24 + h) * 60 + m;
    Folded out;
    // First and last positions run from 0 to 3, so first * 4 + last is a distinct key for each
    // pair. SECOND alone would be 15 and is taken by the default.
    switch (shape.First * 4 + shape.Last)
    {
    case 0 * 4 + 0: // DAY
        out.Fields[0] = one ? number : d + h / 24 + m / 1440 + s / 86400;
        // A remainder in a smaller unit marks the loss: 48 hours is 2 days exactly, while 36 hours
        // gives 1 day and sets Lost. A single number has no smaller unit, so just its fraction can
        // be lost.
        out.Lost = one ? f != 0 : (h % 24 != 0 || m % 1440 != 0 || s % 86400 != 0 || f != 0);
        break;
    case 1 * 4 + 1: // HOUR
        out.Fields[1] = one ? number : d * 24 + h + m / 60 + s / 3600;
        out.Lost = one ? f != 0 : (m % 60 != 0 || s % 3600 != 0 || f != 0);
        break;
    case 2 * 4 + 2: // MINUTE
        out.Fields[2] = one ? number : totalMinutes + s / 60;
        out.Lost = one ? f != 0 : (s % 60 != 0 || f != 0);
        break;
    case 0 * 4 + 1: // DAY TO HOUR
    {
        const std::uint64_t hours = h + m / 60 + s / 3600;
        out.Fields[0] = d + hours / 24;
        out.Fields[1] = hours % 24;
        out.Lost = m % 60 != 0 || s % 3600 != 0 || f != 0;
        break;
    }
    case 0 * 4 + 2: // DAY TO MINUTE
    {
        // Carries run from the smallest unit up, so each total must be complete before the next
        // division. 1 day 23 hours 90 minutes gives 24 hours with the carry, then 2 days, 0 hours,
        // 30 minutes.
        const std::uint64_t minutes = m + s / 60;
        const std::uint64_t hours = h + minutes / 60;
        out.Fields[0] = d + hours / 24;
        out.Fields[1] = hours % 24;
        out.Fields[2] = minutes % 60;
        out.Lost = s % 60 != 0 || f != 0;
        break;
    }
    case 1 * 4 + 2: // HOUR TO MINUTE
    {
        const std::uint64_t minutes = m + s / 60;
        out.Fields[1] = one ? number : d * 24 + h + minutes / 60;
        out.Fields[2] = one ? 0 : minutes % 60;
        out.Lost = s % 60 != 0 || f != 0;
        break;
    }
    // The target holds every unit and the fraction, so Lost stays false here and in the other
    // cases that end in seconds.
    case 0 * 4 + 3: // DAY TO SECOND
    {
        const std::uint64_t minutes = m + s / 60;
        const std::uint64_t hours = h + minutes / 60;
        out.Fields[0] = d + hours / 24;
        out.Fields[1] = hours % 24;
        out.Fields[2] = minutes % 60;
        out.Fields[3] = s % 60;
        out.Fraction = f;
        break;
    }
    case 1 * 4 + 3: // HOUR TO SECOND
    {
        const std::uint64_t minutes = m + s / 60;
        out.Fields[1] = one ? number : d * 24 + h + minutes / 60;
        out.Fields[2] = one ? 0 : minutes % 60;
        out.Fields[3] = one ? 0 : s % 60;
        out.Fraction = f;
        break;
    }
    case 2 * 4 + 3: // MINUTE TO SECOND
        if (one)
        {
            out.Fields[2] = number;
        }
        else if (pair)
        {
            // '5:30' arrives as hour 5 and minute 30 and becomes 5 minutes 30 seconds. With 5 and
            // 90 the surplus carries, giving 6 minutes 30 seconds.
            out.Fields[2] = h + m / 60;
            out.Fields[3] = m % 60;
        }
        else
        {
            out.Fields[2] = totalMinutes + s / 60;
            out.Fields[3] = s % 60;
        }
        out.Fraction = f;
        break;
    default: // SECOND
        // The same '5:30' becomes 5 * 60 + 30 = 330 seconds, while 1 hour 2 minutes 3 seconds goes
        // through the total minutes: 62 * 60 + 3 = 3723.
        out.Fields[3] = one ? number : (pair ? h * 60 + m : totalMinutes * 60 + s);
        out.Fraction = f;
        break;
    }
    return out;
}

Folded FoldYearMonth(const IntervalShape& shape, const ConversionKernels::YearMonthIntervalFields& text)
{
    Folded out;
    if (shape.First == 1) // MONTH
    {
        // A lone number is already a count of months, so 14 stays 14. A year and a month are
        // combined: 1 year 2 months is also 14.
        out.Fields[1] = text.YearOnly ? text.Year : std::uint64_t{text.Year} * 12 + text.Month;
    }
    else if (shape.Last == 0) // YEAR
    {
        out.Fields[0] = text.Year;
        // The presence of a month part decides this, not its value, so a zero month counts as lost
        // too.
        out.Lost = !text.YearOnly;
    }
    else
    {
        out.Fields[0] = text.Year;
        out.Fields[1] = text.Month;
    }
    return out;
}
} // namespace

std::int64_t ParseBit::operator()(const char* text, std::size_t length, SqlTarget target,
                                  IWarningListener& listener) const
{
    ConversionKernels::ConvertCharToBit(text, length, target.As<std::uint8_t>(), listener);
    return kSize;
}

// A column length of 0 means no limit and is held as -1, which Room tests for.
ParseBinary::ParseBinary(const SqlCTypeMetadata&, const SqlTypeMetadata& target)
    : Limit(target.GetLengthOrIntervalPrecision() == 0 ? -1 : std::int64_t{target.GetLengthOrIntervalPrecision()})
{
}

// Two characters make one byte, capped by the column: 10 characters need 5 bytes, or 4 under a
// limit of 4. A '0x' prefix is counted as well, so the result can exceed what the text decodes to.
std::int32_t ParseBinary::Room(std::int64_t characters) const
{
    const std::int64_t pairs = characters / 2;
    return ClampLength(Limit < 0 ? pairs : std::min(Limit, pairs));
}

std::int64_t ParseBinary::operator()(const char* text, std::size_t length, SqlTarget target,
                                     IWarningListener& listener) const
{
    // At least one character must follow the prefix for it to be skipped; a bare '0x' stays and is
    // read as digits.
    if (length >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        text += 2;
        length -= 2;
    }
    while (length > 0 && text[length - 1] == ' ')
    {
        --length;
    }
    auto* out = target.As<std::uint8_t>();
    // Without a buffer the text is only checked. One bad digit is enough to post, so the loop
    // stops there and the failure is reported once.
    if (out == nullptr)
    {
        for (std::size_t i = 0; i < length; ++i)
        {
            if (Support::HexDigitValue(text[i]) < 0)
            {
                ConversionKernels::PostInvalidCharacterValue(listener);
                break;
            }
        }
        return 0;
    }
    const std::int64_t pairs = static_cast<std::int64_t>(length / 2);
    const std::int64_t room = target.Room;
    const std::int64_t count = std::min(pairs, room);
    for (std::int64_t i = 0; i < count; ++i)
    {
        const int high = Support::HexDigitValue(text[2 * i]);
        const int low = Support::HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
        {
            // Only the bytes written in this call are the value.
            ConversionKernels::PostInvalidCharacterValue(listener);
            return i;
        }
        out[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    // The bytes that fit stay written, and the negated count tells a cut value from a complete
    // one: 3 pairs with room for 2 return -2.
    if (pairs > room)
    {
        ConversionKernels::PostStringRightTruncation(listener);
        return -room;
    }
    return count;
}

std::int64_t ParseExact::operator()(const char* text, std::size_t length, SqlTarget target,
                                    IWarningListener& listener) const
{
    // The kernel must be given a place for its digit count, which is not used here.
    std::int16_t digits = 0;
    ConversionKernels::ParseCharToExactNumeric(text, length, *target.As<TDWExactNumericType>(), digits, listener);
    return kSize;
}

template <typename T>
std::int64_t ParseInteger<T>::operator()(const char* text, std::size_t length, SqlTarget target,
                                         IWarningListener& listener) const
{
    ConversionKernels::ConvertCharToInteger<T>(text, length, true, target.As<T>(), listener);
    return this->kSize;
}
// The member's body is in this source file, so each integer type used elsewhere needs its
// instantiation in this list, or the program will not link.
#define ORVANE_PARSE_INTEGER(T) template struct ParseInteger<T>;
ORVANE_PARSE_INTEGER(std::int8_t)
ORVANE_PARSE_INTEGER(std::int16_t)
ORVANE_PARSE_INTEGER(std::int32_t)
ORVANE_PARSE_INTEGER(std::int64_t)
ORVANE_PARSE_INTEGER(std::uint8_t)
ORVANE_PARSE_INTEGER(std::uint16_t)
ORVANE_PARSE_INTEGER(std::uint32_t)
ORVANE_PARSE_INTEGER(std::uint64_t)
#undef ORVANE_PARSE_INTEGER

template <typename F>
std::int64_t ParseFloating<F>::operator()(const char* text, std::size_t length, SqlTarget target,
                                          IWarningListener& listener) const
{
    // One kernel serves both widths, so it gets the untyped address with the size, and a flag that
    // is true for double.
    ConversionKernels::ConvertCharToDouble(text, length, target.Address, this->kSize, listener,
                                           std::is_same_v<F, double>);
    return this->kSize;
}
template struct ParseFloating<float>;
template struct ParseFloating<double>;

std::int64_t ParseGuid::operator()(const char* text, std::size_t length, SqlTarget target,
                                   IWarningListener& listener) const
{
    // The kernel needs a length to report into; the step still returns the fixed size.
    SQLLEN produced = kSize;
    // A refused text leaves the value unset.
    target.As<TDWGuid>()->Valid = false;
    ConversionKernels::ConvertCharToGuid(text, length, target.As<TDWGuid>(), produced, listener);
    return kSize;
}

std::int64_t ParseDate::operator()(const char* text, std::size_t length, SqlTarget target,
                                   IWarningListener& listener) const
{
    auto* date = target.As<TDWDate>();
    ConversionKernels::ConvertCharToDate(text, length, true, &date->Year, &date->Month, &date->Day, listener);
    return kSize;
}

ParseTime::ParseTime(const SqlCTypeMetadata&, const SqlTypeMetadata& target)
    : Precision(static_cast<std::int16_t>(ClampDigits(target.GetPrecision())))
{
}

std::int64_t ParseTime::operator()(const char* text, std::size_t length, SqlTarget target,
                                   IWarningListener& listener) const
{
    auto* time = target.As<TDWTime>();
    ConversionKernels::ConvertCharToTime(text, length, true, Precision, &time->Hour, &time->Minute, &time->Second,
                                         &time->Fraction, listener);
    return kSize;
}

ParseTimestamp::ParseTimestamp(const SqlCTypeMetadata&, const SqlTypeMetadata& target)
    : Precision(static_cast<std::int16_t>(ClampDigits(target.GetPrecision())))
{
}

std::int64_t ParseTimestamp::operator()(const char* text, std::size_t length, SqlTarget target,
                                        IWarningListener& listener) const
{
    // The value has the layout of the ODBC record.
    static_assert(sizeof(TDWTimestamp) == sizeof(SQL_TIMESTAMP_STRUCT));
    // The kernel writes straight into the value through the ODBC type. The assertion compares
    // sizes only, so the order of the fields must be kept in step by hand.
    ConversionKernels::ConvertCharToTimestamp(text, length, true, Precision,
                                              static_cast<SQL_TIMESTAMP_STRUCT*>(target.Address), listener);
    return kSize;
}

// The minimum is taken while the length is still unsigned, so a huge value becomes 9 instead of
// turning negative in the cast. Shapes without seconds parse with a fraction precision of 0.
IntervalTextFold::IntervalTextFold(IntervalShape shape, const SqlTypeMetadata& target)
    : Shape(shape), Precision(shape.HasSeconds() ? ClampDigits(target.GetPrecision()) : 0),
      LeadingPrecision(ClampDigits(static_cast<std::int32_t>(std::min<std::uint32_t>(
          target.GetLengthOrIntervalPrecision(), 9))))
{
}

// The caller supplies one slot per field of the shape, plus one for the fraction when the shape
// has seconds.
void IntervalTextFold::Fold(const char* text, std::size_t length, std::uint32_t* fields, std::uint8_t& negative,
                            IWarningListener& listener) const
{
    using namespace ConversionKernels;
    Folded folded;
    bool isNegative = false;
    std::uint8_t fractionDigits = 0;
    IntervalParseCode code;
    if (Shape.YearMonth)
    {
        YearMonthIntervalFields parsed;
        code = ParseYearMonthIntervalText(text, length, parsed);
        folded = FoldYearMonth(Shape, parsed);
        isNegative = parsed.IsNegative;
    }
    else
    {
        DayTimeIntervalFields parsed;
        code = ParseDayTimeIntervalText(text, length, parsed, static_cast<std::int16_t>(Precision));
        folded = FoldDayTime(Shape, parsed);
        isNegative = parsed.IsNegative;
        fractionDigits = parsed.FractionDigits;
    }
    // A parse failure returns before anything is written. The later checks run after the fields
    // and sign are stored, so their failures leave values in the caller's slots.
    if (code != kIntervalParsed)
    {
        PostParseFailure(code, listener);
        return;
    }
    const std::int32_t count = Shape.Last - Shape.First + 1;
    for (std::int32_t i = 0; i < count; ++i)
    {
        // An oversized total is held at the 32-bit maximum instead of wrapping to a small,
        // plausible number.
        fields[i] = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(folded.Fields[Shape.First + i], std::numeric_limits<std::uint32_t>::max()));
    }
    if (Shape.HasSeconds())
    {
        // A provisional fraction, so the slot is filled even when a check below returns early. It
        // is replaced at the end if they all pass.
        fields[count] = static_cast<std::uint32_t>(std::min<std::uint64_t>(folded.Fraction, kMaxIntervalField));
    }
    negative = isNegative ? 1 : 0;
    const std::int32_t sign = isNegative ? kOverflowTooSmall : kOverflowTooLarge;
    // Folded in 64 bits: a total beyond 32 bits has more digits than any leading precision.
    if (DigitCount(folded.Fields[Shape.First]) > LeadingPrecision)
    {
        ConversionKernels::PostIntervalFieldOverflowWithInfo(listener, sign);
        return;
    }
    // The leading field is bounded by its precision, so this starts one past it. Day-time folding
    // has already reduced the later fields by remainder, but a month is copied as it was read and
    // depends on this check.
    for (std::uint8_t position = Shape.First + 1; position <= Shape.Last; ++position)
    {
        if (folded.Fields[position] > FieldLimit(Shape, position))
        {
            PostInvalidCharacterValue(listener);
            return;
        }
    }
    // Losing a whole unit is an overflow by sign, not a truncation: 36 hours into DAY posts it
    // with 1 day already stored.
    if (folded.Lost)
    {
        ConversionKernels::PostIntervalFieldOverflowWithInfo(listener, sign);
        return;
    }
    if (Shape.HasSeconds())
    {
        std::uint64_t fraction = folded.Fraction;
        if (fraction != 0 && fractionDigits > Precision)
        {
            // Drops the digits past the column's precision: 123456 read with 6 digits becomes 123
            // at precision 3. The overflow is posted for any nonzero fraction with too many
            // digits, even if the dropped ones are zeros, and the shortened value is still stored.
            fraction /= kPowersOfTen[fractionDigits - Precision];
            ConversionKernels::PostIntervalFieldOverflowWithInfo(listener, sign);
        }
        fields[count] = static_cast<std::uint32_t>(fraction);
    }
}

bool NarrowedText::Narrow(const SourceBytes& source, EncodingType encoding, IWarningListener& listener)
{
    OwnedCharArray narrow;
    ConversionKernels::ConvertWCharToCharBuffer(narrow, source.Data, source.Size(), encoding);
    // Empty output is refused as bad text, and the members keep what they held before the call.
    if (narrow.Size == 0)
    {
        ConversionKernels::PostInvalidCharacterValue(listener);
        return false;
    }
    // Taken while the local buffer still owns its data, before the next line moves it into this
    // object.
    Length = narrow.Length();
    Data = std::move(narrow.Data);
    return true;
}

// Narrow text counts one byte per unit whatever its encoding; only wide text asks the encoding.
std::int32_t CodeUnitOf(bool wide, const SqlCTypeMetadata& source)
{
    return wide ? EncodingUtils::GetCodeUnitSize(source.GetEncoding()) : 1;
}
} // namespace Orvane::Support::CToSqlSteps
