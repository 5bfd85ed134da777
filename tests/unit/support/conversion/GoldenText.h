// What the golden-row tests of the converters share: reading and splitting rows, type settings,
// numbers, dates and times, quoted text in an encoding, and the hexadecimal and escaped forms of
// bytes and text.
#pragma once

#include "sql_to_c/SqlToCTestSupport.h"
#include "support/typed_data/TDWDate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Support::Testing
{
// The byte every buffer starts as, so that a row shows what a conversion left.
inline constexpr unsigned char kUntouched = 0xA5;

inline std::string Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
    {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Splits at '|' outside quotes.
inline std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (c == '\\' && quoted && i + 1 < line.size())
        {
            fields.back() += c;
            fields.back() += line[++i];
            continue;
        }
        if (c == '\'')
        {
            quoted = !quoted;
        }
        if (c == '|' && !quoted)
        {
            fields.emplace_back();
            continue;
        }
        fields.back() += c;
    }
    for (std::string& field : fields)
    {
        field = Trim(field);
    }
    return fields;
}

struct GoldenLine
{
    std::string where;
    std::vector<std::string> fields;
};

// The rows of a golden file as fields; blank lines and # comments are skipped. A row has `count`
// fields, and the field at `arrow` holds "before -> after", which becomes two fields.
inline std::vector<GoldenLine> ReadGoldenLines(const std::filesystem::path& path, std::size_t count,
                                               std::size_t arrow, std::string_view layout)
{
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<GoldenLine> lines;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        if (Trim(line).empty() || Trim(line)[0] == '#')
        {
            continue;
        }
        const std::string where = path.filename().string() + ":" + std::to_string(number);
        std::vector<std::string> fields = Fields(line);
        const std::size_t at = fields.size() == count ? fields[arrow].find("->") : std::string::npos;
        if (at == std::string::npos)
        {
            ADD_FAILURE() << where << ": not " << layout;
            continue;
        }
        const std::string after = Trim(fields[arrow].substr(at + 2));
        fields[arrow] = Trim(fields[arrow].substr(0, at));
        fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(arrow) + 1, after);
        lines.push_back({where, std::move(fields)});
    }
    return lines;
}

inline std::string SplitSettings(const std::string& spec, std::map<std::string, std::string>& settings)
{
    const std::size_t open = spec.find('(');
    if (open == std::string::npos)
    {
        return spec;
    }
    std::stringstream list(spec.substr(open + 1, spec.rfind(')') - open - 1));
    for (std::string item; std::getline(list, item, ',');)
    {
        const std::size_t equals = item.find('=');
        settings[Trim(item.substr(0, equals))] = Trim(item.substr(equals + 1));
    }
    return spec.substr(0, open);
}

inline EncodingType EncodingNamed(const std::string& name)
{
    static const std::map<std::string, EncodingType> kNames = {{"utf8", kEncUtf8},       {"utf16le", kEncUtf16Le},
                                                               {"utf16be", kEncUtf16Be}, {"utf32le", kEncUtf32Le},
                                                               {"latin1", kEncIso8859_1}};
    return kNames.at(name);
}

template <typename T> inline T Number(std::string_view text);

// The C type's settings of a row: p=, s=, lp=, enc=.
inline void ApplyCSettings(const std::map<std::string, std::string>& settings, SqlCTypeMetadata& metadata)
{
    for (const auto& [key, setting] : settings)
    {
        if (key == "p")
            metadata.SetPrecision(Number<std::int16_t>(setting));
        else if (key == "s")
            metadata.SetScale(Number<std::int16_t>(setting));
        else if (key == "lp")
            metadata.SetLengthOrIntervalPrecision(Number<std::int32_t>(setting));
        else if (key == "enc")
            metadata.SetEncoding(EncodingNamed(setting));
        else
            throw std::invalid_argument("C setting " + key);
    }
}

