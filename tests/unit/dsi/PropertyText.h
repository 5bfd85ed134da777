// Property values as comparable text: the kind and the value, read by the getter of that kind.
#pragma once

#include "support/attributes/AttributeData.h"

#include <cstdint>
#include <string>

namespace OrvaneTest
{
struct ExpectedProperty
{
    std::int32_t id;
    Orvane::Support::AttributeType kind;
    const char* value; // decimal text of a number, the text of a wide string, "(null)" for a null text
};

inline std::string PropertyText(const Orvane::Support::AttributeData& value)
{
    using namespace Orvane::Support;
    switch (value.GetType())
    {
    case kAttrWstring:
        return value.GetWStringValue().IsNull() ? "(null)" : value.GetWStringValue().GetAsUTF8();
    case kAttrInt16:
        return std::to_string(value.GetInt16Value());
    case kAttrUint16:
        return std::to_string(value.GetUInt16Value());
    case kAttrInt32:
        return std::to_string(value.GetInt32Value());
    case kAttrUint32:
        return std::to_string(value.GetUInt32Value());
    case kAttrIntNative:
        return std::to_string(value.GetIntNativeValue());
    case kAttrUintNative:
        return std::to_string(value.GetUIntNativeValue());
    case kAttrPointer:
        break;
    }
    return "(pointer)";
}
} // namespace OrvaneTest
