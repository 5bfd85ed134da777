/*
 * Turns SQL interval values into text, ODBC numeric records, integers and records of another
 * interval kind. The text conversions first format into a local buffer and then measure, copy or
 * cut that text against the caller's room, so narrow and wide output follow the same rules.
 * Numeric output goes through an exact-numeric value, and record output through a single total
 * that is split again by the target kind. Problems are posted to the warning listener. For text,
 * length brings the capacity in and takes the result size out.
 */
#include "support/conversion/IntervalKernels.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/EachInteger.h"
#include "support/conversion/ExactNumericKernels.h"
#include "support/conversion/IntegerKernels.h"
#include "support/conversion/IntervalLayout.h"
#include "support/conversion/IntervalRecords.h"
#include "support/numbers/NumberConverter.h"
#include "support/text/EncodingUtils.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Orvane::Support::ConversionKernels
{
namespace
{
// Room for the longest interval text: a padded leading field, three two-digit fields with their
// separators and a nine-digit fraction.
constexpr std::int16_t kLeadingBuffer = 32;
constexpr std::size_t kTextBuffer = 64;

constexpr std::uint32_t kPowersOfTen[10] = {1,      10,      100,      1'000,      10'000,
                                            100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

// The separator written before each later field of a day-time or year-month kind.
char SeparatorBefore(IntervalUnit unit, IntervalUnit first)
{
    if (unit == kUnitMonth)
    {
        return '-';
    }
    if (unit == kUnitHour && first == kUnitDay)
    {
        return ' ';
    }
    return ':';
}

// The text of the value and where its point is (npos without one). A field too wide for its
// digits leaves it unwritable.
struct IntervalText
{
    char Text[kTextBuffer];
    std::size_t Length = 0;
    std::size_t Point = std::string_view::npos;
    bool Writable = true;

    IntervalText(const std::uint32_t* fields, bool negative, SQLINTERVAL kind, std::int32_t leadingPrecision,
                 std::int16_t secondsPrecision)
    {
        const IntervalLayout& layout = GetIntervalLayout(kind);
        char leading[kLeadingBuffer];
        const auto precision = static_cast<std::uint32_t>(std::clamp(leadingPrecision, 0, kLeadingBuffer - 12));
        const char* first = FormatIntervalLeadingField(fields[0], negative, precision, leading, kLeadingBuffer);
        char* out = Text;
        // The field is right-aligned in its buffer: it starts at the returned pointer and ends
        // before the last character, which is kept for the terminator.
        const auto leadingLength = static_cast<std::size_t>(leading + kLeadingBuffer - 1 - first);
        std::memcpy(out, first, leadingLength);
        out += leadingLength;
        for (std::uint32_t i = 1; i < layout.FieldCount(); ++i)
        {
            // The digit-pair table is read at twice the field value, 7 giving "07" from offset 14,
            // so 100 or more would read past the two-digit entries. Length stays 0 on this return,
            // and callers must test Writable before using the text.
            if (fields[i] >= 100)
            {
                Writable = false;
                return;
            }
            *out++ = SeparatorBefore(static_cast<IntervalUnit>(layout.First + i), layout.First);
            std::memcpy(out, NumberConverter::kDigitPairs + 2 * fields[i], 2);
            out += 2;
        }
        const std::int16_t p = std::clamp<std::int16_t>(secondsPrecision, 0, 9);
        if (layout.HasFraction() && p > 0)
        {
            std::uint32_t fraction = fields[layout.FieldCount()];
            // A fraction of p digits is below 10^p: with p 3, 999 can be written and 1000 cannot.
            if (fraction >= kPowersOfTen[p])
            {
                Writable = false;
                return;
            }
            Point = static_cast<std::size_t>(out - Text);
            *out++ = '.';
            // Digits are filled in from the right, which yields the leading zeros without a
            // separate step: 45 with p 3 becomes "045".
            for (char* digit = out + p; digit != out; fraction /= 10)
            {
                *--digit = static_cast<char>('0' + fraction % 10);
            }
            out += p;
        }
        *out = '\0';
        Length = static_cast<std::size_t>(out - Text);
    }

    // The characters delivered into room for 'characters' characters with the terminator: all,
    // or for text with a fraction a cut inside the fraction (a point left without digits goes
    // too); 0 when the text up to the point does not fit.
    std::size_t Kept(SQLLEN characters) const
    {
        if (static_cast<SQLLEN>(Length) < characters)
        {
            return Length;
        }
        // For "12.345" the point is at 2: room for 5 characters keeps "12.3", room for 4 or 3
        // keeps "12", and room for 2 cannot hold the whole part, so the result is 0.
        if (Point == std::string_view::npos || characters - 1 < static_cast<SQLLEN>(Point))
        {
            return 0;
        }
        const auto kept = static_cast<std::size_t>(characters - 1);
        return kept == Point + 1 ? Point : kept;
    }
};
} // namespace

void ConvertIntervalToChar(const std::uint32_t* fields, bool negative, SQLINTERVAL kind, char* target,
                           SQLLEN& length, std::int32_t leadingPrecision, std::int16_t secondsPrecision,
                           IWarningListener& listener)
{
    // The capacity has to be taken first, because length is overwritten with the size of the text
    // below.
    const SQLLEN capacity = Capacity(length);
    const IntervalText text(fields, negative, kind, leadingPrecision, secondsPrecision);
    if (!text.Writable)
    {
        PostIntervalFieldOverflow(listener, negative);
        return;
    }
    // The full length is stored before the target is looked at, so the caller also gets it with a
    // null target or with one too short for the text up to the point.
    length = static_cast<SQLLEN>(text.Length);
    if (target == nullptr)
    {
        return;
    }
    const std::size_t kept = text.Kept(capacity);
    if (kept == 0)
    {
        PostTargetTooShort(listener);
        return;
    }
    std::memcpy(target, text.Text, kept);
    target[kept] = '\0';
    if (kept < text.Length)
    {
        PostFractionalTruncation(listener, negative);
        length = static_cast<SQLLEN>(kept);
    }
}

void ConvertIntervalToWChar(const std::uint32_t* fields, bool negative, SQLINTERVAL kind, void* target,
                            SQLLEN& length, std::int32_t leadingPrecision, std::int16_t secondsPrecision,
                            EncodingType encoding, IWarningListener& listener)
{
    const SQLLEN capacity = Capacity(length);
    const SQLLEN unit = EncodingUtils::GetCodeUnitSize(encoding);
    const IntervalText text(fields, negative, kind, leadingPrecision, secondsPrecision);
    if (!text.Writable)
    {
        PostIntervalFieldOverflow(listener, negative);
        return;
    }
    length = static_cast<SQLLEN>(text.Length) * unit;
    if (target == nullptr)
    {
        return;
    }
    // The byte capacity becomes whole characters, rounded down: 9 bytes at 2 per unit give room
    // for 4, terminator included.
    const std::size_t kept = text.Kept(capacity / unit);
    if (kept == 0)
    {
        PostTargetTooShort(listener);
        return;
    }
    SQLLEN written = capacity;
    // The last size argument goes in as the capacity in bytes and supplies the delivered length
    // for cut text; a full text keeps the length set above.
    ConvertCharToWCharBuffer(text.Text, kept, target, written, encoding);
    if (kept < text.Length)
    {
        PostFractionalTruncation(listener, negative);
        length = written;
    }
}

void ConvertSingleFieldIntervalToNumeric(const SingleFieldIntervalValue& source, SQL_NUMERIC_STRUCT* target,
                                         SQLLEN& length, std::int16_t precision, std::int16_t scale,
                                         IWarningListener& listener)
{
    length = sizeof(SQL_NUMERIC_STRUCT);
    // Widened to 64 bits before the sign is applied, so that every 32-bit magnitude can be
    // negated.
    const auto magnitude = static_cast<std::int64_t>(source.Fields[0]);
    const TDWExactNumericType exact(source.IsNegative != 0 ? -magnitude : magnitude);
    ConvertExactNumericToNumeric(exact, target, precision, scale, listener);
}

void ConvertSecondIntervalToNumeric(const SecondIntervalValue& source, SQL_NUMERIC_STRUCT* target, SQLLEN& length,
                                    std::int16_t secondsPrecision, std::int16_t precision, std::int16_t scale,
                                    IWarningListener& listener)
{
    const bool negative = source.IsNegative != 0;
    // Precision 5 and scale 2 leave three digits for whole seconds, so 1000 is refused here,
    // before the record or the length is touched.
    if (NumberConverter::GetUInt32DigitCount(source.Fields[0]) > static_cast<std::int32_t>(precision) - scale)
    {
        PostOutOfRangeBySign(listener, negative);
        return;
    }
    // seconds x 10^p + fraction, exact, with scale p: the exact-numeric kernel rescales it.
    const std::int16_t p = std::clamp<std::int16_t>(secondsPrecision, 0, 9);
    // 12 seconds with fraction 345 and p 3 give 12345 at scale 3. The product must be formed in 64
    // bits: the largest field at p 9 reaches about 4.3 x 10^18, which still fits.
    const std::uint64_t unscaled = static_cast<std::uint64_t>(source.Fields[0]) * kPowersOfTen[p] + source.Fields[1];
    std::uint8_t bytes[sizeof(unscaled)];
    std::memcpy(bytes, &unscaled, sizeof(bytes));
    TDWExactNumericType value;
    value.Set(bytes, static_cast<std::int16_t>(sizeof(bytes)), !negative, p);
    ConvertExactNumericToNumeric(value, target, precision, scale, listener);
    length = sizeof(SQL_NUMERIC_STRUCT);
}

namespace
{
// Both unsigned targets are at least as wide as the seconds field, so the sign is the only range
// check needed. A set sign flag is refused even when the seconds are 0.
template <typename T>
void ConvertSecondIntervalToUnsigned(const SecondIntervalValue& source, T* target, SQLLEN capacity,
                                     IWarningListener& listener)
{
    if (Capacity(capacity) < static_cast<SQLLEN>(sizeof(T)))
    {
        PostTargetTooShort(listener);
        return;
    }
    if (source.IsNegative != 0)
    {
        PostOutOfRangeBySign(listener, true);
        return;
    }
    *target = source.Fields[0];
    // The whole seconds are already delivered when the loss is posted: 12 seconds with a fraction
    // of 500 give 12 and a warning.
    if (source.Fields[1] != 0)
    {
        PostFractionalTruncation(listener, false);
    }
}
} // namespace

void ConvertSecondIntervalToULong(const SecondIntervalValue& source, std::uint32_t* target, SQLLEN capacity,
                                  IWarningListener& listener)
{
    ConvertSecondIntervalToUnsigned(source, target, capacity, listener);
}

void ConvertSecondIntervalToUBigInt(const SecondIntervalValue& source, std::uint64_t* target, SQLLEN capacity,
                                    IWarningListener& listener)
{
    ConvertSecondIntervalToUnsigned(source, target, capacity, listener);
}

template <typename T>
bool ConvertIntervalFieldToInteger(std::uint32_t magnitude, bool negative, T* target, SQLLEN capacity,
                                   IWarningListener& listener)
{
    if (Capacity(capacity) < static_cast<SQLLEN>(sizeof(T)))
    {
        PostTargetTooShort(listener);
        return false;
    }
    // The lower limit is compared as a magnitude because the signed range reaches one further
    // below zero: for an 8-bit target -128 passes and -129 does not. An unsigned target refuses a
    // set sign flag even for 0.
    if (negative && (std::is_unsigned_v<T> || magnitude > Magnitude(std::numeric_limits<T>::min())))
    {
        PostOutOfRangeBySign(listener, true);
        return false;
    }
    if (!negative && magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
    {
        PostOutOfRangeBySign(listener, false);
        return false;
    }
    const auto wide = static_cast<std::int64_t>(magnitude);
    *target = static_cast<T>(negative ? -wide : wide);
    return true;
}

void ConvertIntervalToInterval(const std::uint32_t* fields, bool negative, SQLINTERVAL sourceKind,
                               SQLINTERVAL targetKind, SQL_INTERVAL_STRUCT& target, std::uint32_t leadingPrecision,
                               IWarningListener& listener, DroppedPartPolicy policy)
{
    bool lost = false;
    const std::uint64_t leading =
        SplitIntoRecord(TotalOfFields(fields, sourceKind, negative), targetKind, target, lost);
    // The 64-bit leading value is tested, not the record's 32-bit field, which may have lost high
    // bits. The test comes before the dropped-part report, so an overflow is posted alone.
    if (!LeadingFieldFits(leading, leadingPrecision))
    {
        PostIntervalFieldOverflow(listener, negative);
        return;
    }
    if (lost)
    {
        PostDroppedPart(listener, negative, policy);
    }
}

// The template's body is in this source and not in the header, so each integer type the header's
// wrappers use needs an instantiation here to link.
#define ORVANE_INSTANTIATE(Type)                                                                                \
    template bool ConvertIntervalFieldToInteger<Type>(std::uint32_t, bool, Type*, SQLLEN, IWarningListener&);
ORVANE_FOR_EACH_INTEGER(ORVANE_INSTANTIATE)
#undef ORVANE_INSTANTIATE
} // namespace Orvane::Support::ConversionKernels
