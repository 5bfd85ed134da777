/*
 * Builds, reads and copies tagged values. The factories set the tag and payload together, scalars
 * through MakeScalar into the union and strings into a separately owned object. The getters test
 * the tag before touching the payload, so a union member is read only under a tag that matches it,
 * and a mismatch ends in ThrowWrongType. Some getters also accept narrower tags, but only where
 * each value fits the result type.
 */
#include "support/attributes/AttributeData.h"

#include "support/exceptions/InvalidArgumentException.h"
#include "support/trace/TraceMacros.h"

#include <cstring>
#include <string>

namespace Orvane::Support
{
namespace
{
MessageParameters SourceParameters(int line)
{
    return {orvane_wstring("AttributeData"), orvane_wstring(std::to_string(line))};
}

} // namespace

// T must be the payload type that belongs to the tag, since nothing here compares them. All union
// members start at the same address, so copying sizeof value bytes fills the right one; for a
// 16-bit value the remaining bytes keep the zero set by the default initializer.
template <typename T>
std::unique_ptr<AttributeData> AttributeData::MakeScalar(AttributeType type, T value)
{
    auto data = std::make_unique<AttributeData>();
    data->m_type = type;
    std::memcpy(&data->m_value, &value, sizeof value); // the union member of type T
    return data;
}

void AttributeData::ThrowWrongType(const char* getterName, int line) const
{
    MessageParameters msgParams = SourceParameters(line);
    // The getter's name goes in front, giving the order getter, class, line.
    msgParams.insert(msgParams.begin(), orvane_wstring(getterName));
    ORVANE_THROW(InvalidOperationException(SupportError(SI_ERR_INVALID_OPR), msgParams));
}

std::int16_t AttributeData::GetInt16Value() const
{
    if (m_type != kAttrInt16)
    {
        ThrowWrongType("GetInt16Value", __LINE__);
    }
    return m_value.int16;
}

std::uint16_t AttributeData::GetUInt16Value() const
{
    if (m_type != kAttrUint16)
    {
        ThrowWrongType("GetUInt16Value", __LINE__);
    }
    return m_value.uint16;
}

// Both 16-bit kinds fit without loss: -5 stays -5 and an unsigned 65535 stays 65535. A kAttrUint32
// value is refused because it may exceed the signed range. The default branch needs no return, as
// ThrowWrongType does not come back.
std::int32_t AttributeData::GetInt32Value() const
{
    switch (m_type)
    {
    case kAttrInt32:
        return m_value.int32;
    case kAttrInt16:
        return m_value.int16;
    case kAttrUint16:
        return m_value.uint16;
    default:
        ThrowWrongType("GetInt32Value", __LINE__);
    }
}

std::uint32_t AttributeData::GetUInt32Value() const
{
    switch (m_type)
    {
    case kAttrUint32:
        return m_value.uint32;
    case kAttrUint16:
        return m_value.uint16;
    default:
        ThrowWrongType("GetUInt32Value", __LINE__);
    }
}

// Accepts fewer kinds than GetInt32Value: the tag is tested here first, so a 16-bit value throws
// although the inner getter would widen it.
std::intptr_t AttributeData::GetIntNativeValue() const
{
    switch (m_type)
    {
    case kAttrIntNative:
        return m_value.intNative;
    case kAttrInt32:
        return GetInt32Value();
    default:
        ThrowWrongType("GetIntNativeValue", __LINE__);
    }
}

std::uintptr_t AttributeData::GetUIntNativeValue() const
{
    switch (m_type)
    {
    case kAttrUintNative:
        return m_value.uintNative;
    case kAttrUint32:
        return GetUInt32Value();
    default:
        ThrowWrongType("GetUIntNativeValue", __LINE__);
    }
}

const orvane_wstring& AttributeData::GetWStringValue() const
{
    // The tag alone is not enough: a value made from a null string pointer carries kAttrWstring
    // too, and it throws here instead of being dereferenced.
    if (m_type != kAttrWstring || m_string == nullptr)
    {
        ThrowWrongType("GetWStringValue", __LINE__);
    }
    return *m_string;
}

void* AttributeData::GetPointerValue() const
{
    if (m_type != kAttrPointer)
    {
        ThrowWrongType("GetPointerValue", __LINE__);
    }
    return m_value.pointer;
}

// A tag outside the enumeration is rejected before anything is allocated. The union is copied
// whole, whichever member is in use, so a cloned pointer value refers to the same object as the
// source; only the string gets a copy of its own.
std::unique_ptr<AttributeData> AttributeData::Clone() const
{
    switch (m_type)
    {
    case kAttrPointer:
    case kAttrWstring:
    case kAttrInt32:
    case kAttrUint32:
    case kAttrInt16:
    case kAttrUint16:
    case kAttrIntNative:
    case kAttrUintNative:
        break;
    default:
        ORVANE_THROW(InvalidArgumentException(SupportError(SI_ERR_INVALID_ARG), SourceParameters(__LINE__)));
    }
    auto copy = std::make_unique<AttributeData>();
    copy->m_type = m_type;
    copy->m_value = m_value;
    if (m_string != nullptr)
    {
        copy->m_string = std::make_unique<orvane_wstring>(*m_string);
    }
    return copy;
}

std::unique_ptr<AttributeData> MakeNewPointerAttributeData(void* value)
{
    return AttributeData::MakeScalar(kAttrPointer, value);
}

// Copies the caller's string, then hands the copy to the owning overload.
std::unique_ptr<AttributeData> MakeNewWStringAttributeData(const orvane_wstring& value)
{
    return MakeNewWStringAttributeData(std::make_unique<orvane_wstring>(value));
}

std::unique_ptr<AttributeData> MakeNewWStringAttributeData(std::unique_ptr<orvane_wstring> value)
{
    // The string is held by its owner until the value exists, so a failed allocation frees it.
    auto data = std::make_unique<AttributeData>();
    data->m_type = kAttrWstring;
    data->m_string = std::move(value);
    return data;
}

std::unique_ptr<AttributeData> MakeNewInt32AttributeData(std::int32_t value)
{
    return AttributeData::MakeScalar(kAttrInt32, value);
}

std::unique_ptr<AttributeData> MakeNewUInt32AttributeData(std::uint32_t value)
{
    return AttributeData::MakeScalar(kAttrUint32, value);
}

std::unique_ptr<AttributeData> MakeNewInt16AttributeData(std::int16_t value)
{
    return AttributeData::MakeScalar(kAttrInt16, value);
}

std::unique_ptr<AttributeData> MakeNewUInt16AttributeData(std::uint16_t value)
{
    return AttributeData::MakeScalar(kAttrUint16, value);
}

std::unique_ptr<AttributeData> MakeNewIntNativeAttributeData(std::intptr_t value)
{
    return AttributeData::MakeScalar(kAttrIntNative, value);
}

std::unique_ptr<AttributeData> MakeNewUIntNativeAttributeData(std::uintptr_t value)
{
    return AttributeData::MakeScalar(kAttrUintNative, value);
}
} // namespace Orvane::Support
