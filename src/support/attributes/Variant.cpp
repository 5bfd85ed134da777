#include "support/attributes/Variant.h"

#include "support/exceptions/ProductException.h"
#include "support/trace/TraceMacros.h"

#include <charconv>
#include <strings.h>

namespace Orvane::Support
{
namespace
{
// Decimal text to an integer type; failures are the number converter's exceptions.
template <typename T> T ParseDecimal(const orvane_wstring& text)
{
    const std::string digits = text.GetAsUTF8();
    const MessageParameters msgParams{text};
    if constexpr (std::is_unsigned_v<T>)
    {
        if (!digits.empty() && digits.front() == '-')
        {
            ORVANE_THROW(NumberConversionOutOfRangeException("StrToNumConvFailedUnsigned", msgParams));
        }
    }
    T value{};
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error == std::errc::result_out_of_range)
    {
        if (digits.front() == '-')
        {
            ORVANE_THROW(NumberConversionOutOfRangeException("StrToNumConvFailedUnderflow", msgParams));
        }
        ORVANE_THROW(NumberConversionOutOfRangeException("StrToNumConvFailedOverflow", msgParams));
    }
    if (error != std::errc() || stop != end)
    {
        ORVANE_THROW(NumberConversionInvalidDataException("StrToNumConvFailed", msgParams));
    }
    return value;
}

orvane_wstring DecimalText(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return orvane_wstring(buffer, result.ptr - buffer);
}
} // namespace

Variant::Variant(std::uint16_t value) : m_text(DecimalText(value)), m_type(VARIANT_UINT16) {}

Variant::Variant(std::int16_t value) : m_text(DecimalText(value)), m_type(VARIANT_INT16) {}

Variant Variant::FromUnsigned(std::uint64_t value, VariantType type)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Variant variant(orvane_wstring(buffer, result.ptr - buffer));
    variant.m_type = type;
    return variant;
}

bool Variant::GetBoolValue() const
{
    switch (m_type)
    {
    case VARIANT_WSTRING:
    case VARIANT_STRING:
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
        return true;
    }
    case VARIANT_NULL:
        return false;
    default:
        return !m_text.IsEmpty() && m_text.GetBuffer()[0] != u'0';
    }
}

std::int32_t Variant::GetInt32Value() const
{
    return ParseDecimal<std::int32_t>(m_text);
}

std::uint32_t Variant::GetUInt32Value() const
{
    return ParseDecimal<std::uint32_t>(m_text);
}
} // namespace Orvane::Support
