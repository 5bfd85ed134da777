// The static facts about connection attributes: which exist and their value types, which the
// connection's container keeps itself, which are read-only; their names for logging; and the
// table of functions the entry points may run asynchronously.
#pragma once

#include "support/attributes/AttributeData.h"

#include <cstdint>
#include <span>

namespace Orvane::ODBC
{
struct ConnectionAttributesInfo
{
    // A connection attribute's type; an id outside the table throws HY000 "UnknownAttribute".
    static Support::AttributeType GetAttributeType(std::int32_t attribute);
    static bool IsConnectionAttribute(std::int32_t attribute) noexcept;
    // 4, 116, 117, 10014.
    static bool IsLocallyKept(std::int32_t attribute) noexcept;
    // 1209, 10001.
    static bool IsReadOnly(std::int32_t attribute) noexcept;
    // The attribute's name, or "Unknown Attribute".
    static const char* GetAttributeName(std::int32_t attribute) noexcept;
};

// 32 entries indexed by the entry points' function numbers: -1 where a function may run
// asynchronously, 0 for SQLNumParams (18) and SQLNumResultCols (19), which never do.
std::span<const std::int32_t> GetAsyncFunctionTable() noexcept;
} // namespace Orvane::ODBC
