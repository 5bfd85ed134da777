// The front end the text-reading kernels share: only the blank ' ' is trimmed, and the words
// INFINITY, -INFINITY and NaN are recognised in any case.
#pragma once

#include <cstddef>
#include <string_view>

namespace Orvane::Support::ConversionKernels
{
// Plain loops: the blanks are few, and a search per character would cost more than the parse.
inline std::string_view SkipLeadingBlanks(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && text[first] == ' ')
    {
        ++first;
    }
    return text.substr(first);
}

inline std::string_view DropTrailingBlanks(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
    {
        --end;
    }
    return text.substr(0, end);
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
