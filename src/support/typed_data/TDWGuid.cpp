/*
 * Converts a GUID between its text form, its fields and the ODBC record. Parsing trims blanks,
 * strips one pair of braces, checks length and dashes, then reads the hexadecimal groups into a
 * local value that replaces the object only once every group has been read. Writing emits the
 * groups in the same order, each call continuing at the pointer the previous one returned.
 */
#include "support/typed_data/TDWGuid.h"

#include "support/numbers/TypedDataErrors.h"
#include "support/text/NarrowStringUtils.h"

#include <cstring>

namespace Orvane::Support
{
namespace
{
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::size_t kTextLength = 36;

// The big-endian hexadecimal number of 'count' digits; false when one is no hex digit.
bool ReadHex(const char* text, std::size_t count, std::uint32_t& value)
{
    value = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0)
        {
            return false;
        }
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// Writes the lowest 'digits' nibbles, highest first and zero-padded: 0x2A with 4 digits gives
// "002A". Returns the position after the last digit.
char* WriteHex(char* out, std::uint32_t value, int digits)
{
    for (int i = digits - 1; i >= 0; --i)
    {
        *out++ = kHexDigits[(value >> (4 * i)) & 0xF];
    }
    return out;
}
} // namespace

bool TDWGuid::Set(const char* text, std::size_t length, bool throwOnError)
{
    const char* begin = text;
    const char* end = text == nullptr ? nullptr : text + length;
    while (begin != end && *begin == ' ')
    {
        ++begin;
    }
    while (end != begin && end[-1] == ' ')
    {
        --end;
    }
    const char* part = begin;
    std::size_t partLength = static_cast<std::size_t>(end - begin);
    bool ok = text != nullptr;
    if (ok && partLength > 0 && *part == '{')
    {
        ok = partLength >= 2 && end[-1] == '}';
        ++part;
        partLength = ok ? partLength - 2 : 0;
    }
    // The length is tested first, so the dash positions are read only when all 36 characters
    // exist.
    ok = ok && partLength == kTextLength && part[8] == '-' && part[13] == '-' && part[18] == '-' &&
         part[23] == '-';
    TDWGuid value;
    std::uint32_t word = 0;
    if (ok && (ok = ReadHex(part, 8, word)))
    {
        value.Data1 = word;
    }
    if (ok && (ok = ReadHex(part + 9, 4, word)))
    {
        value.Data2 = static_cast<std::uint16_t>(word);
    }
    if (ok && (ok = ReadHex(part + 14, 4, word)))
    {
        value.Data3 = static_cast<std::uint16_t>(word);
    }
    // Data4 byte by byte in text order: two bytes at 19, six at 24.
    for (std::size_t i = 0; ok && i < 8; ++i)
    {
        // Byte 1 is at 21, byte 2 at 24 past the dash at 23, and byte 7 at 34, the last pair.
        const std::size_t position = i < 2 ? 19 + 2 * i : 24 + 2 * (i - 2);
        if ((ok = ReadHex(part + position, 2, word)))
        {
            value.Data4[i] = static_cast<std::uint8_t>(word);
        }
    }
    if (!ok)
    {
        // Cleared before the throw, so the object is marked invalid either way; its data fields
        // keep their earlier contents.
        Valid = false;
        if (throwOnError)
        {
            TypedDataErrors::ThrowSupport(
                SI_ERR_INVALID_GUID_VALUE,
                {orvane_wstring(begin == nullptr ? "" : begin, static_cast<std::ptrdiff_t>(end - begin))});
        }
        return false;
    }
    value.Valid = true;
    *this = value;
    return true;
}

// The buffer needs 36 bytes, or 37 with the NUL. The valid flag is not consulted.
void TDWGuid::ToCharBuffer(char* buffer, bool addNul) const
{
    char* out = WriteHex(buffer, Data1, 8);
    *out++ = '-';
    out = WriteHex(out, Data2, 4);
    *out++ = '-';
    out = WriteHex(out, Data3, 4);
    *out++ = '-';
    out = WriteHex(out, Data4[0], 2);
    out = WriteHex(out, Data4[1], 2);
    *out++ = '-';
    for (int i = 2; i < 8; ++i)
    {
        out = WriteHex(out, Data4[i], 2);
    }
    if (addNul)
    {
        *out = '\0';
    }
}

SQLGUID TDWGuid::ToSqlGuid() const
{
    SQLGUID guid{};
    guid.Data1 = Data1;
    guid.Data2 = Data2;
    guid.Data3 = Data3;
    std::memcpy(guid.Data4, Data4, sizeof(guid.Data4));
    return guid;
}
} // namespace Orvane::Support
