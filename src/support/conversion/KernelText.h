// The front end the text-reading kernels share: only the blank ' ' is trimmed, and the words
// INFINITY, -INFINITY and NaN are recognised in any case.
#pragma once

#include <cstddef>
#include <string_view>

namespace Orvane::Support::ConversionKernels
{
inline std::string_view SkipLeadingBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

inline std::string_view DropTrailingBlanks(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

inline std::string_view TrimBlanks(std::string_view text)
{
    return DropTrailingBlanks(SkipLeadingBlanks(text));
}

inline bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

inline bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

enum class SpecialWord
{
    None,
    Infinity,
    NegativeInfinity,
    NotANumber,
};

// A prefix of three or more letters of INFINITY, of four or more of -INFINITY, or exactly NaN.
inline SpecialWord FindSpecialWord(std::string_view text)
{
    const auto isPrefixOf = [&](std::string_view word)
    {
        if (text.size() > word.size())
        {
            return false;
        }
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
            if (c != word[i])
            {
                return false;
            }
        }
        return true;
    };
    if (text.size() >= 3 && isPrefixOf("INFINITY"))
    {
        return SpecialWord::Infinity;
    }
    if (text.size() >= 4 && isPrefixOf("-INFINITY"))
    {
        return SpecialWord::NegativeInfinity;
    }
    if (text.size() == 3 && isPrefixOf("NAN"))
    {
        return SpecialWord::NotANumber;
    }
    return SpecialWord::None;
}
} // namespace Orvane::Support::ConversionKernels
