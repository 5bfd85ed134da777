/*
 * Turns narrow and wide character data into integers, BIT, ODBC numeric records and floating-point
 * values, posting trouble to the listener. The narrow kernels strip blanks, take a direct path for
 * common text, pick out the special words and leave the rest to TDWExactNumericType or
 * FloatingPointConverter. The wide kernels narrow their text through WithNarrowText and call the
 * narrow kernel, so the parsing rules exist once. BIT and numeric targets pass the parsed value on
 * to the exact-numeric kernels, which may post results of their own. For integer and
 * floating-point targets, a number out of range posts its result and leaves the target untouched.
 */
#include "support/conversion/TextToNumberKernels.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/EachInteger.h"
#include "support/conversion/ExactNumericKernels.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/KernelText.h"
#include "support/exceptions/ErrorException.h"
#include "support/numbers/FloatingPointConverter.h"
#include "support/numbers/NumberConverter.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

namespace Orvane::Support::ConversionKernels
{
namespace
{
// A null text counts as empty whatever its length, so the kernels handle null and empty input in
// the same branch.
std::string_view View(const char* text, std::size_t length)
{
    return std::string_view(text, text == nullptr ? 0 : length);
}

// Tells a number from text made only of signs, points or letters, such as "-." or "e".
bool HasDigit(std::string_view text)
{
    return text.find_first_of("0123456789") != std::string_view::npos;
}

// The 22003 of a special word for an exact target: too large, too small, or no number.
void PostSpecialWord(SpecialWord word, IWarningListener& listener)
{
    // The last branch takes whatever is not an infinity, so callers rule out SpecialWord::None
    // before they call.
    listener.PostResult(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(
        word == SpecialWord::Infinity ? kOverflowTooLarge
                                      : (word == SpecialWord::NegativeInfinity ? kOverflowTooSmall : kInfoNotTold)));
}

// Plain integer text (an optional sign and up to 18 digits), the common case, read directly;
// false for anything else, which goes through the exact numeric.
bool ReadPlainInteger(std::string_view text, std::int64_t& value)
{
    // Skips one sign only; in "+-5" the second sign fails the digit test below. Empty text gives a
    // digit count of 0 and returns here, which keeps the later read of text[0] in bounds.
    std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    const std::size_t digits = text.size() - i;
    // Eighteen digits reach at most 10^18 - 1, which fits a signed 64-bit value, so the loop needs
    // no overflow check. Longer text is refused even when its value would fit, as with
    // 9223372036854775807, and takes the slower path.
    if (digits == 0 || digits > 18)
    {
        return false;
    }
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i)
    {
        // Characters below '0' wrap to large unsigned values, so the single comparison with 9
        // rejects both sides of the digit range.
        const auto digit = static_cast<unsigned>(text[i] - '0');
        if (digit > 9)
        {
            return false;
        }
        magnitude = magnitude * 10 + digit;
    }
    value = text[0] == '-' ? -magnitude : magnitude;
    return true;
}

// The number of the text and blanks after it. The common case is read in place; text that is out
// of the double's range goes through the floating-point converter, which tells overflow (an
// infinity) from underflow (0).
bool ReadDouble(std::string_view number, double& value)
{
    // The caller must pass text that is not empty, because the first character is read unchecked.
    std::string_view body = number;
    // std::from_chars accepts a minus but no plus, so the plus is removed first. A minus right
    // behind it is refused here, otherwise "+-5" would be read as -5.
    if (body[0] == '+')
    {
        body.remove_prefix(1);
        if (body.empty() || body[0] == '-')
        {
            return false;
        }
    }
    // No words here: the number starts with a digit or a point after its sign.
    const std::size_t lead = body[0] == '-' ? 1 : 0;
    // std::from_chars would also accept "inf" and "nan" spellings; this test keeps them out, as it
    // does a lone sign.
    if (lead >= body.size() || !(body[lead] == '.' || (body[lead] >= '0' && body[lead] <= '9')))
    {
        return false;
    }
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (error == std::errc::invalid_argument)
    {
        return false;
    }
    // std::from_chars leaves the value unchanged when the result is out of range, so the number is
    // read again. The string copy supplies the terminating NUL that a string_view does not
    // promise.
    if (error == std::errc::result_out_of_range)
    {
        const std::string copy(number);
        const char* parsedEnd = nullptr;
        value = FloatingPointConverter::StringToDouble(copy.c_str(), &parsedEnd);
        return parsedEnd != copy.c_str() &&
               SkipLeadingBlanks(std::string_view(parsedEnd, static_cast<std::size_t>(copy.c_str() + copy.size() - parsedEnd))).empty();
    }
    // Only blanks may follow the number: "1.5  " is accepted, while "0x10" reads as 0, leaves
    // "x10" and is refused.
    return SkipLeadingBlanks(std::string_view(end, static_cast<std::size_t>(body.data() + body.size() - end))).empty();
}

// Narrows the wide text into a buffer owned by this call and runs the kernel on it. The pointer
// handed to the kernel dies with the call, so the kernel must not keep it. When narrowing yields
// no data, the invalid-character result is posted and the kernel does not run.
template <typename Narrow>
bool WithNarrowText(const void* text, std::size_t byteLength, EncodingType encoding, IWarningListener& listener,
                    Narrow&& narrowKernel)
{
    OwnedCharArray narrow;
    ConvertWCharToCharBuffer(narrow, text, byteLength, encoding);
    if (!narrow.Data)
    {
        PostInvalidCharacterValue(listener);
        return false;
    }
    narrowKernel(narrow.Data.get(), narrow.Length());
    return true;
}
// The exact number of a text that is neither a plain integer nor a special word; false, with an
// invalid-character warning, where the text is no number.
bool ReadExactNumber(std::string_view number, TDWExactNumericType& value, IWarningListener& listener)
{
    value.SetFromText(number.data(), number.size(), false);
    // Failure is read from the state of the value here, while ParseCharToExactNumeric catches an
    // ErrorException. The digit test also refuses text without any digit, whatever state
    // SetFromText left.
    if (value.IsInvalid() || !HasDigit(number))
    {
        PostInvalidCharacterValue(listener);
        return false;
    }
    return true;
}

} // namespace

