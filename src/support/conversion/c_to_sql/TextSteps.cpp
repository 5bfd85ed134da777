/*
 * Turns application values into narrow text and puts that text into a character column's buffer. A
 * Write method fills the caller's scratch buffer and returns the length, which counts no
 * terminator, or -1 once it has posted why the value is refused; only a length that is not
 * negative goes on to TextPlacement::Place, which copies or widens it. Dates and times out of
 * range are posted but still written, while timestamps and intervals are refused before the first
 * character. The target's room is computed from kChars, so a change to the form of a text must
 * change its kChars too.
 */
#include "support/conversion/c_to_sql/TextSteps.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/ExactNumericKernels.h"
#include "support/conversion/FormattingFlags.h"
#include "support/conversion/IntegerKernels.h"
#include "support/conversion/ApproximateNumericKernels.h"
#include "support/conversion/KernelResults.h"
#include "support/numbers/TypedDataErrors.h"
#include "support/text/EncodingUtils.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Orvane::Support::CToSqlSteps
{
namespace
{
// The value right-aligned in 'width' zero-padded digits; a value too long for its place cannot
// be written.
char* WriteDigits(char* out, std::uint64_t value, std::int32_t width)
{
    // Without this check the loop below would silently lose the high digits: 123 in two places
    // would come out as 23.
    if (DigitCount(value) > width)
    {
        TypedDataErrors::ThrowNumberInvalidData("NumToStrConvFailed", orvane_wstring());
    }
    // Fills from the right, so 7 in two places becomes 07. No terminator is added; the returned
    // end pointer lets callers append the next part.
    for (std::int32_t i = width - 1; i >= 0; --i)
    {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// Takes ten characters, or eleven with the sign of a negative year: -44 gives -0044. A year of
// five digits makes WriteDigits throw.
char* WriteDate(char* out, std::int16_t year, std::uint16_t month, std::uint16_t day)
{
    if (year < 0)
    {
        *out++ = '-';
    }
    // Widened to 32 bits before abs, so that -32768 has a positive counterpart.
    out = WriteDigits(out, static_cast<std::uint64_t>(std::abs(static_cast<std::int32_t>(year))), 4);
    *out++ = '-';
    out = WriteDigits(out, month, 2);
    *out++ = '-';
    return WriteDigits(out, day, 2);
}

char* WriteClock(char* out, std::uint16_t hour, std::uint16_t minute, std::uint16_t second)
{
    out = WriteDigits(out, hour, 2);
    *out++ = ':';
    out = WriteDigits(out, minute, 2);
    *out++ = ':';
    return WriteDigits(out, second, 2);
}

// Seconds run to 61 to admit leap seconds. The fields are unsigned, so no lower bound is needed.
bool ClockValid(std::uint16_t hour, std::uint16_t minute, std::uint16_t second)
{
    return hour <= 23 && minute <= 59 && second <= 61;
}
} // namespace

std::int32_t BitText::Write(std::uint8_t value, char* text, IWarningListener&) const
{
    text[0] = value != 0 ? '1' : '0';
    return 1;
}

// The digits are made against the whole scratch size; kChars, such as 4 for the "-128" of an int8,
// only sizes the target.
template <typename T> std::int32_t IntegerText<T>::Write(T value, char* text, IWarningListener& listener) const
{
    SQLLEN written = 0;
    ConversionKernels::WriteIntegerDigits<T>(value, text, kTextScratch, written, listener);
    return static_cast<std::int32_t>(written);
}
// Write is defined in this file and only declared in the header, so a type missing from this list
// fails at link time.
#define ORVANE_INTEGER_TEXT(T) template struct IntegerText<T>;
ORVANE_INTEGER_TEXT(std::int8_t)
ORVANE_INTEGER_TEXT(std::int16_t)
ORVANE_INTEGER_TEXT(std::int32_t)
ORVANE_INTEGER_TEXT(std::int64_t)
ORVANE_INTEGER_TEXT(std::uint8_t)
ORVANE_INTEGER_TEXT(std::uint16_t)
ORVANE_INTEGER_TEXT(std::uint32_t)
ORVANE_INTEGER_TEXT(std::uint64_t)
#undef ORVANE_INTEGER_TEXT

std::int32_t NumericText::Write(const SQL_NUMERIC_STRUCT& value, char* text, IWarningListener& listener) const
{
    TDWExactNumericType number;
    // ODBC marks a positive number with sign 1, hence the comparison rather than a plain cast.
    number.Set(value.val, static_cast<std::int16_t>(sizeof(value.val)), value.sign == 1, value.scale);
    // Offers the full scratch buffer, not kChars, so that an overlong text can be formed first and
    // then refused by its measured length.
    SQLLEN length = kTextScratch;
    ConversionKernels::ConvertExactNumericToChar(number, text, length, listener, false);
    if (length > kChars)
    {
        ConversionKernels::PostTargetTooShort(listener);
        return -1;
    }
    return static_cast<std::int32_t>(length);
}

template <typename F> std::int32_t FloatingText<F>::Write(F value, char* text, IWarningListener& listener) const
{
    SQLLEN length = kChars;
    ConversionKernels::ConvertFloatingToChar<F>(&value, text, length, listener);
    // Holds the reported length below the capacity given to the converter: at most 14 characters
    // for float and 23 for double.
    return static_cast<std::int32_t>(std::min<SQLLEN>(length, kChars - 1));
}
template struct FloatingText<float>;
template struct FloatingText<double>;

// Copies the record into a TDWGuid to use its formatter. The text has a fixed form, so the length
// is the constant 36.
std::int32_t GuidText::Write(const SQLGUID& value, char* text, IWarningListener&) const
{
    TDWGuid guid;
    guid.Data1 = value.Data1;
    guid.Data2 = value.Data2;
    guid.Data3 = value.Data3;
    std::memcpy(guid.Data4, value.Data4, sizeof(guid.Data4));
    guid.Valid = true;
    guid.ToCharBuffer(text, false);
    return kChars;
}

std::int32_t DateText::Write(const SQL_DATE_STRUCT& value, char* text, IWarningListener& listener) const
{
    // Posts and goes on: month 13 is still written as 13, but month 100 is posted and then makes
    // WriteDigits throw.
    if (!TDWDate::IsValid(value.year, value.month, value.day))
    {
        ConversionKernels::PostDatetimeFieldOverflow(listener);
    }
    return static_cast<std::int32_t>(WriteDate(text, value.year, value.month, value.day) - text);
}

// Eight characters for the clock, one for the point and then the fraction digits. FractionDigits
// must stay declared before kChars, which is computed from it.
TimeText::TimeText(const SqlCTypeMetadata& source, const SqlTypeMetadata&)
    : FractionDigits(ClampDigits(source.GetLengthOrIntervalPrecision())), kChars(FractionDigits + 9)
{
}

std::int32_t TimeText::Write(const SQL_TIME_STRUCT& value, char* text, IWarningListener& listener) const
{
    if (!ClockValid(value.hour, value.minute, value.second))
    {
        ConversionKernels::PostDatetimeFieldOverflow(listener);
    }
    char* out = WriteClock(text, value.hour, value.minute, value.second);
    // SQL_TIME_STRUCT has no fraction field, so the digits can only be zeros.
    if (FractionDigits > 0 && FormattingFlags::Get().TimeFraction)
    {
        *out++ = '.';
        out = std::fill_n(out, FractionDigits, '0');
    }
    return static_cast<std::int32_t>(out - text);
}

std::int32_t TimestampText::Write(const SQL_TIMESTAMP_STRUCT& value, char* text, IWarningListener& listener) const
{
    // Checked before anything is written, so a refused timestamp leaves the buffer untouched,
    // unlike DateText and TimeText.
    if (!TDWDate::IsValid(value.year, value.month, value.day) ||
        !ClockValid(value.hour, value.minute, value.second) || value.fraction > kMaxIntervalField)
    {
        ConversionKernels::PostDatetimeFieldOverflow(listener);
        return -1;
    }
    char* out = WriteDate(text, value.year, value.month, value.day);
    *out++ = ' ';
    out = WriteClock(out, value.hour, value.minute, value.second);
    // A zero fraction is left out unless the flag asks for it. Otherwise all nine digits appear:
    // 1000 gives .000001000.
    if (value.fraction != 0 || FormattingFlags::Get().TimestampFraction)
    {
        *out++ = '.';
        out = WriteDigits(out, value.fraction, 9);
    }
    return static_cast<std::int32_t>(out - text);
}

// Each field after the leading one adds a separator and two digits. With leading precision 2,
// three further fields and 6 fraction digits, kChars is 2 + 2 + 9 + 7 = 20. The members it uses
// must stay declared before it.
IntervalText::IntervalText(IntervalShape shape, const SqlCTypeMetadata& source)
    : Shape(shape), LeadingPrecision(ClampDigits(source.GetLengthOrIntervalPrecision())),
      FractionDigits(shape.HasSeconds() ? ClampDigits(source.GetPrecision()) : 0),
      kChars(LeadingPrecision + 2 + 3 * (shape.Last - shape.First) + (FractionDigits > 0 ? FractionDigits + 1 : 0))
{
}

std::int32_t IntervalText::Write(const SQL_INTERVAL_STRUCT& value, char* text, IWarningListener& listener) const
{
    const ApplicationInterval interval = ApplicationInterval::Of(value);
    const std::uint32_t leading = interval.Fields[Shape.First];
    // The leading field has only the general maximum, as no larger unit bounds it; the fields
    // after it have their own limits.
    bool inRange = leading <= kMaxIntervalField;
    for (std::uint8_t position = Shape.First + 1; position <= Shape.Last; ++position)
    {
        inRange = inRange && interval.Fields[position] <= FieldLimit(Shape, position);
    }
    // Fields[4] holds the fraction and counts only for shapes with seconds. Range is tested before
    // precision, so a value failing both reports the field overflow.
    if (!inRange || (Shape.HasSeconds() && interval.Fields[4] > kMaxIntervalField))
    {
        listener.PostResult(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(kInfoNotTold));
        return -1;
    }
    // A leading 100 with precision 2 ends here.
    if (DigitCount(leading) > LeadingPrecision)
    {
        listener.PostResult(ConversionResult::INVALID_LEADING_PRECISION());
        return -1;
    }
    char field[16];
    // The text starts at the returned pointer, which need not be the start of field, so the copy
    // and its length use that pointer.
    const char* first = ConversionKernels::FormatIntervalLeadingField(
        leading, interval.Negative, static_cast<std::uint32_t>(LeadingPrecision), field, sizeof(field));
    const std::size_t firstLength = std::strlen(first);
    std::memcpy(text, first, firstLength);
    char* out = text + firstLength;
    // Position 1 follows the year or the day, giving 1-02 or 1 02:03:04; later fields are set off
    // by colons.
    for (std::uint8_t position = Shape.First + 1; position <= Shape.Last; ++position)
    {
        *out++ = position == 1 ? (Shape.YearMonth ? '-' : ' ') : ':';
        out = WriteDigits(out, interval.Fields[position], 2);
    }
    if (FractionDigits > 0)
    {
        std::uint64_t fraction = interval.Fields[4];
        const std::int32_t digits = DigitCount(fraction);
        // WriteDigits throws on a value wider than its place, so surplus low digits are cut first:
        // 1234567 in 6 digits becomes 123456.
        if (digits > FractionDigits)
        {
            fraction /= kPowersOfTen[digits - FractionDigits];
        }
        *out++ = '.';
        out = WriteDigits(out, fraction, FractionDigits);
    }
    return static_cast<std::int32_t>(out - text);
}

TextPlacement PlacementFor(bool wide, const SqlTypeMetadata& target)
{
    TextPlacement placement;
    placement.Wide = wide;
    placement.Encoding = target.GetEncoding();
    placement.Unit = wide ? EncodingUtils::GetCodeUnitSize(placement.Encoding) : 1;
    return placement;
}

std::int64_t TextPlacement::Place(const char* text, std::int32_t length, SqlTarget target,
                                  IWarningListener& listener) const
{
    // Without a buffer only the byte length is told, and nothing is posted.
    if (target.Address == nullptr)
    {
        return static_cast<std::int64_t>(length) * Unit;
    }
    if (!Wide)
    {
        // Narrow text gets no terminator, and the result is the number of bytes copied.
        const std::int32_t kept = std::min(length, target.Room);
        std::memcpy(target.Address, text, static_cast<std::size_t>(kept));
        return kept;
    }
    SQLLEN room = target.Room;
    // A true result means the text did not fit; 0 then tells the caller that the value has no
    // bytes.
    if (ConversionKernels::ConvertCharToWCharBuffer(text, static_cast<std::size_t>(length), target.Address, room,
                                                    Encoding))
    {
        ConversionKernels::PostTargetTooShort(listener);
        return 0;
    }
    // Bytes, not characters: a 36-character GUID in two-byte units gives 72, though its room is 74
    // with the terminator.
    return static_cast<std::int64_t>(length) * Unit;
}
} // namespace Orvane::Support::CToSqlSteps
