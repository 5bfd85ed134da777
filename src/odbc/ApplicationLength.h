// Lengths and indicators in application buffers, which need not be aligned: read by copy.
#pragma once

#include <sql.h>

#include <cstring>
#include <optional>

namespace Orvane::ODBC
{
// The value at pointer, none for a null pointer.
inline std::optional<SQLLEN> ReadApplicationLength(const SQLLEN* pointer)
{
    if (pointer == nullptr)
    {
        return std::nullopt;
    }
    SQLLEN value = 0;
    std::memcpy(&value, pointer, sizeof(value));
    return value;
}
} // namespace Orvane::ODBC