bool ParseCharToExactNumeric(const char* text, std::size_t length, TDWExactNumericType& value,
                             std::int16_t& mantissaDigits, IWarningListener& listener)
{
    std::string_view number = TrimBlanks(View(text, length));
    // Removes trailing NULs together with the blanks in front of them, so "12 \0 \0" becomes "12".
    // A NUL inside the text stays.
    while (!number.empty() && number.back() == '\0')
    {
        number = DropTrailingBlanks(number.substr(0, number.size() - 1));
    }
    // The words hold no digits, so they must be recognised before the digit test, which would post
    // them as invalid characters instead of out of range.
    const SpecialWord word = FindSpecialWord(number);
    if (word != SpecialWord::None)
    {
        PostSpecialWord(word, listener);
        return false;
    }
    if (!HasDigit(number))
    {
        PostInvalidCharacterValue(listener);
        return false;
    }
    try
    {
        value.SetFromText(number.data(), number.size(), true);
    }
    catch (const ErrorException&)
    {
        // The state of the value after the throw separates the two failures: an invalid value is
        // posted as too large for the target, any other as text that is no number.
        if (value.IsInvalid())
        {
            PostTargetTooShort(listener);
        }
        else
        {
            PostInvalidCharacterValue(listener);
        }
        return false;
    }
    // Signs and the point are passed over and the first other character ends the count, so
    // "-12.50e3" gives 4. Leading and trailing zeros count too. The output is set only on success.
    std::int16_t digits = 0;
    for (const char c : number)
    {
        if (c >= '0' && c <= '9')
        {
            ++digits;
        }
        else if (c != '.' && c != '+' && c != '-')
        {
            break;
        }
    }
    mantissaDigits = digits;
    return true;
}

void ConvertCharToNumeric(const char* text, std::size_t length, SQL_NUMERIC_STRUCT* target, std::int16_t precision,
                          std::int16_t scale, IWarningListener& listener)
{
    // The digit count is needed only to make the call. When parsing fails, its result is already
    // posted and the target is not touched.
    TDWExactNumericType value;
    std::int16_t digits = 0;
    if (ParseCharToExactNumeric(text, length, value, digits, listener))
    {
        ConvertExactNumericToNumeric(value, target, precision, scale, listener);
    }
}

