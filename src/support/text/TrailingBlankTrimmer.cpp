/*
 * Cuts trailing spaces and tabs off raw text in the way its encoding allows. The factory at the
 * end picks the strategy: UTF-16 and UTF-32 are scanned backwards by code unit, listed encodings
 * by byte, and the rest are decoded, trimmed and encoded again. The scanning trimmers return the
 * caller's pointer with a shorter length, while the converting one returns its own buffer and so
 * has to outlive the result.
 */
#include "support/text/TrailingBlankTrimmer.h"

#include "support/text/IWideStringConverter.h"
#include "support/text/Platform.h"

#include <cstring>

namespace Orvane::Support
{
namespace
{
// An encoding belongs here only if space and tab are the bytes 0x20 and 0x09 and neither can end a
// longer character; those left out take the round trip through a wide string.
bool IsSingleByteBlankEncoding(std::int32_t e)
{
    return e == 0 || (e >= 5 && e <= 16) || e == 20 || (e >= 29 && e <= 31) || (e >= 33 && e <= 36) || e == 40 ||
           (e >= 54 && e <= 61) || (e >= 68 && e <= 70) || e == 82 || e == 83 || (e >= 85 && e <= 89);
}
} // namespace

std::pair<const void*, std::int32_t> SingleByteBlankTrimmer::Trim(const void* data, std::int32_t byteLength)
{
    if (data == nullptr)
    {
        return {nullptr, 0};
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (byteLength > 0 && (bytes[byteLength - 1] == ' ' || bytes[byteLength - 1] == '\t'))
    {
        --byteLength;
    }
    return {data, std::max(byteLength, 0)};
}

template <int Unit, bool BigEndian>
std::pair<const void*, std::int32_t> CodeUnitBlankTrimmer<Unit, BigEndian>::Trim(const void* data,
                                                                                std::int32_t byteLength)
{
    if (data == nullptr)
    {
        return {nullptr, 0};
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    // With Unit 2, 7 bytes count as 6, and a final little-endian 20 00 then leaves 4. Zero or
    // negative lengths become 0 and skip the loop.
    std::int32_t length = byteLength > 0 ? byteLength - byteLength % Unit : 0;
    while (length >= Unit)
    {
        std::uint32_t value = 0;
        for (int k = 0; k < Unit; ++k)
        {
            // For Unit 4 the shifts run 24, 16, 8, 0 in big-endian order and 0, 8, 16, 24 in
            // little-endian order.
            const int shift = BigEndian ? 8 * (Unit - 1 - k) : 8 * k;
            value |= std::uint32_t(bytes[length - Unit + k]) << shift;
        }
        if (value != 0x20 && value != 0x09)
        {
            break;
        }
        length -= Unit;
    }
    return {data, length};
}

// Trim is defined in this source file, so each variant used elsewhere has to be instantiated here
// to link.
template class CodeUnitBlankTrimmer<2, false>;
template class CodeUnitBlankTrimmer<2, true>;
template class CodeUnitBlankTrimmer<4, false>;
template class CodeUnitBlankTrimmer<4, true>;

ConvertingBlankTrimmer::ConvertingBlankTrimmer(EncodingType encoding)
    : m_converter(Platform::Get().GetWideStringConverter()), m_encoding(encoding)
{
}

std::pair<const void*, std::int32_t> ConvertingBlankTrimmer::Trim(const void* data, std::int32_t byteLength)
{
    if (data == nullptr)
    {
        return {nullptr, 0};
    }
    if (byteLength <= 0)
    {
        return {data, 0};
    }
    m_converter.ConvertToWString(data, byteLength, m_encoding, m_work);
    m_work.TrimTrailingBlanks();
    if (m_buffer.size() < static_cast<std::size_t>(byteLength))
    {
        m_buffer.resize(static_cast<std::size_t>(byteLength));
    }
    bool truncated = false;
    const std::int32_t written = m_converter.ConvertFromWString(m_work, m_buffer.data(), byteLength, m_encoding, truncated);
    return {m_buffer.data(), written};
}

std::unique_ptr<ITrailingBlankTrimmer> CreateTrailingBlankTrimmer(EncodingType encoding)
{
    switch (encoding)
    {
    case kEncUtf16Le:
        return std::make_unique<Utf16LEBlankTrimmer>();
    case kEncUtf16Be:
        return std::make_unique<Utf16BEBlankTrimmer>();
    case kEncUtf32Le:
        return std::make_unique<Utf32LEBlankTrimmer>();
    case kEncUtf32Be:
        return std::make_unique<Utf32BEBlankTrimmer>();
    default:
        if (IsSingleByteBlankEncoding(encoding))
        {
            return std::make_unique<SingleByteBlankTrimmer>();
        }
        return std::make_unique<ConvertingBlankTrimmer>(encoding);
    }
}
} // namespace Orvane::Support
