/*
 * Builds, finds, replaces and clones the owned values of a property map. Default rows become
 * values through MakeDefaultPropertyValue and enter the map through ReplaceProperty, which also
 * serves single changes. The map owns its values, so a pointer from FindProperty is good only
 * until that value is replaced or the map is emptied. Nothing here takes a lock; that is left to
 * the caller.
 */
#include "dsi/DSIPropertyMap.h"

#include "dsi/DSIException.h"
#include "support/attributes/AttributeInteger.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DSI
{
using namespace Support;

std::unique_ptr<AttributeData> MakeDefaultPropertyValue(const DSIPropertyDefault& row)
{
    // The casts to narrower kinds keep the low bits only, so 0xFFFF in a kAttrInt16 row becomes
    // -1.
    const std::uint64_t number = row.number;
    switch (row.kind)
    {
    case kAttrWstring:
        return MakeNewWStringAttributeData(row.text != nullptr ? orvane_wstring(row.text) : orvane_wstring());
    case kAttrInt16:
        return MakeNewInt16AttributeData(static_cast<std::int16_t>(number));
    case kAttrUint16:
        return MakeNewUInt16AttributeData(static_cast<std::uint16_t>(number));
    case kAttrInt32:
        return MakeNewInt32AttributeData(static_cast<std::int32_t>(number));
    case kAttrUint32:
        return MakeNewUInt32AttributeData(static_cast<std::uint32_t>(number));
    case kAttrIntNative:
        return MakeNewIntNativeAttributeData(static_cast<std::intptr_t>(number));
    case kAttrUintNative:
        return MakeNewUIntNativeAttributeData(static_cast<std::uintptr_t>(number));
    case kAttrPointer:
        // The row's number is ignored for a pointer, whose default is null.
        break;
    }
    return MakeNewPointerAttributeData(nullptr);
}

void StoreDefaultProperties(DSIPropertyMap& properties, std::span<const DSIPropertyDefault> rows)
{
    for (const DSIPropertyDefault& row : rows)
    {
        ReplaceProperty(properties, row.id, MakeDefaultPropertyValue(row));
    }
}

const AttributeData* FindProperty(const DSIPropertyMap& properties, std::int32_t id) noexcept
{
    const auto found = properties.find(id);
    return found != properties.end() ? found->second.get() : nullptr;
}

void ThrowPropertyNotFound(const char* messageKey, std::int32_t id)
{
    const MessageParameters msgParams{NumberConverter::ConvertInt32ToWString(id)};
    ORVANE_THROW(DSIException(orvane_wstring(messageKey), msgParams));
}

std::unique_ptr<AttributeData> ReplaceProperty(DSIPropertyMap& properties, std::int32_t id,
                                               std::unique_ptr<AttributeData> value)
{
    // For a new id operator[] makes an empty slot, so the swap leaves null to hand back; otherwise
    // it leaves the old value.
    std::unique_ptr<AttributeData>& slot = properties[id];
    slot.swap(value);
    return value;
}

void CloneProperties(const DSIPropertyMap& source, DSIPropertyMap& target)
{
    // Source and target must be different maps, because the clearing comes first, and every source
    // value must be non-null for Clone.
    target.clear();
    for (const auto& [id, value] : source)
    {
        target.emplace(id, value->Clone());
    }
}

bool IsNonZero(const AttributeData& value)
{
    return GetIntegerValue(value) != 0;
}
} // namespace Orvane::DSI
