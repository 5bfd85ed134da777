/*
 * Converts double and float values into decimal text, a bit, integers and interval records, and
 * narrows a double to a float. The text and interval paths render a finite value through the same
 * FloatingText, so they agree on its digits; NaN and the infinities are handled before that. The
 * bit and integer paths compare the value as a double and store a result only once it is known to
 * fit. In the text kernels the length carries the capacity in and the text's size out, so the
 * capacity has to be read before the length is overwritten.
 */
#include "support/conversion/ApproximateNumericKernels.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/ExactNumericKernels.h"
#include "support/conversion/IntervalRecords.h"
#include "support/conversion/KernelResults.h"
#include "support/numbers/FloatingPointConverter.h"
#include "support/numbers/NumberConverter.h"
#include "support/text/EncodingUtils.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace Orvane::Support::ConversionKernels
{
namespace
{
// A float widened to double shows digits it never had: 0.1f reads 0.100000001490116 at 15 digits,
// while 7 digits give back 0.1.
template <typename F> constexpr std::uint16_t kDigits = std::is_same_v<F, float> ? 7 : 15;

// The special value's word, or an empty view for a finite value.
template <typename F> std::string_view SpecialText(F value)
{
    if (std::isnan(value))
    {
        return NumberConverter::kNanText;
    }
    if (std::isinf(value))
    {
        return value > 0 ? NumberConverter::kInfinityText : NumberConverter::kNegativeInfinityText;
    }
    return {};
}

// The text of a finite value and how much of it a cut may not remove: the sign and whole digits
// and, in exponent form, the exponent, which stays at the end of any cut text.
struct FloatingText
{
    char Text[FloatingPointConverter::kBufferSize + 8];
    std::size_t Length = 0;
    std::size_t Mantissa = 0; // characters before the exponent
    std::size_t Whole = 0;    // characters of the mantissa before its point

    // Renders the value and finds the two places that limit a cut. For the text "1.25e+20" Length
    // is 8, Mantissa 4 and Whole 1; for "12.5" Mantissa stays 4 and Whole is 2. With neither a
    // point nor an exponent both stay at Length, so such text cannot be shortened at all.
    template <typename F> explicit FloatingText(F value)
    {
        Length = FloatingPointConverter::DoubleToString(Text, kDigits<F>, static_cast<double>(value));
        Mantissa = Length;
        Whole = Length;
        for (std::size_t i = 0; i < Length; ++i)
        {
            if (Text[i] == '.' && Whole == Length)
            {
                Whole = i;
            }
            else if (Text[i] == 'e' || Text[i] == 'E')
            {
                Mantissa = i;
                // Text such as "1e+20" has no point, so Whole is still Length here; without this
                // the exponent would count twice in Kept.
                Whole = std::min(Whole, i);
                break;
            }
        }
    }

    // The characters that fit in 'room' (terminator excluded), or 0 when the whole digits or
    // the exponent would be lost. A point left before the exponent goes too.
    std::size_t Kept(SQLLEN room) const
    {
        const std::size_t exponent = Length - Mantissa;
        // The comparison is signed so that a room of -1, from a capacity of 0, is refused here and
        // never reaches the unsigned subtraction below.
        if (room < static_cast<SQLLEN>(Whole + exponent))
        {
            return 0;
        }
        // With "1.25e+20" and a room of 7, three mantissa characters and the four of the exponent
        // stay: "1.2e+20". A room of 6 leaves "1." before the exponent, so the point goes and 5
        // characters remain: "1e+20".
        std::size_t mantissa = std::min(static_cast<std::size_t>(room) - exponent, Mantissa);
        if (exponent > 0 && mantissa > 0 && Text[mantissa - 1] == '.')
        {
            --mantissa;
        }
        return mantissa + exponent;
    }

    // The kept text: the mantissa's first characters followed by the exponent.
    void Cut(std::size_t kept)
    {
        const std::size_t exponent = Length - Mantissa;
        // The exponent moves left over the dropped digits, and the two ranges can overlap, hence
        // memmove. Length keeps the uncut size, which the wide kernel still needs afterwards.
        std::memmove(Text + kept - exponent, Text + Mantissa, exponent);
        Text[kept] = '\0';
    }
};
} // namespace

template <typename F> void ConvertFloatingToChar(const F* source, char* target, SQLLEN& length, IWarningListener& listener)
{
    const std::string_view special = SpecialText(*source);
    if (!special.empty())
    {
        CopyStringToCharBuffer(special, target, length, listener);
        return;
    }
    const SQLLEN capacity = Capacity(length);
    FloatingText text(*source);
    // Set before the null check and before any refusal, so a caller that passes no buffer, or one
    // that is too small, still learns the full size.
    length = static_cast<SQLLEN>(text.Length);
    if (target == nullptr)
    {
        return;
    }
    // Strictly less, because the terminator needs one more byte: "12.5" fits from a capacity of 5
    // on.
    if (static_cast<SQLLEN>(text.Length) < capacity)
    {
        std::memcpy(target, text.Text, text.Length + 1);
        return;
    }
    // A capacity of 4 leaves a room of 3 for "12.5", which becomes "12." with a truncation posted;
    // a capacity of 2 would lose a whole digit and is refused with the target untouched.
    const std::size_t kept = text.Kept(capacity - 1);
    if (kept == 0)
    {
        PostTargetTooShort(listener);
        return;
    }
    text.Cut(kept);
    std::memcpy(target, text.Text, kept + 1);
    PostFractionalTruncation(listener, *source < 0);
}

template <typename F>
void ConvertFloatingToWChar(const F* source, void* target, SQLLEN& length, EncodingType encoding,
                            IWarningListener& listener)
{
    const std::string_view special = SpecialText(*source);
    if (!special.empty())
    {
        CopyWStringToWCharBuffer(special, target, length, encoding, listener);
        return;
    }
    const SQLLEN capacity = Capacity(length);
    const SQLLEN unit = EncodingUtils::GetCodeUnitSize(encoding);
    FloatingText text(*source);
    length = static_cast<SQLLEN>(text.Length) * unit;
    if (target == nullptr)
    {
        return;
    }
    // Counted in code units, less one for the terminator; the division drops a trailing partial
    // unit. Eleven bytes of two-byte units give a room of 4.
    const SQLLEN room = capacity / unit - 1;
    std::size_t kept = text.Length;
    if (static_cast<SQLLEN>(text.Length) > room)
    {
        kept = text.Kept(room);
        if (kept == 0)
        {
            PostTargetTooShort(listener);
            return;
        }
        text.Cut(kept);
    }
    // The widening helper reads its capacity from the length, which by now holds the text's size,
    // so the capacity is put back for the call.
    length = capacity;
    const bool tooShort = ConvertCharToWCharBuffer(text.Text, kept, target, length, encoding);
    // The indicator is the whole text's length, cut or not.
    length = static_cast<SQLLEN>(text.Length) * unit;
    if (tooShort)
    {
        PostTargetTooShort(listener);
        return;
    }
    if (kept < text.Length)
    {
        PostFractionalTruncation(listener, *source < 0);
    }
}

template <typename F> void ConvertFloatingToBit(std::uint8_t* target, IWarningListener& listener, F value)
{
    const double v = value;
    // NaN fails both range comparisons below and would otherwise be stored as 0.
    if (std::isnan(v))
    {
        PostTargetTooShort(listener);
    }
    else if (v >= 2.0)
    {
        // The upper limit is 2, not 1, because the fraction is dropped: 1.5 gives 1 with a
        // truncation. Below zero nothing is dropped first, so -0.5 is out of range, while -0.0 is
        // not less than zero and gives a plain 0.
        PostOutOfRangeBySign(listener, false);
    }
    else if (v < 0.0)
    {
        PostOutOfRangeBySign(listener, true);
    }
    else
    {
        *target = v >= 1.0 ? 1 : 0;
        if (v != 0.0 && v != 1.0)
        {
            PostFractionalTruncation(listener, false);
        }
    }
}

template <typename T, typename F> void ConvertFloatingToInteger(T* target, IWarningListener& listener, F value)
{
    const double v = value;
    // Has to come first: NaN passes both range checks below, and casting it to an integer is
    // undefined.
    if (std::isnan(v))
    {
        PostTargetTooShort(listener);
        return;
    }
    // The range is checked on the truncated value, so for an 8-bit signed target -128.5 is
    // accepted as -128 and 127.9 as 127. Infinities stay infinite and fall to the range checks.
    const double whole = std::trunc(v);
    // One past the largest value is a power of two, exact in a double; the smallest is exact too.
    constexpr double kAboveMax = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    constexpr double kMin = static_cast<double>(std::numeric_limits<T>::min());
    // For a 32-bit signed target the bound is (1073741823 + 1) * 2 = 2147483648. Converting the
    // 64-bit maximum directly would round it up to the next power of two, so the bound is built as
    // that power and compared with >=.
    if (whole >= kAboveMax)
    {
        PostOutOfRangeBySign(listener, false);
        return;
    }
    // The second test catches values such as -0.5, whose truncated form is -0 and so is not below
    // an unsigned minimum of 0.
    if (whole < kMin || (std::is_unsigned_v<T> && v < 0.0))
    {
        PostOutOfRangeBySign(listener, true);
        return;
    }
    *target = static_cast<T>(whole);
    if (whole != v)
    {
        PostFractionalTruncation(listener, v < 0.0);
    }
}

template <typename F>
void ConvertFloatingToInterval(const F* source, SQLINTERVAL kind, SQL_INTERVAL_STRUCT* target, SQLLEN& length,
                               std::uint32_t leadingPrecision, std::int16_t secondsPrecision,
                               IWarningListener& listener)
{
    length = sizeof(SQL_INTERVAL_STRUCT);
    const F value = *source;
    if (std::isnan(value))
    {
        // A NaN has no magnitude for any field.
        listener.PostResult(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(kInfoNotTold));
        return;
    }
    if (std::isinf(value))
    {
        // An infinity still has a sign, so the record is started with the kind and sign before the
        // overflow is posted; the NaN branch leaves the record alone.
        StartInterval(*target, kind, value < 0);
        PostIntervalFieldOverflow(listener, value < 0);
        return;
    }
    // The digits the text kernels show are the value's digits: 0.3 has no hidden fraction.
    const FloatingText text(value);
    TDWExactNumericType exact;
    exact.SetFromText(text.Text, text.Length, false);
    // The callee takes the seconds precision before the leading precision, the reverse of this
    // function's own order. Both are integers, so a swap would still compile.
    ConvertExactNumericToInterval(exact, kind, target, length, secondsPrecision, leadingPrecision, listener);
}

// The templates are defined only in this source file, so each type that the header's inline
// wrappers use must be instantiated here. A new integer width needs a line in this list as well as
// a wrapper.
#define ORVANE_INSTANTIATE(F)                                                                                   \
    template void ConvertFloatingToChar<F>(const F*, char*, SQLLEN&, IWarningListener&);                         \
    template void ConvertFloatingToWChar<F>(const F*, void*, SQLLEN&, EncodingType, IWarningListener&);          \
    template void ConvertFloatingToBit<F>(std::uint8_t*, IWarningListener&, F);                                  \
    template void ConvertFloatingToInterval<F>(const F*, SQLINTERVAL, SQL_INTERVAL_STRUCT*, SQLLEN&, std::uint32_t, \
                                               std::int16_t, IWarningListener&);                                \
    template void ConvertFloatingToInteger<std::int8_t, F>(std::int8_t*, IWarningListener&, F);                  \
    template void ConvertFloatingToInteger<std::int16_t, F>(std::int16_t*, IWarningListener&, F);                \
    template void ConvertFloatingToInteger<std::int32_t, F>(std::int32_t*, IWarningListener&, F);                \
    template void ConvertFloatingToInteger<std::int64_t, F>(std::int64_t*, IWarningListener&, F);                \
    template void ConvertFloatingToInteger<std::uint8_t, F>(std::uint8_t*, IWarningListener&, F);                \
    template void ConvertFloatingToInteger<std::uint16_t, F>(std::uint16_t*, IWarningListener&, F);              \
    template void ConvertFloatingToInteger<std::uint32_t, F>(std::uint32_t*, IWarningListener&, F);              \
    template void ConvertFloatingToInteger<std::uint64_t, F>(std::uint64_t*, IWarningListener&, F);
ORVANE_INSTANTIATE(double)
ORVANE_INSTANTIATE(float)
#undef ORVANE_INSTANTIATE
float ConvertDoubleToReal(double value, IWarningListener& listener)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Halfway between the largest float and the next power of two: from there on a double
    // rounds to infinity.
    constexpr double kRoundsToInfinity = 3.4028235677973366e38;
    // Posting and the result are decided separately: a value just above the largest float is
    // posted yet still rounds to that float, while 3.5e38 is posted and becomes infinity. NaN
    // fails both comparisons, so nothing is posted for it.
    if (value > kLargest || value < -kLargest)
    {
        PostOutOfRangeBySign(listener, value < 0);
    }
    if (std::isnan(value) || std::fabs(value) < kRoundsToInfinity)
    {
        return static_cast<float>(value);
    }
    return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
}
} // namespace Orvane::Support::ConversionKernels
