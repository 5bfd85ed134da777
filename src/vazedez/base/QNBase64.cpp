#include "vazedez/base/QNBase64.h"

#include <array>
#include <cstdint>

namespace Orvane::Vazedez
{
std::string EncodeBase64(const void* bytes, std::size_t length)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3)
    {
        const std::uint32_t group = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += kAlphabet[group >> 18];
        out += kAlphabet[(group >> 12) & 0x3F];
        out += kAlphabet[(group >> 6) & 0x3F];
        out += kAlphabet[group & 0x3F];
    }
    if (const std::size_t rest = length - i; rest != 0)
    {
        const std::uint32_t group = (in[i] << 16) | (rest == 2 ? in[i + 1] << 8 : 0);
        out += kAlphabet[group >> 18];
        out += kAlphabet[(group >> 12) & 0x3F];
        out += rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

namespace
{
constexpr std::array<std::int8_t, 256> kSextets = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
    {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}();
} // namespace

std::optional<std::string> DecodeBase64(std::string_view text)
{
    std::size_t length = text.size();
    // Up to two "=" end the data; without them a short last group is taken as padded.
    std::size_t padding = 0;
    while (padding < 2 && length > 0 && text[length - 1] == '=')
    {
        --length;
        ++padding;
    }
    if (padding != 0 && (length + padding) % 4 != 0)
    {
        return std::nullopt;
    }
    if (length % 4 == 1)
    {
        return std::nullopt;
    }
    std::string out;
    out.reserve(length / 4 * 3 + 2);
    std::uint32_t group = 0;
    int bits = 0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const std::int8_t sextet = kSextets[static_cast<unsigned char>(text[i])];
        if (sextet < 0)
        {
            return std::nullopt;
        }
        group = (group << 6) | static_cast<std::uint32_t>(sextet);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            out += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return out;
}
} // namespace Orvane::Vazedez
