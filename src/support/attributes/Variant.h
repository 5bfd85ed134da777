// A value held as text with a type tag; configuration readers and connection settings keep their
// values in it, and it answers boolean and integer readings of that text.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <string>

namespace Orvane::Support
{
enum VariantType : std::int32_t
{
    kVariantWstring = 0, // wide text
    kVariantString = 1,  // narrow text, read in the application ANSI encoding
    kVariantUint16 = 2,
    kVariantUint32 = 3,
    kVariantUint64 = 4,
    kVariantInt16 = 5,
    kVariantNull = 8,
};

class Variant
{
public:
    Variant() = default;
    Variant(const orvane_wstring& text) : m_text(text), m_type(kVariantWstring) {}
    Variant(orvane_wstring&& text) : m_text(std::move(text)), m_type(kVariantWstring) {}
    Variant(const char16_t* text) : m_text(text), m_type(kVariantWstring) {}
    Variant(const std::string& text) : m_text(text), m_type(kVariantString) {}
    Variant(std::uint16_t value);
    Variant(std::int16_t value);
    // Decimal text of an unsigned 32- or 64-bit value (kVariantUint32 or kVariantUint64).
    static Variant FromUnsigned(std::uint64_t value, VariantType type);

    Variant(const Variant&) = default;
    Variant(Variant&& other) noexcept : m_text(std::move(other.m_text)), m_type(other.m_type) {}
    Variant& operator=(const Variant&) = default;
    Variant& operator=(Variant&&) noexcept = default;

    VariantType GetType() const noexcept { return m_type; }
    const orvane_wstring& GetWStringValue() const noexcept { return m_text; }

    bool GetBoolValue() const;
    // Decimal readings; text that is not a number of the type throws a NumberConversionException.
    std::int32_t GetInt32Value() const;
    std::uint32_t GetUInt32Value() const;
    // The text in UTF-8.
    std::string GetStringValue() const { return m_text.GetAsUTF8(); }

private:
    orvane_wstring m_text;
    VariantType m_type = kVariantNull;
};
} // namespace Orvane::Support
