#include "support/attributes/AttributeInteger.h"

namespace Orvane::Support
{
std::int64_t GetIntegerValue(const AttributeData& value)
{
    switch (value.GetType())
    {
    case kAttrInt16:
        return value.GetInt16Value();
    case kAttrUint16:
        return value.GetUInt16Value();
    case kAttrInt32:
        return value.GetInt32Value();
    case kAttrUint32:
        return value.GetUInt32Value();
    case kAttrIntNative:
        return value.GetIntNativeValue();
    default:
        // kAttrUintNative; for a text or a pointer the getter throws InvalidOperationException.
        return static_cast<std::int64_t>(value.GetUIntNativeValue());
    }
}
} // namespace Orvane::Support
