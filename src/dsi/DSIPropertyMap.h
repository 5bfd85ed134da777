// The property map every DSI object keeps (id -> owned value) and the steps shared by the
// driver, environment, connection and statement: defaults from a table row, lookup with the
// not-found error, replacement and cloning.
#pragma once

#include "support/attributes/AttributeData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>

namespace Orvane::DSI
{
using DSIPropertyMap = std::map<std::int32_t, std::unique_ptr<Support::AttributeData>>;

// One row of a default-property table: the number for the integer kinds, the text (null for a
// null text) for kAttrWstring.
struct DSIPropertyDefault
{
    std::int32_t id;
    Support::AttributeType kind;
    std::uint64_t number;
    const char16_t* text;
};

std::unique_ptr<Support::AttributeData> MakeDefaultPropertyValue(const DSIPropertyDefault& row);
// Stores every row's value, replacing what the map held under its id.
void StoreDefaultProperties(DSIPropertyMap& properties, std::span<const DSIPropertyDefault> rows);

// The stored value, or null when the id is not in the map.
const Support::AttributeData* FindProperty(const DSIPropertyMap& properties, std::int32_t id) noexcept;

// Throws DSIException with the key and the id in decimal as its one parameter.
[[noreturn]] void ThrowPropertyNotFound(const char* messageKey, std::int32_t id);

// Stores the value under the id and hands back the value it replaced (null when there was none), so
// a caller holding a lock can delete it after leaving the lock.
std::unique_ptr<Support::AttributeData> ReplaceProperty(DSIPropertyMap& properties, std::int32_t id,
                                                        std::unique_ptr<Support::AttributeData> value);

// Empties the target, then puts a clone of every property into it under the same id.
void CloneProperties(const DSIPropertyMap& source, DSIPropertyMap& target);

// Any non-zero integer, whatever its kind; a text or pointer value throws InvalidOperationException.
bool IsNonZero(const Support::AttributeData& value);
} // namespace Orvane::DSI
