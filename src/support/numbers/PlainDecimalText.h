// Decimal text of the commonest form: an optional sign, digits, and at most one point with digits
// on both sides, nineteen digits at most. TDWExactNumericType reads such a text without its
// general parse (its digits as one number), and its text is the same text without the plus sign
// and the leading zeros of the whole part, so it can be written without reading the value first.
#pragma once

#include <cstddef>

namespace Orvane::Support
{
struct PlainDecimalText
{
    bool negative = false; // a minus sign, also before a zero
    const char* whole = nullptr;
    std::size_t wholeLength = 0;    // at least one digit
    const char* fraction = nullptr; // after the point; null without a point
    std::size_t fractionLength = 0;
};

// True, with its parts in out, when the text has the form above.
inline bool ReadPlainDecimalText(const char* text, std::size_t length, PlainDecimalText& out)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    out.negative = false;
    if (length > 0 && (text[0] == '-' || text[0] == '+'))
    {
        out.negative = text[0] == '-';
        ++i;
    }
    const std::size_t start = i;
    while (i < length && isDigit(text[i]))
    {
        ++i;
    }
    if (i == start)
    {
        return false;
    }
    out.whole = text + start;
    out.wholeLength = i - start;
    out.fraction = nullptr;
    out.fractionLength = 0;
    if (i < length)
    {
        if (text[i] != '.')
        {
            return false;
        }
        const std::size_t point = ++i;
        while (i < length && isDigit(text[i]))
        {
            ++i;
        }
        if (i != length || i == point)
        {
            return false;
        }
        out.fraction = text + point;
        out.fractionLength = i - point;
    }
    return out.wholeLength + out.fractionLength <= 19;
}
} // namespace Orvane::Support
