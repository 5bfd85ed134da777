#pragma once

// Small helpers of the wire tests: bytes written as hexadecimal text and back.

#include <string>
#include <string_view>

namespace WireTest
{

// "0a 02 63 31" -> the four bytes; blanks between bytes are optional.
inline std::string Bytes(std::string_view hex)
{
    std::string out;
    int high = -1;
    for (char c : hex)
    {
        int nibble = -1;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        if (nibble < 0)
            continue;
        if (high < 0)
        {
            high = nibble;
        }
        else
        {
            out.push_back(static_cast<char>(high * 16 + nibble));
            high = -1;
        }
    }
    return out;
}

// The bytes as lower-case hexadecimal pairs separated by blanks.
inline std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes)
    {
        if (!out.empty())
            out.push_back(' ');
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

} // namespace WireTest
