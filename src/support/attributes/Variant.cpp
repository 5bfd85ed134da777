/*
 * Holds a value as text plus a type tag: numbers are turned into text on construction and parsed
 * back when read. The tag decides how GetBoolValue interprets the text, while the integer getters
 * ignore it.
 */
#include "support/attributes/Variant.h"

#include "support/numbers/NumberConverter.h"

#include <strings.h>

namespace Orvane::Support
{
Variant::Variant(std::uint16_t value)
    : m_text(NumberConverter::ConvertUInt16ToWString(value)), m_type(kVariantUint16)
{
}

Variant::Variant(std::int16_t value)
    : m_text(NumberConverter::ConvertInt16ToWString(value)), m_type(kVariantInt16)
{
}

// The tag left by the text constructor is replaced, so the digits count as a number.
Variant Variant::FromUnsigned(std::uint64_t value, VariantType type)
{
    Variant variant(NumberConverter::ConvertUInt64ToWString(value));
    variant.m_type = type;
    return variant;
}

bool Variant::GetBoolValue() const
{
    switch (m_type)
    {
    case kVariantWstring:
    case kVariantString:
    {
        if (m_text.IsEmpty())
        {
            return false;
        }
        const std::string text = m_text.GetAsUTF8();
        if (::strcasecmp(text.c_str(), "false") == 0 || ::strcasecmp(text.c_str(), "no") == 0)
        {
            return false;
        }
        if (m_text.GetLength() == 1)
        {
            switch (m_text.GetBuffer()[0])
            {
            case u'0':
            case u'F':
            case u'N':
            case u'f':
            case u'n':
                return false;
            default:
                break;
            }
        }
        // Any other non-empty text is true, "off" and "00" included.
        return true;
    }
    case kVariantNull:
        return false;
    default:
        // A number's first character decides: 10 starts with 1 and is true, 0 is false.
        return !m_text.IsEmpty() && m_text.GetBuffer()[0] != u'0';
    }
}

std::int32_t Variant::GetInt32Value() const
{
    return NumberConverter::ConvertWStringToInt32(m_text);
}

std::uint32_t Variant::GetUInt32Value() const
{
    return NumberConverter::ConvertWStringToUInt32(m_text);
}
} // namespace Orvane::Support
