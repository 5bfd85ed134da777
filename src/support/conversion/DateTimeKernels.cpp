/*
 * Formats dates, times, timestamps, bytes and GUIDs into caller buffers, and stores a time of day
 * as a record or as raw bytes. The length argument mostly works both ways: it arrives with the
 * capacity of the target in bytes and leaves with the size of the whole value, so the capacity is
 * read before the length is overwritten. Date and clock texts begin with a test that each field
 * has digits, since the writers throw on one too wide. Clock text is built with nine fraction
 * digits, then cut to the precision and the room on delivery. Wide text is written narrow first
 * and then widened.
 */
#include "support/conversion/DateTimeKernels.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/FormattingFlags.h"
#include "support/conversion/KernelResults.h"
#include "support/numbers/NumberConverter.h"
#include "support/numbers/TypedDataErrors.h"
#include "support/text/EncodingUtils.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Orvane::Support::ConversionKernels
{
namespace
{
constexpr std::uint32_t kNanosecondDigits = 9;
// The longest timestamp, "-9999-12-31 23:59:59.123456789", takes 30 characters, so the buffer also
// has room for a terminator.
constexpr std::size_t kDateTimeText = 40;

// A backstop: the converters below test Writable() first, with the same limits, and post 22008
// instead of getting here.
[[noreturn]] void ThrowUnwritableField()
{
    TypedDataErrors::ThrowNumberInvalidData("NumToStrConvFailed", orvane_wstring());
}

[[gnu::always_inline]] inline char* WriteTwoDigits(char* out, std::uint32_t value)
{
    // Keeps the table read within the pairs 00 to 99; the value 7 copies the two characters at
    // offset 14.
    if (value > 99)
    {
        ThrowUnwritableField();
    }
    std::memcpy(out, NumberConverter::kDigitPairs + 2 * value, 2);
    return out + 2;
}

[[gnu::always_inline]] inline char* WriteDate(char* out, std::int16_t year, std::uint16_t month, std::uint16_t day)
{
    // Widened before the sign is changed, so -32768 has a magnitude as well.
    std::uint32_t magnitude = static_cast<std::uint32_t>(year < 0 ? -static_cast<std::int32_t>(year) : year);
    if (year < 0)
    {
        *out++ = '-';
    }
    if (magnitude > 9999)
    {
        ThrowUnwritableField();
    }
    // The year goes out as two pairs, which pads short years: 2024 is 20 and 24, the year 7 is 00
    // and 07.
    out = WriteTwoDigits(out, magnitude / 100);
    out = WriteTwoDigits(out, magnitude % 100);
    *out++ = '-';
    out = WriteTwoDigits(out, month);
    *out++ = '-';
    return WriteTwoDigits(out, day);
}

// Returns the end of the text and writes no terminator, so a fraction or a NUL can follow
// directly.
char* WriteTime(char* out, std::uint16_t hour, std::uint16_t minute, std::uint16_t second)
{
    out = WriteTwoDigits(out, hour);
    *out++ = ':';
    out = WriteTwoDigits(out, minute);
    *out++ = ':';
    return WriteTwoDigits(out, second);
}

// A time or timestamp text in one buffer: the whole part, a point and the nine digits of the
// fraction, of which the first Digits are shown (none: no point).
struct ClockText
{
    // Holds no terminator of its own; Deliver() adds one in the target.
    char Text[kDateTimeText];
    // Characters before the point, 8 for "12:30:45".
    std::size_t Whole = 0;
    // How many fraction digits are shown, 0 to 9; the text itself holds nine either way, so that
    // dropped ones can still be examined.
    std::size_t Digits = 0;

    const char* Fraction() const { return Text + Whole + 1; }

    // Completes the text whose whole part ends at 'end'.
    void SetFraction(char* end, std::uint32_t fraction, std::int16_t precision, bool fractionFlag)
    {
        Whole = static_cast<std::size_t>(end - Text);
        // A precision outside 0 to 9 is pulled to the nearer end, as the text has nine fraction
        // digits and no more.
        const auto p = static_cast<std::size_t>(std::clamp<std::int16_t>(precision, 0, 9));
        // A zero fraction shows digits just when the flag asks for them: with precision 3,
        // 12:30:45 becomes "12:30:45.000" with the flag on and "12:30:45" with it off.
        Digits = p != 0 && (fraction != 0 || fractionFlag) ? p : 0;
        // Must come before the digits are written: above this limit the leading quotient would
        // exceed 9 and give a character that is no digit.
        if (fraction > 999'999'999)
        {
            ThrowUnwritableField();
        }
        *end++ = '.';
        *end++ = static_cast<char>('0' + fraction / 100'000'000);
        // Leaves eight digits for four pairs: 123456789 wrote '1', then 23456789 gives 23, 45, 67
        // and 89.
        fraction %= 100'000'000;
        end = WriteTwoDigits(end, fraction / 1'000'000);
        fraction %= 1'000'000;
        end = WriteTwoDigits(end, fraction / 10'000);
        fraction %= 10'000;
        end = WriteTwoDigits(end, fraction / 100);
        // The returned end is not needed, since Whole and Digits already describe the text.
        WriteTwoDigits(end, fraction % 100);
    }

    // The point counts only when digits are shown: "12:30:45.123" is 8 + 1 + 3 = 12.
    std::size_t FullLength() const { return Whole + (Digits != 0 ? 1 + Digits : 0); }

    // Writes into a capacity of 'characters' (terminator included): the digits that fit are kept.
    // Returns false (22003) when the whole part, the point and the terminator do not fit.
    bool Deliver(char* target, SQLLEN characters, std::size_t& written, IWarningListener& listener) const
    {
        // Whole part and terminator, and the point when there are digits to show. This is 10 for
        // "12:30:45.123", although a target of exactly 10 then gets no point.
        const std::size_t minimum = Whole + 1 + (Digits != 0 ? 1 : 0);
        if (characters < static_cast<SQLLEN>(minimum))
        {
            PostTargetTooShort(listener);
            return false;
        }
        // The room left beyond the minimum is what the digits may use: a capacity of 11 keeps one
        // of three and delivers "12:30:45.1". The subtraction cannot wrap, as smaller capacities
        // have returned.
        const std::size_t kept = std::min(Digits, static_cast<std::size_t>(characters) - minimum);
        // With no digit kept the point is dropped too, so the text does not end in ".".
        written = Whole + (kept != 0 ? 1 + kept : 0);
        std::memcpy(target, Text, written);
        target[written] = '\0';
        // Comes after the copy, so a cut fraction is a warning on a text that was delivered.
        PostDroppedDigits(kept, listener);
        return true;
    }

    // 01004 when fraction digits other than zeros lie beyond the first 'kept'.
    void PostDroppedDigits(std::size_t kept, IWarningListener& listener) const
    {
        // Scans up to the ninth digit and not just to the precision, so digits the precision hides
        // count as well: .120000000 shown with one digit loses the 2 and warns, .100000000 does
        // not.
        if (Digits != 0 &&
            std::any_of(Fraction() + kept, Fraction() + kNanosecondDigits, [](char c) { return c != '0'; }))
        {
            PostStringRightTruncation(listener);
        }
    }
};

// Whether every field has its digits: two for month, day, hour, minute and second, four for the
// year, nine for the fraction. A value outside them has no text (22008 for its row).
bool ClockWritable(std::uint16_t hour, std::uint16_t minute, std::uint16_t second, std::uint32_t fraction)
{
    // The fields are unsigned, so upper limits are enough. The test is about digits and not the
    // calendar: an hour of 24 passes and is written as "24".
    return hour <= 99 && minute <= 99 && second <= 99 && fraction <= 999'999'999;
}

bool Writable(const TDWTime& time)
{
    return ClockWritable(time.Hour, time.Minute, time.Second, time.Fraction);
}

bool Writable(const TDWDate& date)
{
    // Both ends of the year are tested because it is signed; the sign takes a character of its own
    // beside the four digits.
    return date.Year >= -9999 && date.Year <= 9999 && date.Month <= 99 && date.Day <= 99;
}

bool Writable(const TDWTimestamp& value)
{
    // Split into its date and its clock fields so that the limits stay the same as for the
    // separate types.
    return Writable(TDWDate{value.Year, value.Month, value.Day}) &&
           ClockWritable(value.Hour, value.Minute, value.Second, value.Fraction);
}

// Posts 22008 for a value without text; the target and the length are left as they came.
template <typename T> bool Unwritable(const T& value, IWarningListener& listener)
{
    // Callers run this before they touch the length or build a text, which is what keeps both as
    // they came for a refused value.
    if (Writable(value))
    {
        return false;
    }
    listener.PostResult(ConversionResult::DATETIME_FIELD_OVERFLOW());
    return true;
}

ClockText TimeText(const TDWTime& time, std::int16_t precision)
{
    ClockText text;
    // WriteTime() gives the end of the whole part, from which SetFraction() works out the length
    // and goes on writing.
    text.SetFraction(WriteTime(text.Text, time.Hour, time.Minute, time.Second), time.Fraction, precision,
                     FormattingFlags::Get().TimeFraction);
    return text;
}

ClockText TimestampText(const TDWTimestamp& value, std::int16_t precision)
{
    ClockText text;
    char* out = WriteDate(text.Text, value.Year, value.Month, value.Day);
    *out++ = ' ';
    // The whole part here includes the date and the space, so a short target loses fraction digits
    // but no part of the date or the clock.
    text.SetFraction(WriteTime(out, value.Hour, value.Minute, value.Second), value.Fraction, precision,
                     FormattingFlags::Get().TimestampFraction);
    return text;
}

void DeliverClockText(const ClockText& text, char* target, SQLLEN& length, IWarningListener& listener)
{
    const SQLLEN capacity = Capacity(length);
    // Set before delivery and from the whole text, so the caller learns the size needed even when
    // digits are cut or the target is refused.
    length = static_cast<SQLLEN>(text.FullLength());
    if (target != nullptr)
    {
        std::size_t written = 0;
        // The count written is not passed on, because the length reports the whole text.
        text.Deliver(target, capacity, written, listener);
    }
}

void WidenClockText(const ClockText& text, void* target, SQLLEN& length, EncodingType encoding,
                    IWarningListener& listener)
{
    const SQLLEN capacity = Capacity(length);
    const SQLLEN unit = EncodingUtils::GetCodeUnitSize(encoding);
    length = static_cast<SQLLEN>(text.FullLength()) * unit;
    if (target == nullptr)
    {
        return;
    }
    // Delivered here first, so the cutting and the warnings are the same as for narrow text.
    char narrow[kDateTimeText];
    std::size_t written = 0;
    // The capacity is counted in code units here: 22 bytes of 2-byte units are 11 characters,
    // which keeps one fraction digit of "12:30:45.123". The bound of the local buffer stops a
    // large capacity from passing its end.
    if (text.Deliver(narrow, std::min<SQLLEN>(capacity / unit, sizeof(narrow)), written, listener))
    {
        // A copy goes to the widening, so the length set above stays that of the whole text.
        SQLLEN room = capacity;
        if (ConvertCharToWCharBuffer(narrow, written, target, room, encoding))
        {
            PostTargetTooShort(listener);
        }
    }
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Needs room for 2 * count + 1 characters. A count of 0 still writes the terminator, giving an
// empty text.
void WriteHex(const unsigned char* bytes, std::size_t count, char* out)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        *out++ = kHexDigits[bytes[i] >> 4];
        *out++ = kHexDigits[bytes[i] & 0x0F];
    }
    *out = '\0';
}

// A negative length marks a piece of a longer value; its size is the number without the sign.
std::size_t Magnitude(SQLLEN length)
{
    return static_cast<std::size_t>(length < 0 ? -length : length);
}
} // namespace

void ConvertDateToChar(const TDWDate& date, char* target, SQLLEN& length, IWarningListener& listener)
{
    // Has to be the first step: WriteDate() would throw on a year of 10000 where this posts 22008.
    if (Unwritable(date, listener))
    {
        return;
    }
    if (!date.IsValid())
    {
        // Reported, and the text still delivered: the application sees what the source held.
        listener.PostResult(ConversionResult::DATETIME_FIELD_OVERFLOW());
    }
    // The longest date text, "-9999-12-31", and its terminator.
    constexpr SQLLEN kLongestDate = 12;
    const SQLLEN capacity = Capacity(length);
    // With 12 bytes any writable date fits, so the text is written straight into the target
    // without a copy.
    if (target != nullptr && capacity >= kLongestDate)
    {
        char* end = WriteDate(target, date.Year, date.Month, date.Day);
        *end = '\0';
        length = static_cast<SQLLEN>(end - target);
        return;
    }
    // Smaller or null targets take this path; the text is made aside because its length, 10 or 11,
    // is known only afterwards.
    char text[16];
    const auto n = static_cast<SQLLEN>(WriteDate(text, date.Year, date.Month, date.Day) - text);
    // Reported before the room is tested, so a null or short target still gets the length needed.
    length = n;
    if (target == nullptr)
    {
        return;
    }
    // A capacity of 11 takes "2024-05-01" and its terminator but refuses "-0044-03-15", which
    // needs 12. A date is not cut.
    if (capacity < n + 1)
    {
        PostTargetTooShort(listener);
        return;
    }
    std::memcpy(target, text, static_cast<std::size_t>(n));
    target[n] = '\0';
}

void ConvertDateToWChar(const TDWDate& date, void* target, SQLLEN& length, EncodingType encoding,
                        IWarningListener& listener)
{
    if (Unwritable(date, listener))
    {
        return;
    }
    if (!date.IsValid())
    {
        listener.PostResult(ConversionResult::DATETIME_FIELD_OVERFLOW());
    }
    char narrow[16];
    const auto n = static_cast<std::size_t>(WriteDate(narrow, date.Year, date.Month, date.Day) - narrow);
    // A true result means the text did not fit, here and in the other wide conversions.
    if (ConvertCharToWCharBuffer(narrow, n, target, length, encoding))
    {
        PostTargetTooShort(listener);
    }
}

void ConvertTimeToChar(const TDWTime& time, std::int16_t precision, char* target, SQLLEN& length,
                       IWarningListener& listener)
{
    if (Unwritable(time, listener))
    {
        return;
    }
    DeliverClockText(TimeText(time, precision), target, length, listener);
}

void ConvertTimeToWChar(const TDWTime& time, std::int16_t precision, void* target, SQLLEN& length,
                        EncodingType encoding, IWarningListener& listener)
{
    if (Unwritable(time, listener))
    {
        return;
    }
    WidenClockText(TimeText(time, precision), target, length, encoding, listener);
}

void ConvertTimestampToChar(const TDWTimestamp& timestamp, std::int16_t precision, char* target, SQLLEN& length,
                            IWarningListener& listener)
{
    if (Unwritable(timestamp, listener))
    {
        return;
    }
    DeliverClockText(TimestampText(timestamp, precision), target, length, listener);
}

void ConvertTimestampToWChar(const TDWTimestamp& timestamp, std::int16_t precision, void* target, SQLLEN& length,
                             EncodingType encoding, IWarningListener& listener)
{
    if (Unwritable(timestamp, listener))
    {
        return;
    }
    const SQLLEN capacity = Capacity(length);
    const SQLLEN unit = EncodingUtils::GetCodeUnitSize(encoding);
    const ClockText text = TimestampText(timestamp, precision);
    // The length is set even when the text is then refused, so the caller can come back with
    // enough room.
    length = static_cast<SQLLEN>(text.FullLength()) * unit;
    if (target == nullptr)
    {
        return;
    }
    // Unlike the time conversion, no digits are cut for lack of room: "2024-05-01 12:30:45.120" in
    // 2-byte units needs (23 + 1) * 2 = 48 bytes.
    if (capacity < static_cast<SQLLEN>(text.FullLength() + 1) * unit)
    {
        PostTargetTooShort(listener);
        return;
    }
    // The whole text fits: widened as it stands.
    SQLLEN room = capacity;
    // The text holds nine fraction digits; passing the full length stops it at the precision.
    ConvertCharToWCharBuffer(text.Text, text.FullLength(), target, room, encoding);
    // All shown digits were delivered, so this reports only what the precision left out.
    text.PostDroppedDigits(text.Digits, listener);
}

void ConvertBinaryToChar(const void* bytes, SQLLEN sourceLength, char* target, SQLLEN& length,
                         IWarningListener& listener)
{
    const SQLLEN capacity = Capacity(length);
    const std::size_t n = Magnitude(sourceLength);
    length = static_cast<SQLLEN>(2 * n);
    if (target == nullptr)
    {
        return;
    }
    std::size_t count = n;
    if (capacity < static_cast<SQLLEN>(2 * n + 1))
    {
        PostStringRightTruncation(listener);
        // Without room for a terminator nothing can be written, and the count below would start
        // from -1.
        if (capacity == 0)
        {
            return;
        }
        // One character is set aside for the terminator and a byte takes two digits: a capacity of
        // 6 gives (6 - 1) / 2 = 2 bytes, "ABCD" and the NUL, with the sixth character unused.
        count = static_cast<std::size_t>(capacity - 1) / 2;
    }
    WriteHex(static_cast<const unsigned char*>(bytes), count, target);
}

void ConvertBinaryToWChar(const void* bytes, SQLLEN sourceLength, void* target, SQLLEN& length,
                          EncodingType encoding, IWarningListener& listener)
{
    const SQLLEN capacity = Capacity(length);
    const SQLLEN unit = EncodingUtils::GetCodeUnitSize(encoding);
    const std::size_t n = Magnitude(sourceLength);
    length = static_cast<SQLLEN>(2 * n) * unit;
    if (target == nullptr)
    {
        return;
    }
    std::size_t count = n;
    if (capacity < static_cast<SQLLEN>(2 * n + 1) * unit)
    {
        PostStringRightTruncation(listener);
        // Less than one code unit cannot hold even the terminator.
        if (capacity < unit)
        {
            return;
        }
        // A capacity of 10 bytes in 2-byte units leaves 4 units beside the terminator, so 2 source
        // bytes are shown.
        count = static_cast<std::size_t>((capacity - unit) / unit) / 2;
    }
    // The NUL that WriteHex() adds falls on the string's own terminator, so the size needs no
    // extra character.
    std::string hex(2 * count, '\0');
    WriteHex(static_cast<const unsigned char*>(bytes), count, hex.data());
    // The room passed is that of the digits kept plus one terminator, which the count above has
    // already fitted into the capacity.
    EncodingUtils::ConvertASCIIToEncoding(
        hex.data(), static_cast<std::int32_t>(hex.size()), target,
        static_cast<std::int32_t>(static_cast<SQLLEN>(hex.size() + 1) * unit), encoding, true);
}

void ConvertBinaryToBinary(const void* bytes, SQLLEN sourceLength, void* target, SQLLEN& length,
                           IWarningListener& listener)
{
    const SQLLEN capacity = Capacity(length);
    const std::size_t n = Magnitude(sourceLength);
    length = static_cast<SQLLEN>(n);
    if (target == nullptr)
    {
        return;
    }
    if (static_cast<SQLLEN>(n) > capacity)
    {
        std::memcpy(target, bytes, static_cast<std::size_t>(capacity));
        PostStringRightTruncation(listener);
        return;
    }
    // Empty data copies nothing, so the source pointer is not used for it.
    if (n != 0)
    {
        std::memcpy(target, bytes, n);
    }
    // The whole piece was copied, but more of the value exists. A cut has returned above, so 01004
    // is not posted twice.
    if (sourceLength < 0)
    {
        PostStringRightTruncation(listener);
    }
}

void ConvertGuidToWChar(const TDWGuid& guid, void* target, SQLLEN& length, EncodingType encoding,
                        IWarningListener& listener)
{
    constexpr std::size_t kGuidText = 36;
    const SQLLEN capacity = Capacity(length);
    const SQLLEN unit = EncodingUtils::GetCodeUnitSize(encoding);
    if (target == nullptr)
    {
        length = static_cast<SQLLEN>(kGuidText) * unit;
        return;
    }
    // The text is delivered whole or not at all: 2-byte units need 37 * 2 = 74 bytes. A refusal
    // leaves the length as it came.
    if (capacity < static_cast<SQLLEN>(kGuidText + 1) * unit)
    {
        PostTargetTooShort(listener);
        return;
    }
    char text[kGuidText + 1];
    guid.ToCharBuffer(text, true);
    length = capacity;
    if (ConvertCharToWCharBuffer(text, kGuidText, target, length, encoding))
    {
        PostTargetTooShort(listener);
    }
}

void ConvertTimeToTimeStruct(const TDWTime& time, SQL_TIME_STRUCT* target, SQLLEN& length,
                             IWarningListener& listener)
{
    // Seconds go up to 61, the range ODBC allows for leap seconds. The test precedes the stores,
    // so a refused time changes neither the record nor the length.
    if (time.Hour > 23 || time.Minute > 59 || time.Second > 61)
    {
        listener.PostResult(ConversionResult::DATETIME_FIELD_OVERFLOW());
        return;
    }
    length = sizeof(SQL_TIME_STRUCT);
    target->hour = time.Hour;
    target->minute = time.Minute;
    target->second = time.Second;
    // Warned after the fields are stored, since the record is still delivered; it has no place for
    // a fraction.
    if (time.Fraction != 0)
    {
        PostFractionalTruncation(listener, false);
    }
}

void ConvertTimeToTimestamp(const TDWTime& time, SQL_TIMESTAMP_STRUCT* target, SQLLEN& length,
                            std::int16_t precision, IWarningListener& listener)
{
    // Indexed by the precision: entry p is 10 to the power 9 - p, the nanoseconds in one unit of
    // the last digit kept.
    static constexpr std::uint32_t kDivisors[10] = {1'000'000'000, 100'000'000, 10'000'000, 1'000'000, 100'000,
                                                    10'000,        1'000,       100,        10,        1};
    length = sizeof(SQL_TIMESTAMP_STRUCT);
    std::uint32_t fraction = time.Fraction;
    // With precision 3, 123456789 leaves a rest of 456789 and becomes 123000000. Precision 9
    // divides by 1 and drops nothing.
    const std::uint32_t rest = fraction % kDivisors[std::clamp<std::int16_t>(precision, 0, 9)];
    if (rest != 0)
    {
        PostFractionalTruncation(listener, false);
        fraction -= rest;
    }
    const TDWDate today = TDWDate::Today();
    std::memset(target, 0, sizeof(*target));
    target->year = today.Year;
    target->month = today.Month;
    target->day = today.Day;
    target->hour = time.Hour;
    target->minute = time.Minute;
    target->second = time.Second;
    target->fraction = fraction;
}

void ConvertTimeToBinary(const TDWTime& time, void* target, SQLLEN& length, IWarningListener& listener)
{
    constexpr SQLLEN kTimeBytes = 10;
    // The length is set only after this test, so a refusal keeps it.
    if (Capacity(length) < kTimeBytes)
    {
        PostTargetTooShort(listener);
        return;
    }
    length = kTimeBytes;
    auto* out = static_cast<unsigned char*>(target);
    // Copied field by field to the offsets 0, 2, 4 and 6, so the target needs no alignment and
    // gets no padding.
    std::memcpy(out, &time.Hour, 2);
    std::memcpy(out + 2, &time.Minute, 2);
    std::memcpy(out + 4, &time.Second, 2);
    std::memcpy(out + 6, &time.Fraction, 4);
}
} // namespace Orvane::Support::ConversionKernels
