// Integers to decimal text and back, digit counts, and text to double. Locale-free: '0' to '9'
// are the only digits, '.' the only point; no blank is skipped.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Orvane::Support
{
class NumberConverter
{
public:
    // The two-digit pairs of 0 to 99; the pair of v is at offset 2v.
    static constexpr char kDigitPairs[201] = "00010203040506070809"
                                             "10111213141516171819"
                                             "20212223242526272829"
                                             "30313233343536373839"
                                             "40414243444546474849"
                                             "50515253545556575859"
                                             "60616263646566676869"
                                             "70717273747576777879"
                                             "80818283848586878889"
                                             "90919293949596979899";
    // The texts of the special double values, shared with the approximate-numeric kernels.
    static constexpr std::string_view kInfinityText = "INFINITY";
    static constexpr std::string_view kNegativeInfinityText = "-INFINITY";
    static constexpr std::string_view kNanText = "NaN";
    // Bytes ConvertDoubleToCharBuffer needs.
    static constexpr std::size_t kDoubleBufferSize = 25;

    static bool IsDigit(char c) { return kDigitTable[static_cast<unsigned char>(c)] != 0; }

    // Decimal digits of the magnitude; zero has one.
    static std::int32_t GetUInt32DigitCount(std::uint32_t value);
    static std::int32_t GetUInt64DigitCount(std::uint64_t value);
    static std::int32_t GetInt16DigitCount(std::int16_t value);
    static std::int32_t GetInt32DigitCount(std::int32_t value);
    static std::int32_t GetInt64DigitCount(std::int64_t value);

    // Write the text so that its NUL is the buffer's last byte; return its first character. The
    // buffer must be large enough (21 bytes hold every 64-bit value).
    static char* FormatUInt32Backwards(std::uint32_t value, char* buffer, std::size_t size);
    static char* FormatUInt64Backwards(std::uint64_t value, char* buffer, std::size_t size);
    static char* FormatInt8Backwards(std::int8_t value, char* buffer, std::size_t size);
    static char* FormatInt16Backwards(std::int16_t value, char* buffer, std::size_t size);
    static char* FormatInt32Backwards(std::int32_t value, char* buffer, std::size_t size);
    static char* FormatInt64Backwards(std::int64_t value, char* buffer, std::size_t size);

    static orvane_wstring ConvertInt8ToWString(std::int8_t value);
    static std::string ConvertInt16ToString(std::int16_t value);
    static orvane_wstring ConvertInt16ToWString(std::int16_t value);
    static std::string ConvertUInt16ToString(std::uint16_t value);
    static orvane_wstring ConvertUInt16ToWString(std::uint16_t value);
    static std::string ConvertInt32ToString(std::int32_t value);
    static orvane_wstring ConvertInt32ToWString(std::int32_t value);
    static std::string ConvertUInt32ToString(std::uint32_t value);
    static orvane_wstring ConvertUInt32ToWString(std::uint32_t value);
    static std::string ConvertInt64ToString(std::int64_t value);
    static orvane_wstring ConvertInt64ToWString(std::int64_t value);
    static std::string ConvertUInt64ToString(std::uint64_t value);
    static orvane_wstring ConvertUInt64ToWString(std::uint64_t value);
    static orvane_wstring ConvertIntNativeToWString(std::intptr_t value);
    static orvane_wstring ConvertUIntNativeToWString(std::uintptr_t value);
    static std::string ConvertDoubleToString(double value);

    // "NaN", "INFINITY", "-INFINITY", or the value with 15 significant digits, into a buffer
    // of kDoubleBufferSize bytes; returns the text length.
    static std::size_t ConvertDoubleToCharBuffer(char* buffer, double value);

    // Bounded writers: the text ends with a NUL at the buffer's last byte; a value that does
    // not fit raises "NumToStrConvFailed".
    static char* ConvertUInt32ToCharBuffer(std::uint32_t value, std::uint16_t bufferSize, char* buffer);
    // At most four characters, the '-' included, into a 5-byte buffer.
    static char* ConvertInt16ToFourCharBuffer(std::int16_t value, char* buffer);
    static char* ConvertInt32ToFourCharBuffer(std::int32_t value, char* buffer);

    static std::int16_t ConvertWStringToInt16(const orvane_wstring& text);
    static std::uint16_t ConvertStringToUInt16(const std::string& text, bool strict);
    static std::uint16_t ConvertWStringToUInt16(const orvane_wstring& text);
    static std::int32_t ConvertWStringToInt32(const orvane_wstring& text);
    static std::uint32_t ConvertWStringToUInt32(const orvane_wstring& text);

    // "inf" to "INFINITY" and "-inf" to "-INFINITY" in any case, "NaN", else a decimal number.
    // With the trailing check the number must be the whole text.
    static double ConvertStringToDouble(const char* text, bool trailingCheck);
    static double ConvertStringToDouble(const char* text, std::size_t length);
    static double ConvertStringToDouble(const std::string& text, bool trailingCheck);

private:
    static const std::uint8_t kDigitTable[256];
};

// Writes "-2147483648" so that it ends just before the NUL at nulIndex; returns its start.
// An index below 11 raises "StrToNumConvFailed".
char* CopyMinimumIntToBuffer(std::size_t nulIndex, char* buffer);

// How lenient a text-to-integer conversion is. Strict: every character must be a digit and
// there must be one. Lenient: parsing stops at the first non-digit, and no digits give 0.
// LenientNonEmpty: as Lenient, but an empty text is invalid.
enum class IntegerTextMode
{
    Strict,
    Lenient,
    LenientNonEmpty,
};

// The integer of a decimal text with one optional sign. Failures raise
// NumberConversionInvalidDataException "StrToNumConvFailed" or NumberConversionOutOfRangeException
// "StrToNumConvFailedOverflow", "StrToNumConvFailedUnderflow", "StrToNumConvFailedUnsigned"; the
// parameter is 'original' when given, else the text.
template <typename T>
T StringToInteger(const char* text, std::size_t length, IntegerTextMode mode = IntegerTextMode::Strict,
                  const orvane_wstring* original = nullptr);

template <typename T> T StringToInteger(const char* text, IntegerTextMode mode = IntegerTextMode::Strict)
{
    return StringToInteger<T>(text, std::char_traits<char>::length(text), mode);
}

extern template std::int16_t StringToInteger<std::int16_t>(const char*, std::size_t, IntegerTextMode,
                                                           const orvane_wstring*);
extern template std::uint16_t StringToInteger<std::uint16_t>(const char*, std::size_t, IntegerTextMode,
                                                             const orvane_wstring*);
extern template std::int32_t StringToInteger<std::int32_t>(const char*, std::size_t, IntegerTextMode,
                                                           const orvane_wstring*);
extern template std::uint32_t StringToInteger<std::uint32_t>(const char*, std::size_t, IntegerTextMode,
                                                             const orvane_wstring*);
extern template std::int64_t StringToInteger<std::int64_t>(const char*, std::size_t, IntegerTextMode,
                                                           const orvane_wstring*);
extern template std::uint64_t StringToInteger<std::uint64_t>(const char*, std::size_t, IntegerTextMode,
                                                             const orvane_wstring*);
} // namespace Orvane::Support
