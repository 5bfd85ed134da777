// Decimal text to double and back, locale-free. Text is parsed with a fixed syntax (no
// hexadecimal forms, no infinity or NaN words) and rounded correctly; doubles are written with a
// given number of significant digits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvane::Support
{
class FloatingPointConverter
{
public:
    // Bytes DoubleToString needs, the NUL included.
    static constexpr std::size_t kBufferSize = 25;
    static constexpr std::uint16_t kMaxPrecision = 15;

    // The nearest double to the number at the start of the text (after white space). 'end', when
    // given, receives the position after the number, or the text itself when there is none.
    static double StringToDouble(const char* text, const char** end);

    // Writes the value with at most 'precision' (<= 15) significant digits, correctly rounded,
    // and a NUL; returns the text length. Ordinary magnitudes are written without an exponent
    // (an integer part longer than the precision keeps all its digits); fractions whose digits
    // do not fit in 'precision' fraction digits, and very large and very small magnitudes, as
    // "%.*g" does, with at least three exponent digits ("1.92549098000222e-005", "1e-016").
    static std::size_t DoubleToString(char* buffer, std::uint16_t precision, double value);
};
} // namespace Orvane::Support