template <typename T> inline T Number(std::string_view text)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        if (text == "nan")
            return std::numeric_limits<T>::quiet_NaN();
        if (text == "inf")
            return std::numeric_limits<T>::infinity();
        if (text == "-inf")
            return -std::numeric_limits<T>::infinity();
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
    {
        throw std::invalid_argument("not a number: " + std::string(text));
    }
    return value;
}

inline std::string EncodeQuoted(const std::string& value, EncodingType encoding)
{
    if (value.size() < 2 || value.front() != '\'' || value.back() != '\'')
    {
        throw std::invalid_argument("text is quoted: " + value);
    }
    std::string out;
    std::u32string pending;
    const auto flush = [&]
    {
        out += Encode(pending, encoding);
        pending.clear();
    };
    for (std::size_t i = 1; i + 1 < value.size(); ++i)
    {
        if (value[i] != '\\')
        {
            pending += static_cast<char32_t>(static_cast<unsigned char>(value[i]));
            continue;
        }
        const char kind = value[++i];
        if (kind == 'x')
        {
            flush();
            out += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else if (kind == 'u')
        {
            pending += static_cast<char32_t>(std::stoul(value.substr(i + 1, 4), nullptr, 16));
            i += 4;
        }
        else
        {
            pending += static_cast<char32_t>(kind);
        }
    }
    flush();
    return out;
}

inline std::string Hex(const unsigned char* bytes, std::size_t n)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (std::size_t i = 0; i < n; ++i)
    {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

inline std::string Unhex(const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 2; i + 1 < text.size(); i += 2)
    {
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

inline std::string Escaped(std::u32string_view text)
{
    std::string out;
    for (const char32_t c : text)
    {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '\'')
        {
            out += static_cast<char>(c);
        }
        else
        {
            char code[12];
            std::snprintf(code, sizeof(code), c < 0x100 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(c));
            out += code;
        }
    }
    return out;
}

template <typename T> inline T Read(const unsigned char* bytes)
{
    T value;
    std::memcpy(static_cast<void*>(&value), bytes, sizeof(T));
    return value;
}

inline std::string Two(unsigned value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// YYYY-MM-DD.
inline void ReadDate(std::string_view text, std::int16_t& year, std::uint16_t& month, std::uint16_t& day)
{
    const std::size_t second = text.rfind('-');
    const std::size_t first = text.rfind('-', second - 1);
    year = Number<std::int16_t>(text.substr(0, first));
    month = Number<std::uint16_t>(text.substr(first + 1, second - first - 1));
    day = Number<std::uint16_t>(text.substr(second + 1));
}

// hh:mm:ss[.fffffffff], the fraction in nanoseconds.
inline void ReadClock(std::string_view text, std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                      std::uint32_t& fraction)
{
    fraction = 0;
    const std::size_t point = text.find('.');
    if (point != std::string_view::npos)
    {
        std::string digits(text.substr(point + 1));
        digits.resize(9, '0');
        fraction = Number<std::uint32_t>(digits);
        text = text.substr(0, point);
    }
    const std::size_t first = text.find(':');
    const std::size_t last = text.rfind(':');
    hour = Number<std::uint16_t>(text.substr(0, first));
    minute = Number<std::uint16_t>(text.substr(first + 1, last - first - 1));
    second = Number<std::uint16_t>(text.substr(last + 1));
}

// A date as the row writes it: TODAY for the current date.
inline std::string DateText(std::int16_t year, std::uint16_t month, std::uint16_t day)
{
    const TDWDate today = TDWDate::Today();
    if (year == today.Year && month == today.Month && day == today.Day)
    {
        return "TODAY";
    }
    return std::to_string(year) + "-" + Two(month) + "-" + Two(day);
}

// A four-byte interval field, ~ where it was left as it was.
inline std::string FieldText(const unsigned char* bytes)
{
    return std::all_of(bytes, bytes + 4, [](unsigned char b) { return b == kUntouched; })
               ? "~"
               : std::to_string(Read<std::uint32_t>(bytes));
}

inline std::string Floating(double value)
{
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof(text), value).ptr);
}
} // namespace Orvane::Support::Testing
