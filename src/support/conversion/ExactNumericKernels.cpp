/*
 * Turns an exact decimal value into NUMERIC, text, bit, integer, floating-point and interval
 * targets, and a decimal held as pieces of text into characters. Both narrow text paths take the
 * same steps: refuse room too small for the sign and the whole part, treat zero apart, write in
 * place when the room covers the longest text, else format aside and cut fraction digits. Wide
 * text, and narrow text without a target, go through a helper that calls the narrow conversion
 * with a buffer of its own. Where both overflow and a lost fraction can occur, overflow is
 * reported and the fraction is not.
 */
#include "support/conversion/ExactNumericKernels.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/EachInteger.h"
#include "support/conversion/FormattingFlags.h"
#include "support/conversion/IntervalRecords.h"
#include "support/conversion/KernelResults.h"
#include "support/numbers/PlainDecimalText.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Orvane::Support::ConversionKernels
{
namespace
{
// Room for the text of the values NUMERIC and DECIMAL columns hold; longer texts go to the heap.
constexpr std::size_t kStackText = 192;

// The value's text in a stack buffer when it fits, else on the heap.
class ExactText
{
public:
    // Expects the digit count of the value's magnitude, from which it sizes the buffer before the
    // text is written.
    ExactText(const TDWExactNumericType& value, bool leadingZero, std::int32_t digits)
    {
        // Held in 64 bits, so that changing the sign and adding the digits cannot overflow.
        const std::int64_t exponent = value.GetExponent();
        // The 4 covers a sign, a zero before the point, the point and the NUL. For -123.45, 5
        // digits and exponent -2 give 11, and the text with its NUL takes 8.
        const auto capacity = static_cast<std::size_t>(digits + (exponent < 0 ? -exponent : exponent) + 4);
        char* buffer = m_stack;
        if (capacity > sizeof(m_stack))
        {
            m_heap = std::make_unique<char[]>(capacity);
            buffer = m_heap.get();
        }
        m_length = value.WriteText(buffer, leadingZero);
        m_text = buffer;
    }
    const char* Text() const { return m_text; }
    std::size_t Length() const { return m_length; }

private:
    // The text pointer may point into this array, so an object has to stay where it was built; a
    // moved one would point into the old object.
    char m_stack[kStackText];
    std::unique_ptr<char[]> m_heap;
    const char* m_text = nullptr;
    std::size_t m_length = 0;
};

// Zero: "0", or with the zero-without-fraction flag off the point and as many zeros as the scale
// fit ("0.00" or ".00" by the leading-zero flag); a point or zero that did not fit is 01004. The
// length is that of the whole text.
void WriteZero(std::int32_t exponent, char* target, SQLLEN capacity, SQLLEN& length,
               IWarningListener& listener, SQLLEN terminator, const FormattingFlags& flags)
{
    // Not even one character fits beside the terminator. The length is left as it came.
    if (capacity == 0 || (terminator == 1 && capacity == 1))
    {
        PostTargetTooShort(listener);
        return;
    }
    SQLLEN room = capacity - terminator;
    // A fraction needs room for a point and at least one zero. With a single character the value
    // falls back to "0", which the step below then reports as cut.
    const bool fractionWanted = exponent < 0 && !flags.ZeroWithoutFraction && room > 1;
    char* out = target;
    if (flags.LeadingZero || !fractionWanted)
    {
        *out++ = '0';
        --room;
    }
    if (exponent < 0 && !flags.ZeroWithoutFraction)
    {
        // No room for the point means the whole fraction is missing, which is a cut.
        bool cut = room <= 0;
        if (room > 0)
        {
            *out++ = '.';
            --room;
        }
        // Zeros stop at the room left. For scale 2 with a leading zero, 3 characters give "0.0", a
        // 01004 and a length of 4.
        const SQLLEN zeros = std::min<SQLLEN>(-static_cast<SQLLEN>(exponent), std::max<SQLLEN>(room, 0));
        std::memset(out, '0', static_cast<std::size_t>(zeros));
        out += zeros;
        cut = cut || zeros < -static_cast<SQLLEN>(exponent);
        if (cut)
        {
            PostStringRightTruncation(listener);
        }
    }
    if (terminator != 0)
    {
        *out = '\0';
    }
    // The length is the whole text's, cut or not.
    const bool fractionShown = exponent < 0 && !flags.ZeroWithoutFraction;
    // Scale 2 gives 1 + 1 + 2 = 4 with the leading zero and 3 without it; a zero with no fraction
    // shown gives 1.
    length = (flags.LeadingZero || !fractionShown ? 1 : 0) +
             (fractionShown ? 1 + static_cast<SQLLEN>(-static_cast<std::int64_t>(exponent)) : 0);
}
} // namespace

void ConvertExactNumericToNumeric(const TDWExactNumericType& value, SQL_NUMERIC_STRUCT* target,
                                  std::int16_t precision, std::int16_t scale, IWarningListener& listener)
{
    // Stands in for a null target, so the value is still converted and its overflow or truncation
    // still posted.
    SQL_NUMERIC_STRUCT scratch;
    bool overflow = false;
    bool truncated = false;
    value.GetNumericStruct(target != nullptr ? *target : scratch, precision, scale, overflow, truncated);
    const bool negative = !value.IsNonNegative();
    // Overflow takes precedence: a value that also lost digits posts one result, not two.
    if (overflow)
    {
        PostOutOfRangeBySign(listener, negative);
    }
    else if (truncated)
    {
        PostFractionalTruncation(listener, negative);
    }
}

namespace
{
// The whole text of a value with its terminator, formatted into room that always holds it.
class WholeText
{
public:
    // Takes the caller's listener, so what formatting posts reaches the application as if it had
    // been given a target.
    WholeText(const TDWExactNumericType& value, IWarningListener& listener, bool terminate)
    {
        // The buffer is never null, which ends the mutual calls: the narrow conversion without a
        // target builds this object, and this object calls it with one.
        const std::size_t size = value.GetTextCapacity() + 4;
        if (size > sizeof(m_stack))
        {
            m_heap = std::make_unique<char[]>(size);
            m_text = m_heap.get();
        }
        // Goes in as the capacity and comes back as the length of the text.
        m_length = static_cast<SQLLEN>(size);
        ConvertExactNumericToChar(value, m_text, m_length, listener, terminate);
    }
    const char* Text() const { return m_text; }
    std::size_t Length() const { return static_cast<std::size_t>(m_length); }

private:
    // Like the buffer above, this one may be pointed to from within the object, which must
    // therefore not be moved.
    char m_stack[kStackText + 4];
    std::unique_ptr<char[]> m_heap;
    char* m_text = m_stack;
    SQLLEN m_length = 0;
};
} // namespace

void ConvertExactNumericToChar(const TDWExactNumericType& value, char* target, SQLLEN& length,
                               IWarningListener& listener, bool terminate)
{
    // Without a target only the length is wanted; it is found by formatting the value in full, so
    // it agrees with what a large enough target would get.
    if (target == nullptr)
    {
        length = static_cast<SQLLEN>(WholeText(value, listener, terminate).Length());
        return;
    }
    const SQLLEN capacity = Capacity(length);
    const SQLLEN terminator = terminate ? 1 : 0;
    const bool negative = !value.IsNonNegative();
    const std::int32_t exponent = value.GetExponent();
    // Zero counts as one digit, for its "0".
    const std::int32_t digits = value.IsZero() ? 1 : value.GetMagnitude().GetDigitCount();
    // Digits before the point: 12345 with exponent -2 has 3, 12 with exponent 3 has 5 ("12000"),
    // and 5 with exponent -3 has none.
    const SQLLEN whole = exponent >= 0 ? static_cast<SQLLEN>(digits) + exponent
                                       : std::max<SQLLEN>(static_cast<SQLLEN>(digits) + exponent, 0);
    // Digits of the whole part are not cut, as that would deliver another number: -123.45 needs at
    // least 3 + 1 + 1 = 5. A refusal leaves the length as it came.
    if (capacity < whole + (negative ? 1 : 0) + terminator)
    {
        PostTargetTooShort(listener);
        return;
    }
    const FormattingFlags& flags = FormattingFlags::Get();
    // Zero is taken apart because the zero-without-fraction flag applies to it alone.
    if (value.IsZero())
    {
        WriteZero(value.GetExponent(), target, capacity, length, listener, terminator, flags);
        return;
    }
    const std::int64_t scaleDigits = exponent < 0 ? -static_cast<std::int64_t>(exponent) : exponent;
    // WriteText() is given no capacity, so the target must hold the longest text these digits can
    // make: 5 + 2 + 4 = 11 for 123.45. A smaller target may still fit the text, which the path
    // below finds out.
    if (capacity >= digits + scaleDigits + 4)
    {
        // Room for every text of this many digits and its NUL: written in place.
        length = static_cast<SQLLEN>(value.WriteText(target, flags.LeadingZero));
        return;
    }
    const ExactText text(value, flags.LeadingZero, digits);
    const auto fullLength = static_cast<SQLLEN>(text.Length());
    // The estimate above was too high and the real text fits: "123.45" goes whole into 7 bytes
    // with its terminator.
    if (fullLength + terminator <= capacity)
    {
        std::memcpy(target, text.Text(), text.Length());
        if (terminate)
        {
            target[text.Length()] = '\0';
        }
        length = fullLength;
        return;
    }
    // Only fraction digits go here, since the whole part was fitted above: a capacity of 6 turns
    // "123.45" into "123.4".
    auto kept = static_cast<std::size_t>(capacity - terminator);
    // A capacity of 5 would keep "123."; the bare point is dropped and "123" delivered.
    if (kept > 0 && text.Text()[kept - 1] == '.')
    {
        --kept;
    }
    // A cut that leaves no digit ("-" or nothing of ".5") would deliver no number at all.
    if (std::none_of(text.Text(), text.Text() + kept, [](char c) { return c >= '0' && c <= '9'; }))
    {
        PostTargetTooShort(listener);
        return;
    }
    std::memcpy(target, text.Text(), kept);
    if (terminate)
    {
        target[kept] = '\0';
    }
    PostStringRightTruncation(listener);
    // The length is that of the whole text, so the caller sees how much was cut.
    length = fullLength;
}

// Gives the texts of ConvertExactNumericToChar() straight from the pieces, without building an
// exact numeric; a change to the cutting rules in one belongs in the other too.
void ConvertPlainDecimalToChar(const PlainDecimalText& value, char* target, SQLLEN& length,
                               IWarningListener& listener, bool terminate)
{
    if (target == nullptr)
    {
        // The whole text's length, as written into room that holds it.
        char room[64];
        SQLLEN whole = sizeof room;
        // One level of recursion: the local room is not null, so the call formats the text and
        // returns its length.
        ConvertPlainDecimalToChar(value, room, whole, listener, terminate);
        length = whole;
        return;
    }
    // The value's facts as TDWExactNumericType holds them: the whole part's digits after its
    // leading zeros, the exponent (the fraction's digits, or the whole part's trailing zeros
    // without a point) and the magnitude's digits.
    const char* whole = value.whole;
    std::size_t wholeDigits = value.wholeLength;
    // "007" becomes "7", and a whole part of zeros alone becomes empty.
    while (wholeDigits > 0 && *whole == '0')
    {
        ++whole;
        --wholeDigits;
    }
    const std::size_t fractionDigits = value.fractionLength;
    std::size_t fractionZeros = 0; // leading
    // Without a fraction the length is 0 and the pointer is not read.
    while (fractionZeros < fractionDigits && value.fraction[fractionZeros] == '0')
    {
        ++fractionZeros;
    }
    // Zero means no digit is left in the whole part and the fraction, if any, is all zeros.
    const bool zero = wholeDigits == 0 && fractionZeros == fractionDigits;
    std::int32_t exponent = -static_cast<std::int32_t>(fractionDigits);
    // Zeros after the point count as digits only behind a whole part: "12.50" has 4, "0.05" has 1,
    // both with exponent -2.
    std::size_t digits = wholeDigits != 0 ? wholeDigits + fractionDigits : fractionDigits - fractionZeros;
    if (value.fraction == nullptr && !zero)
    {
        // "1200" becomes 2 digits with exponent 2. The loop ends at the first digit at the latest,
        // which is not zero once the leading zeros are gone.
        while (whole[digits - 1] == '0')
        {
            --digits;
            ++exponent;
        }
    }
    // A zero loses its minus sign, so "-0.00" is written as zero.
    const bool negative = value.negative && !zero;
    const SQLLEN capacity = Capacity(length);
    const SQLLEN terminator = terminate ? 1 : 0;
    // A zero with a fraction asks for no whole digits here, one without asks for its "0";
    // WriteZero() then does its own test of the room.
    const auto wholeLength = static_cast<SQLLEN>(zero ? (exponent < 0 ? 0 : 1) : wholeDigits);
    if (capacity < wholeLength + (negative ? 1 : 0) + terminator)
    {
        PostTargetTooShort(listener);
        return;
    }
    const FormattingFlags& flags = FormattingFlags::Get();
    if (zero)
    {
        WriteZero(exponent, target, capacity, length, listener, terminator, flags);
        return;
    }
    // The sign, the whole part without its leading zeros (a zero before the point by the flag),
    // the point and the fraction.
    const bool zeroBeforePoint = wholeDigits == 0 && flags.LeadingZero;
    // For "-0.05" with the leading-zero flag on this is 1 + 0 + 1 + 1 + 2 = 5.
    const std::size_t textLength = (negative ? 1 : 0) + wholeDigits + (zeroBeforePoint ? 1 : 0) +
                                   (value.fraction != nullptr ? 1 + fractionDigits : 0);
    // Writes no terminator and does not look at the room; the paths below add the first and see to
    // the second.
    const auto writeText = [&](char* out)
    {
        if (negative)
        {
            *out++ = '-';
        }
        if (zeroBeforePoint)
        {
            *out++ = '0';
        }
        std::memcpy(out, whole, wholeDigits);
        out += wholeDigits;
        if (value.fraction != nullptr)
        {
            *out++ = '.';
            std::memcpy(out, value.fraction, fractionDigits);
        }
    };
    const std::int64_t scaleDigits = exponent < 0 ? -static_cast<std::int64_t>(exponent) : exponent;
    // The same threshold as for an exact numeric, so both forms of a value choose the same path.
    if (capacity >= static_cast<SQLLEN>(digits) + scaleDigits + 4)
    {
        // Room for every text of this many digits and its NUL: written in place.
        writeText(target);
        // Written whether or not a terminator was asked for; the 4 in the test leaves a place for
        // it.
        target[textLength] = '\0';
        length = static_cast<SQLLEN>(textLength);
        return;
    }
    char text[32];
    writeText(text);
    if (static_cast<SQLLEN>(textLength) + terminator <= capacity)
    {
        std::memcpy(target, text, textLength);
        if (terminate)
        {
            target[textLength] = '\0';
        }
        length = static_cast<SQLLEN>(textLength);
        return;
    }
    // Cuts as the exact numeric conversion does: a trailing point goes as well.
    auto kept = static_cast<std::size_t>(capacity - terminator);
    if (kept > 0 && text[kept - 1] == '.')
    {
        --kept;
    }
    // "-.5" cut to "-" has no digit left, so it is refused with 22003 and the length stays as it
    // came.
    if (std::none_of(text, text + kept, [](char c) { return c >= '0' && c <= '9'; }))
    {
        PostTargetTooShort(listener);
        return;
    }
    std::memcpy(target, text, kept);
    if (terminate)
    {
        target[kept] = '\0';
    }
    PostStringRightTruncation(listener);
    length = static_cast<SQLLEN>(textLength);
}

void ConvertExactNumericToWChar(const TDWExactNumericType& value, void* target, SQLLEN& length,
                                EncodingType encoding, IWarningListener& listener, bool terminate)
{
    // Formatted in full before widening, so lack of room shows up only against the wide target.
    const WholeText text(value, listener, terminate);
    if (ConvertCharToWCharBuffer(text.Text(), text.Length(), target, length, encoding))
    {
        PostTargetTooShort(listener);
    }
}

void ConvertExactNumericToBit(const TDWExactNumericType& value, std::uint8_t* target, IWarningListener& listener)
{
    // Comes before the comparisons, so -0.5 is out of range and is not cut to 0.
    if (!value.IsNonNegative())
    {
        PostOutOfRangeBySign(listener, true);
        return;
    }
    // Built at the first call and kept, as the comparisons do not change them.
    static const TDWExactNumericType kOne(std::int32_t{1});
    static const TDWExactNumericType kTwo(std::int32_t{2});
    if (value.IsZero())
    {
        *target = 0;
        return;
    }
    // Exactly 1 is stored without a warning, as 0 is above.
    const std::int32_t toOne = value.Compare(kOne);
    if (toOne == 0)
    {
        *target = 1;
        return;
    }
    // From 2 upwards the value is out of range and the target stays untouched; 1.5 passes.
    if (value.Compare(kTwo) >= 0)
    {
        PostOutOfRangeBySign(listener, false);
        return;
    }
    *target = toOne < 0 ? 0 : 1;
    // Only values strictly between 0 and 1 or between 1 and 2 get here: 0.5 stores 0 and 1.5
    // stores 1, both with 01S07.
    PostFractionalTruncation(listener, false);
}

template <typename T>
bool ConvertExactNumericToIntegerNoFraction(const TDWExactNumericType& value, IWarningListener& listener, T* target)
{
    bool overflow = false;
    *target = value.GetInteger<T>(overflow);
    // The target has already been assigned at this point, so a caller has to go by the result and
    // not by the stored value.
    if (overflow)
    {
        PostOutOfRangeBySign(listener, !value.IsNonNegative());
        return false;
    }
    return true;
}

template <typename T>
void ConvertExactNumericToInteger(const TDWExactNumericType& value, T* target, SQLLEN& length,
                                  IWarningListener& listener)
{
    length = sizeof(T);
    // Lets a null target run the same conversion, so its range and fraction results are still
    // posted.
    T scratch{};
    // The fraction is looked at only after success, so a value out of range posts no second
    // result.
    if (ConvertExactNumericToIntegerNoFraction(value, listener, target != nullptr ? target : &scratch))
    {
        PostFractionalTruncIfFraction(value, listener);
    }
}

void ConvertExactNumericToReal(const TDWExactNumericType& value, float* target, SQLLEN& length,
                               IWarningListener& listener)
{
    length = sizeof(float);
    bool overflow = false;
    const float result = value.GetFloat(overflow);
    // Stored before the overflow is reported, so the target also receives the result of a value
    // out of range.
    if (target != nullptr)
    {
        *target = result;
    }
    if (overflow)
    {
        PostOutOfRangeBySign(listener, !value.IsNonNegative());
    }
}

void ConvertExactNumericToDouble(const TDWExactNumericType& value, double* target, SQLLEN& length,
                                 IWarningListener& listener)
{
    length = sizeof(double);
    bool overflow = false;
    const double result = value.GetDouble(overflow);
    if (target != nullptr)
    {
        *target = result;
    }
    if (overflow)
    {
        PostOutOfRangeBySign(listener, !value.IsNonNegative());
    }
}

void ConvertExactNumericToInterval(const TDWExactNumericType& value, SQLINTERVAL kind, SQL_INTERVAL_STRUCT* target,
                                   SQLLEN& length, std::int16_t secondsPrecision, std::uint32_t leadingPrecision,
                                   IWarningListener& listener)
{
    length = sizeof(SQL_INTERVAL_STRUCT);
    const bool negative = !value.IsNonNegative();
    // Done before the range test, so the record has been started with its kind and sign even when
    // the value is then refused.
    StartInterval(*target, kind, negative);
    bool overflow = false;
    const std::int64_t whole = value.GetInt64(overflow);
    const std::uint64_t magnitude = Magnitude(whole);
    // The overflow flag is tested first, because after an overflow the magnitude says nothing
    // about the value.
    if (overflow || !LeadingFieldFits(magnitude, leadingPrecision))
    {
        PostIntervalFieldOverflow(listener, negative);
        return;
    }
    SetSingleField(*target, kind, static_cast<std::uint32_t>(magnitude));
    // Only the seconds interval has a field for a fraction; for the other kinds a fraction is lost
    // and reported.
    if (kind != SQL_IS_SECOND)
    {
        PostFractionalTruncIfFraction(value, listener);
        return;
    }
    // A fraction of a second has at most nine digits, so a precision outside 0 to 9 is pulled to
    // the nearer end.
    const std::int16_t precision = std::clamp<std::int16_t>(secondsPrecision, 0, 9);
    bool lost = false;
    bool fractionOverflow = false;
    target->intval.day_second.fraction = value.GetScaledFraction(precision, lost, fractionOverflow);
    if (lost)
    {
        PostFractionalTruncation(listener, negative);
    }
}

// The template bodies are in this source and not in a header, so each integer type that other
// sources use has to be instantiated here or their calls would not link.
#define ORVANE_INSTANTIATE(Type)                                                                                \
    template bool ConvertExactNumericToIntegerNoFraction<Type>(const TDWExactNumericType&, IWarningListener&,     \
                                                               Type*);                                           \
    template void ConvertExactNumericToInteger<Type>(const TDWExactNumericType&, Type*, SQLLEN&, IWarningListener&);
ORVANE_FOR_EACH_INTEGER(ORVANE_INSTANTIATE)
#undef ORVANE_INSTANTIATE
} // namespace Orvane::Support::ConversionKernels