void ConvertCharToBit(const char* text, std::size_t length, std::uint8_t* target, IWarningListener& listener)
{
    const std::string_view number = TrimBlanks(View(text, length));
    if (number.empty())
    {
        PostTargetTooShort(listener);
        return;
    }
    // Only these exact spellings are answered directly; "+1", "01" or "1.0" go through the exact
    // numeric below.
    if (number == "0" || number == "1")
    {
        *target = number[0] == '1' ? 1 : 0;
        return;
    }
    // All special words give the same result here, whereas the integer kernel separates them by
    // sign.
    if (FindSpecialWord(number) != SpecialWord::None)
    {
        PostTargetTooShort(listener);
        return;
    }
    TDWExactNumericType value;
    if (!ReadExactNumber(number, value, listener))
    {
        return;
    }
    ConvertExactNumericToBit(value, target, listener);
}

void ConvertCharToDouble(const char* text, std::size_t length, void* target, SQLLEN /*targetLength*/,
                         IWarningListener& listener, bool isDouble)
{
    // Trailing blanks stay until the number is read: "INFINITY " is no special word.
    const std::string_view number = SkipLeadingBlanks(View(text, length));
    if (number.empty())
    {
        PostInvalidCharacterValue(listener);
        return;
    }
    // The single place that writes the target, so a null target skips the write while the checks
    // around it still post. Copying bytes with memcpy means the untyped target needs no particular
    // alignment.
    const auto store = [&](double value)
    {
        if (target == nullptr)
        {
            return;
        }
        if (isDouble)
        {
            std::memcpy(target, &value, sizeof(value));
        }
        else
        {
            const auto narrow = static_cast<float>(value);
            std::memcpy(target, &narrow, sizeof(narrow));
        }
    };
    switch (FindSpecialWord(number))
    {
    case SpecialWord::Infinity:
        store(std::numeric_limits<double>::infinity());
        return;
    case SpecialWord::NegativeInfinity:
        store(-std::numeric_limits<double>::infinity());
        return;
    case SpecialWord::NotANumber:
        store(std::numeric_limits<double>::quiet_NaN());
        return;
    case SpecialWord::None:
        break;
    }
    // The parser reads a NUL-terminated text and would skip other white space: only a sign, a
    // digit or a point may start the number.
    const char first = number[0];
    // Also catches a word followed by blanks: "INFINITY " was not matched above, and its 'I' is
    // refused here. "-INFINITY " passes this test but fails the one behind the sign in ReadDouble.
    if (!(first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9')))
    {
        PostInvalidCharacterValue(listener);
        return;
    }
    double value = 0;
    if (!ReadDouble(number, value))
    {
        PostInvalidCharacterValue(listener);
        return;
    }
    const bool negative = first == '-';
    // The words have already returned, so an infinity here means that the number overflowed the
    // double. Underflow arrives as 0 and is stored without a result.
    if (std::isinf(value))
    {
        PostOutOfRangeBySign(listener, negative);
        return;
    }
    // Rounded to a float, values from FLT_MAX + half its last place on become infinite.
    constexpr double kFloatOverflow = static_cast<double>(FLT_MAX) + 0x1p103;
    // Tested on the double before it is narrowed. FLT_MAX is 2^128 - 2^104, so the limit is 2^128
    // - 2^103; that exact tie would round to infinity, hence >= and not >.
    if (!isDouble && std::fabs(value) >= kFloatOverflow)
    {
        PostOutOfRangeBySign(listener, negative);
        return;
    }
    store(value);
}

// Reads plain integers directly and everything else, such as "12.7", "1e3" or very long digit
// strings, through the exact numeric. The target is written without a null check, so callers must
// supply one; the wide version passes a scratch value instead.
template <typename T>
void ConvertCharToInteger(const char* text, std::size_t length, bool strict, T* target, IWarningListener& listener)
{
    const std::string_view number = TrimBlanks(View(text, length));
    std::int64_t plain = 0;
    if (ReadPlainInteger(number, plain))
    {
        // The upper bound is compared as unsigned 64-bit because the maximum of std::uint64_t does
        // not fit a signed value; the plain > 0 guard keeps negative numbers from turning into
        // huge ones there. For std::int8_t, 200 is above and -129 is below; for unsigned types
        // "-0" still passes as 0.
        const bool below = std::is_unsigned_v<T> ? plain < 0 : plain < static_cast<std::int64_t>(std::numeric_limits<T>::min());
        const bool above = plain > 0 && static_cast<std::uint64_t>(plain) > static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        if (below || above)
        {
            PostOutOfRangeBySign(listener, below);
            return;
        }
        *target = static_cast<T>(plain);
        return;
    }
    if (number.empty())
    {
        PostInvalidCharacterValue(listener);
        return;
    }
    const SpecialWord word = FindSpecialWord(number);
    if (word != SpecialWord::None)
    {
        PostSpecialWord(word, listener);
        return;
    }
    TDWExactNumericType value;
    if (!ReadExactNumber(number, value, listener))
    {
        return;
    }
    // GetInteger reports through the flag whether the value fits T; the flag must be checked
    // before the result is used.
    bool overflow = false;
    const T result = value.GetInteger<T>(overflow);
    if (overflow)
    {
        PostOutOfRangeBySign(listener, !value.IsNonNegative());
        return;
    }
    *target = result;
    // The whole part is already stored at this point: "12.7" leaves 12 in the target in both
    // modes, and strict only changes which result is posted.
    if (value.HasFractionalPart())
    {
        if (strict)
        {
            listener.PostResult(ConversionResult::STRING_RIGHT_TRUNCATION_ERROR());
        }
        else
        {
            PostFractionalTruncation(listener, !value.IsNonNegative());
        }
    }
}

template <typename T>
void ConvertWCharToInteger(const void* text, std::size_t byteLength, T* target, SQLLEN& producedLength,
                           EncodingType encoding, IWarningListener& listener)
{
    // Stands in for a null target, so the text is still converted and its results posted.
    T scratch{};
    WithNarrowText(text, byteLength, encoding, listener,
                   [&](const char* narrow, std::size_t n)
                   {
                       // Set before the conversion, so the length is reported even when the number
                       // is then refused. It stays unchanged only when the narrowing itself fails.
                       producedLength = sizeof(T);
                       ConvertCharToInteger(narrow, n, false, target != nullptr ? target : &scratch, listener);
                   });
}

void ConvertWCharToNumeric(const void* text, std::size_t byteLength, EncodingType encoding, SQL_NUMERIC_STRUCT* target,
                           std::int16_t precision, std::int16_t scale, IWarningListener& listener)
{
    WithNarrowText(text, byteLength, encoding, listener, [&](const char* narrow, std::size_t n)
                   { ConvertCharToNumeric(narrow, n, target, precision, scale, listener); });
}

void ConvertWCharToBit(const void* text, std::size_t byteLength, std::uint8_t* target, EncodingType encoding,
                       IWarningListener& listener)
{
    WithNarrowText(text, byteLength, encoding, listener,
                   [&](const char* narrow, std::size_t n) { ConvertCharToBit(narrow, n, target, listener); });
}

void ConvertWCharToDouble(const void* text, std::size_t byteLength, void* target, SQLLEN targetLength,
                          EncodingType encoding, IWarningListener& listener, bool isDouble)
{
    WithNarrowText(text, byteLength, encoding, listener, [&](const char* narrow, std::size_t n)
                   { ConvertCharToDouble(narrow, n, target, targetLength, listener, isDouble); });
}

// The header only declares these templates and their bodies are here, so other translation units
// link against the explicit instantiations.
#define ORVANE_INSTANTIATE(Type)                                                                                \
    template void ConvertCharToInteger<Type>(const char*, std::size_t, bool, Type*, IWarningListener&);          \
    template void ConvertWCharToInteger<Type>(const void*, std::size_t, Type*, SQLLEN&, EncodingType,            \
                                              IWarningListener&);
// The list must cover the integer types that the inline wrappers of the header name; a type left
// out would compile there and fail at link time.
ORVANE_FOR_EACH_INTEGER(ORVANE_INSTANTIATE)
#undef ORVANE_INSTANTIATE
} // namespace Orvane::Support::ConversionKernels
