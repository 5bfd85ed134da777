// The value of a GUID column, with the 36-character text form 8-4-4-4-12 in hexadecimal.
#pragma once

#include "support/OdbcTypes.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Support
{
struct TDWGuid
{
    // Reads the text, braced or not, around blanks. Returns whether it was a GUID; a failure
    // raises "InvalidGuidValue" (22018) when asked to, else clears the valid flag.
    bool Set(const char* text, std::size_t length, bool throwOnError);

    // The 36 upper-case characters, and a NUL as the 37th when asked.
    void ToCharBuffer(char* buffer, bool addNul) const;

    // The ODBC record of the value.
    SQLGUID ToSqlGuid() const;

    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
    bool Valid = false;
    // Explicit padding, always zero, so that the 20-byte image of a value leaks nothing.
    std::uint8_t Padding[3] = {};
};
static_assert(sizeof(TDWGuid) == 20);
} // namespace Orvane::Support
