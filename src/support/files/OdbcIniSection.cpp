#include "support/files/OdbcIniSection.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Orvane::Support
{
namespace
{
struct Span
{
    std::size_t begin;
    // One past the section's last line that is neither empty nor a comment.
    std::size_t end;
};

bool SameName(std::string_view left, std::string_view right)
{
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](char a, char b)
                      {
                          const auto lower = [](char c)
                          { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                          return lower(a) == lower(b);
                      });
}

std::optional<std::string_view> HeaderName(std::string_view line)
{
    if (line.empty() || line.front() != '[')
    {
        return std::nullopt;
    }
    const std::size_t close = line.find(']');
    return line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
}

bool IsFiller(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == '#' || line[first] == ';';
}

// Every section of the name, in file order.
std::vector<Span> SectionsNamed(const std::vector<std::string>& lines, std::string_view name)
{
    std::vector<Span> spans;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const auto header = HeaderName(lines[i]);
        if (!header || !SameName(*header, name))
        {
            continue;
        }
        Span span{i, i + 1};
        for (std::size_t j = i + 1; j < lines.size() && !HeaderName(lines[j]); ++j)
        {
            if (!IsFiller(lines[j]))
            {
                span.end = j + 1;
            }
        }
        spans.push_back(span);
    }
    return spans;
}

void Erase(std::vector<std::string>& lines, const Span& span)
{
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(span.begin),
                lines.begin() + static_cast<std::ptrdiff_t>(span.end));
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// An entry line as the installer reads it: the name before the first "=" (the whole line without
// one) and the value after it, both without the blanks around them.
std::pair<std::string_view, std::string_view> Entry(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
    {
        return {Trimmed(line), {}};
    }
    return {Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1))};
}

// The old section's lines with the new entries: its empty lines and comments stay where they
// stood, an entry the body holds again stays in its place (as it was written when its value is
// unchanged), an entry the body lacks goes, and the body's further entries follow the last one.
std::vector<std::string> MergedBody(const std::vector<std::string>& lines, const Span& span,
                                    const std::vector<std::string>& body)
{
    std::vector<std::string> merged;
    std::vector<bool> placed(body.size(), false);
    for (std::size_t i = span.begin + 1; i < span.end; ++i)
    {
        const std::string& line = lines[i];
        if (IsFiller(line))
        {
            merged.push_back(line);
            continue;
        }
        const auto [name, value] = Entry(line);
        for (std::size_t j = 0; j < body.size(); ++j)
        {
            const auto [newName, newValue] = Entry(body[j]);
            if (!placed[j] && SameName(name, newName))
            {
                placed[j] = true;
                merged.push_back(value == newValue ? line : body[j]);
                break;
            }
        }
    }
    for (std::size_t j = 0; j < body.size(); ++j)
    {
        if (!placed[j])
        {
            merged.push_back(body[j]);
        }
    }
    return merged;
}
} // namespace

void ReplaceOdbcIniSection(std::vector<std::string>& lines, std::string_view name,
                           const std::vector<std::string>& body)
{
    std::vector<std::string> section{"[" + std::string(name) + "]"};
    const std::vector<Span> spans = SectionsNamed(lines, name);
    if (spans.empty())
    {
        section.insert(section.end(), body.begin(), body.end());
    }
    else
    {
        const std::vector<std::string> merged = MergedBody(lines, spans.front(), body);
        section.insert(section.end(), merged.begin(), merged.end());
    }
    // The later ones first, so that the earlier spans keep their places.
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
    {
        Erase(lines, *span);
    }
    if (spans.empty())
    {
        if (!lines.empty() && !IsFiller(lines.back()))
        {
            lines.emplace_back();
        }
        section.emplace_back();
        lines.insert(lines.end(), section.begin(), section.end());
        return;
    }
    const auto at = lines.begin() + static_cast<std::ptrdiff_t>(spans.front().begin);
    const bool emptyLineFollows = at != lines.end() && at->find_first_not_of(" \t\r") == std::string::npos;
    if (!emptyLineFollows)
    {
        section.emplace_back();
    }
    lines.insert(at, section.begin(), section.end());
}

bool RemoveOdbcIniSection(std::vector<std::string>& lines, std::string_view name)
{
    const std::vector<Span> spans = SectionsNamed(lines, name);
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
    {
        Erase(lines, *span);
    }
    return !spans.empty();
}
} // namespace Orvane::Support
