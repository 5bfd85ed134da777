// The static facts about statement attributes: which exist and their value types, and where each
// lives (kept by the statement's container, a DSI statement property, a descriptor header field or
// a descriptor handle); which are read-only and which may take a substitute value; the value
// check of the kept ones. Connection containers read it for statement attributes set on a
// connection.
#pragma once

#include "support/attributes/AttributeData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Orvane::ODBC
{
struct StatementAttributesInfo
{
    // A statement attribute's type; an id outside the table throws HY000 "UnknownAttribute".
    static Support::AttributeType GetAttributeType(std::int32_t attribute);
    static bool IsStatementAttribute(std::int32_t attribute) noexcept;
    // The name the log shows; "Unknown Attribute" for an id outside the table.
    static const char* GetAttributeName(std::int32_t attribute) noexcept;
    // Every statement attribute, in id order.
    static std::vector<std::int32_t> GetAttributeIds();
    static bool IsLocal(std::int32_t attribute) noexcept;
    static bool IsDsiKept(std::int32_t attribute) noexcept;
    static bool IsReadOnly(std::int32_t attribute) noexcept;
    static bool IsDescriptorHeader(std::int32_t attribute) noexcept;
    static bool IsDescriptorHandle(std::int32_t attribute) noexcept;
    static bool IsSubstitutable(std::int32_t attribute) noexcept;
    // The DSI statement property of a DSI-kept attribute.
    static std::optional<std::int32_t> GetDsiProperty(std::int32_t attribute) noexcept;

    // The values the kept attributes accept, tested on the native-unsigned value; every other id
    // passes.
    static bool IsSupportedValue(std::int32_t attribute, std::uintptr_t value) noexcept;

    // The default of a kept or DSI-kept attribute as a new native-unsigned value; another id
    // throws HY000 "ObtainDefaultStmtAttrValueFailed".
    static std::unique_ptr<Support::AttributeData> GetNewODBCSpecDefaultValue(std::int32_t attribute);
};
} // namespace Orvane::ODBC
