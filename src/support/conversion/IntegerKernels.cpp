/*
 * Turns a built-in integer into decimal text, a smaller integer, an ODBC numeric record or a
 * single-field interval, and formats the leading field of interval text. Text is first built in a
 * local scratch array that holds every 64-bit value, or straight in a narrow target at least that
 * large. Numeric records take a detour through a scale-0 TDWExactNumericType and the exact numeric
 * kernels. A value or buffer that does not fit is posted to the listener and the kernel returns
 * normally; the interval text formatter has no listener and throws instead.
 */
#include "support/conversion/IntegerKernels.h"

#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/EachInteger.h"
#include "support/conversion/ExactNumericKernels.h"
#include "support/conversion/FormattingFlags.h"
#include "support/conversion/IntervalRecords.h"
#include "support/conversion/KernelResults.h"
#include "support/numbers/NumberConverter.h"
#include "support/numbers/TypedDataErrors.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Orvane::Support::ConversionKernels
{
namespace
{
// The text of the value ending just before the scratch's last byte (a NUL); returns its start.
template <typename T> char* FormatInteger(T value, char (&scratch)[kIntegerTextSize])
{
    // Signed and unsigned values need separate formatters: the largest std::uint64_t pushed
    // through std::int64_t would print as -1.
    if constexpr (std::is_signed_v<T>)
    {
        return NumberConverter::FormatInt64Backwards(static_cast<std::int64_t>(value), scratch, sizeof(scratch));
    }
    else
    {
        return NumberConverter::FormatUInt64Backwards(static_cast<std::uint64_t>(value), scratch, sizeof(scratch));
    }
}

constexpr std::size_t TextLength(const char* first, const char (&scratch)[kIntegerTextSize])
{
    // The text ends at the NUL in index 21, so for -123, which starts at index 17, the length is
    // 21 - 17 = 4.
    return static_cast<std::size_t>(scratch + kIntegerTextSize - 1 - first);
}
} // namespace

// Formats into scratch first, so the length is known before the buffer is touched. A null buffer
// counts as no room and takes the failure path with 0 written. For 12345 and a capacity of 3,
// nothing is copied and 'written' becomes 3.
template <typename T>
bool WriteIntegerDigits(T value, char* buffer, SQLLEN capacity, SQLLEN& written, IWarningListener& listener)
{
    char scratch[kIntegerTextSize];
    const char* first = FormatInteger(value, scratch);
    const std::size_t n = TextLength(first, scratch);
    const SQLLEN room = buffer == nullptr ? 0 : Capacity(capacity);
    if (room < static_cast<SQLLEN>(n + 1))
    {
        // The count is what fitted before the room ran out, never the whole text's length.
        written = std::min(room, static_cast<SQLLEN>(n));
        PostTargetTooShort(listener);
        return false;
    }
    written = static_cast<SQLLEN>(n);
    // The extra byte is the NUL that already ends the scratch text.
    std::memcpy(buffer, first, n + 1);
    return true;
}

template <typename T> void ConvertIntegerToChar(const T* value, char* target, SQLLEN& length, IWarningListener& listener)
{
    if (target == nullptr)
    {
        char scratch[kIntegerTextSize];
        length = static_cast<SQLLEN>(TextLength(FormatInteger(*value, scratch), scratch));
        return;
    }
    // The length is both input and output, so the capacity is saved before the result overwrites
    // it.
    const SQLLEN capacity = length;
    // The longest text is 20 characters, for the lowest std::int64_t or the highest std::uint64_t.
    // With 21 bytes offered, std::to_chars cannot run out, and the terminator still lands inside
    // the target.
    if (capacity >= static_cast<SQLLEN>(kIntegerTextSize))
    {
        // Room for every value's text: written in place, the same text as below.
        char* end = std::to_chars(target, target + kIntegerTextSize - 1, *value).ptr;
        *end = '\0';
        length = static_cast<SQLLEN>(end - target);
        return;
    }
    WriteIntegerDigits(*value, target, capacity, length, listener);
}

template <typename T>
void ConvertIntegerToWChar(const T* value, void* target, SQLLEN& length, EncodingType encoding,
                           IWarningListener& listener)
{
    char text[kIntegerTextSize];
    // std::to_chars adds no terminator, so the text's length is passed on explicitly.
    const char* end = std::to_chars(text, text + sizeof(text), *value).ptr;
    if (ConvertCharToWCharBuffer(text, static_cast<std::size_t>(end - text), target, length, encoding))
    {
        PostTargetTooShort(listener);
    }
}

// The length is set before the range checks, so it holds the width even after a failure. Both
// limits are compared as 64-bit values, before any narrowing: for a std::uint16_t target, 65536
// fails the upper check and -1 the lower one. A null target still gets the checks and their
// results.
template <typename T>
void ConvertSBigIntToNarrower(const std::int64_t* value, T* target, SQLLEN& length, IWarningListener& listener)
{
    length = sizeof(T);
    if (*value > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
    {
        PostOutOfRangeBySign(listener, false);
        return;
    }
    if (*value < static_cast<std::int64_t>(std::numeric_limits<T>::min()))
    {
        PostOutOfRangeBySign(listener, true);
        return;
    }
    if (target != nullptr)
    {
        *target = static_cast<T>(*value);
    }
}

template <typename T>
void ConvertUnsignedToNumeric(const T* value, SQL_NUMERIC_STRUCT* target, std::int16_t precision,
                              std::int16_t scale, IWarningListener& listener)
{
    // Widening to 64 bits lets all four source widths share one constructor; scale 0 marks the
    // value as a whole number.
    const TDWExactNumericType exact(static_cast<std::uint64_t>(*value), std::int16_t{0});
    ConvertExactNumericToNumeric(exact, target, precision, scale, listener);
}

template <typename T>
void ConvertIntegerToInterval(const T* value, SQLINTERVAL kind, SQL_INTERVAL_STRUCT* target, SQLLEN& length,
                              std::uint32_t leadingPrecision, IWarningListener& listener)
{
    length = sizeof(SQL_INTERVAL_STRUCT);
    const bool negative = *value < T{0};
    const std::uint64_t magnitude = Magnitude(*value);
    // The record is started before the range check, so after an overflow it still carries the kind
    // and sign. The target is dereferenced here and must not be null.
    StartInterval(*target, kind, negative);
    if (!LeadingFieldFits(magnitude, leadingPrecision))
    {
        PostIntervalFieldOverflow(listener, negative);
        return;
    }
    // The cast loses nothing, because a magnitude that passed the check is at most 999,999,999.
    SetSingleField(*target, kind, static_cast<std::uint32_t>(magnitude));
}

// The byte takes the same path as a std::uint8_t integer; its value is not checked to be 0 or 1
// here.
void ConvertBitToInterval(const std::uint8_t* value, SQLINTERVAL kind, SQL_INTERVAL_STRUCT* target, SQLLEN& length,
                          std::uint32_t leadingPrecision, IWarningListener& listener)
{
    ConvertIntegerToInterval(value, kind, target, length, leadingPrecision, listener);
    FinishIntegralIntervalField();
}

char* FormatIntervalLeadingField(std::uint32_t value, bool negative, std::uint32_t leadingPrecision, char* buffer,
                                 std::int16_t size)
{
    char* first = NumberConverter::ConvertUInt32ToCharBuffer(value, static_cast<std::uint16_t>(size), buffer);
    if (FormattingFlags::Get().IntervalZeroPadding)
    {
        // Counts the digits up to the NUL in the last byte. With size 6, the value 7 sits at index
        // 4, giving 5 - 4 = 1 digit; a leading precision of 3 then adds two zeros, and a negative
        // sign makes it "-007".
        const auto digits = static_cast<std::uint32_t>(buffer + size - 1 - first);
        const std::uint32_t room = static_cast<std::uint32_t>(first - buffer) - (negative ? 1u : 0u);
        for (std::uint32_t i = digits; i < leadingPrecision && i - digits < room; ++i)
        {
            *--first = '0';
        }
    }
    if (negative)
    {
        // The sign goes into the byte before the first character, and text that starts at the
        // buffer's first byte leaves none for it.
        if (first == buffer)
        {
            TypedDataErrors::ThrowNumberInvalidData("NumToStrConvFailed", orvane_wstring());
        }
        *--first = '-';
    }
    return first;
}

#define ORVANE_INSTANTIATE(Type)                                                                                \
    template bool WriteIntegerDigits<Type>(Type, char*, SQLLEN, SQLLEN&, IWarningListener&);                     \
    template void ConvertIntegerToChar<Type>(const Type*, char*, SQLLEN&, IWarningListener&);                    \
    template void ConvertIntegerToWChar<Type>(const Type*, void*, SQLLEN&, EncodingType, IWarningListener&);     \
    template void ConvertIntegerToInterval<Type>(const Type*, SQLINTERVAL, SQL_INTERVAL_STRUCT*, SQLLEN&,        \
                                                 std::uint32_t, IWarningListener&);
// The template bodies live in this source file, so other sources can link only to the types
// instantiated from here on. A new integer type or narrower target needs its own line.
ORVANE_FOR_EACH_INTEGER(ORVANE_INSTANTIATE)
#undef ORVANE_INSTANTIATE
template void ConvertSBigIntToNarrower<std::int32_t>(const std::int64_t*, std::int32_t*, SQLLEN&, IWarningListener&);
template void ConvertSBigIntToNarrower<std::int16_t>(const std::int64_t*, std::int16_t*, SQLLEN&, IWarningListener&);
template void ConvertSBigIntToNarrower<std::uint16_t>(const std::int64_t*, std::uint16_t*, SQLLEN&,
                                                      IWarningListener&);
// Only unsigned sources are instantiated, since the kernel's cast to std::uint64_t would turn -1
// into 18446744073709551615.
template void ConvertUnsignedToNumeric<std::uint8_t>(const std::uint8_t*, SQL_NUMERIC_STRUCT*, std::int16_t,
                                                     std::int16_t, IWarningListener&);
template void ConvertUnsignedToNumeric<std::uint16_t>(const std::uint16_t*, SQL_NUMERIC_STRUCT*, std::int16_t,
                                                      std::int16_t, IWarningListener&);
template void ConvertUnsignedToNumeric<std::uint32_t>(const std::uint32_t*, SQL_NUMERIC_STRUCT*, std::int16_t,
                                                      std::int16_t, IWarningListener&);
template void ConvertUnsignedToNumeric<std::uint64_t>(const std::uint64_t*, SQL_NUMERIC_STRUCT*, std::int16_t,
                                                      std::int16_t, IWarningListener&);
} // namespace Orvane::Support::ConversionKernels
