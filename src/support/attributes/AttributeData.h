// The tagged value of attribute and property tables: one type tag and one payload of pointer
// width (pointers and native integers keep their real 64-bit width).
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
enum AttributeType : std::int32_t
{
    kAttrPointer = 0,
    kAttrWstring = 2,
    kAttrInt32 = 3,
    kAttrUint32 = 4,
    kAttrInt16 = 5,
    kAttrUint16 = 6,
    kAttrIntNative = 7,
    kAttrUintNative = 8,
};

class AttributeData
{
public:
    // Tag kAttrUint32, value 0.
    AttributeData() = default;
    AttributeData(const AttributeData&) = delete;
    AttributeData& operator=(const AttributeData&) = delete;

    AttributeType GetType() const noexcept { return m_type; }

    // Each getter accepts the tags listed beside it and throws InvalidOperationException otherwise.
    std::int16_t GetInt16Value() const;            // INT16
    std::uint16_t GetUInt16Value() const;          // UINT16
    std::int32_t GetInt32Value() const;            // INT32, INT16 and UINT16 widened
    std::uint32_t GetUInt32Value() const;          // UINT32, UINT16 widened
    std::intptr_t GetIntNativeValue() const;       // INT_NATIVE, INT32
    std::uintptr_t GetUIntNativeValue() const;     // UINT_NATIVE, UINT32
    const orvane_wstring& GetWStringValue() const; // WSTRING (still owned by the value)
    void* GetPointerValue() const;                 // POINTER

    // Same tag; an owned string is copied deeply.
    std::unique_ptr<AttributeData> Clone() const;

    friend std::unique_ptr<AttributeData> MakeNewWStringAttributeData(std::unique_ptr<orvane_wstring> value);

    // The common step of the factories below: a value of the tag's own payload type.
    template <typename T>
    static std::unique_ptr<AttributeData> MakeScalar(AttributeType type, T value);

private:
    [[noreturn]] void ThrowWrongType(const char* getterName, int line) const;

    AttributeType m_type = kAttrUint32;
    union
    {
        void* pointer;
        std::int32_t int32;
        std::uint32_t uint32;
        std::int16_t int16;
        std::uint16_t uint16;
        std::intptr_t intNative;
        std::uintptr_t uintNative;
    } m_value{.uintNative = 0};
    std::unique_ptr<orvane_wstring> m_string; // the payload of kAttrWstring
};

std::unique_ptr<AttributeData> MakeNewPointerAttributeData(void* value);
std::unique_ptr<AttributeData> MakeNewWStringAttributeData(const orvane_wstring& value);
std::unique_ptr<AttributeData> MakeNewWStringAttributeData(std::unique_ptr<orvane_wstring> value);
std::unique_ptr<AttributeData> MakeNewInt32AttributeData(std::int32_t value);
std::unique_ptr<AttributeData> MakeNewUInt32AttributeData(std::uint32_t value);
std::unique_ptr<AttributeData> MakeNewInt16AttributeData(std::int16_t value);
std::unique_ptr<AttributeData> MakeNewUInt16AttributeData(std::uint16_t value);
std::unique_ptr<AttributeData> MakeNewIntNativeAttributeData(std::intptr_t value);
std::unique_ptr<AttributeData> MakeNewUIntNativeAttributeData(std::uintptr_t value);
} // namespace Orvane::Support
