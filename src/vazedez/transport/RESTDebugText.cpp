#include "vazedez/transport/RESTDebugText.h"

#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <strings.h>
#include <utility>
#include <vector>

namespace Orvane::Vazedez
{
namespace
{
constexpr const char* kMaskedHeaders[] = {"authorization", "proxy-authorization", "cookie", "set-cookie"};
constexpr std::string_view kMask = "*****";
// The length of libcurl's error text, which it cuts there; its other messages go longer.
constexpr std::size_t kCutLineLength = CURL_ERROR_SIZE - 1;
constexpr std::string_view kDroppedLine = "(a line of more than 262144 bytes, not shown)\n";

bool IsMaskedHeader(std::string_view name)
{
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
    {
        name.remove_suffix(1);
    }
    for (const char* masked : kMaskedHeaders)
    {
        if (name.size() == std::strlen(masked) && ::strncasecmp(name.data(), masked, name.size()) == 0)
        {
            return true;
        }
    }
    return false;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsQuote(char c)
{
    return c == '\'' || c == '"';
}

// A quote that opens a quoted text: at the line's start or after a blank.
bool OpensQuote(std::string_view line, std::size_t at)
{
    return IsQuote(line[at]) && (at == 0 || IsBlank(line[at - 1]));
}

// Where the user information that ends at the "@" at position at begins; nothing before floor
// belongs to its URL.
std::size_t UserInfoStart(std::string_view line, std::size_t at, std::size_t floor)
{
    const std::string_view before = line.substr(floor, at - floor);
    if (const std::size_t scheme = before.rfind("://"); scheme != std::string_view::npos)
    {
        return floor + scheme + 3;
    }
    for (std::size_t i = at; i > floor; --i)
    {
        if (OpensQuote(line, i - 1))
        {
            return i;
        }
    }
    std::size_t start = before.find_last_of(" \t");
    start = start == std::string_view::npos ? floor : floor + start + 1;
    while (start < at && (IsQuote(line[start]) || std::strchr("([<{", line[start]) != nullptr))
    {
        ++start;
    }
    return start;
}

// Where the masked end of a cut line begins: the authority of its last URL when no "/", "?" or
// "#" closes it, else (no "://") what follows the last opening quote when no quote closes it;
// npos for neither.
std::size_t CutSecretStart(std::string_view line)
{
    if (const std::size_t scheme = line.rfind("://"); scheme != std::string_view::npos)
    {
        return line.find_first_of("/?#", scheme + 3) == std::string_view::npos ? scheme + 3
                                                                               : std::string_view::npos;
    }
    for (std::size_t i = line.size(); i > 0; --i)
    {
        if (OpensQuote(line, i - 1))
        {
            return line.find(line[i - 1], i) == std::string_view::npos ? i : std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// One line (without its line end) with the user information of its URLs masked.
std::string MaskedUrlsOfLine(std::string_view line)
{
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // A blank after a URL's host ends that URL: the next "@" is of a URL of its own.
    std::size_t floor = 0;
    std::size_t previous = std::string_view::npos;
    for (std::size_t at = line.find('@'); at != std::string_view::npos; at = line.find('@', at + 1))
    {
        if (previous != std::string_view::npos)
        {
            const std::size_t blank = line.find_first_of(" \t", previous);
            if (blank < at)
            {
                floor = blank + 1;
            }
        }
        spans.emplace_back(UserInfoStart(line, at, floor), at);
        previous = at;
    }
    if (line.size() >= kCutLineLength)
    {
        if (const std::size_t start = CutSecretStart(line); start != std::string_view::npos)
        {
            spans.emplace_back(start, line.size());
        }
    }
    std::sort(spans.begin(), spans.end());
    std::string out;
    std::size_t copied = 0;
    for (const auto& [start, end] : spans)
    {
        if (end <= copied || start >= end)
        {
            continue;
        }
        if (start >= copied)
        {
            out.append(line.substr(copied, start - copied));
            out.append(kMask);
        }
        copied = end;
    }
    out.append(line.substr(copied));
    return out;
}

// The line with the user name of "with user 'NAME'" masked, libcurl's line about the credentials
// it sends.
std::string MaskedUserName(std::string_view line)
{
    constexpr std::string_view kUser = "with user '";
    const std::size_t user = line.find(kUser);
    if (user == std::string_view::npos)
    {
        return std::string(line);
    }
    // The name runs to the line's last quote (a quote inside the name hides nothing), or to the
    // line's end when there is none.
    const std::size_t nameStart = user + kUser.size();
    std::size_t close = line.rfind('\'');
    if (close < nameStart)
    {
        close = line.size();
    }
    std::string out(line.substr(0, nameStart));
    out.append(kMask);
    out.append(line.substr(close));
    return out;
}

// The text line by line: each line (without its line end) as mask makes it, its line end kept.
template <typename Mask> std::string MaskedLines(std::string_view data, Mask mask)
{
    std::string out;
    out.reserve(data.size());
    while (!data.empty())
    {
        const std::size_t next = data.find('\n');
        const std::string_view line = data.substr(0, next == std::string_view::npos ? data.size() : next + 1);
        data.remove_prefix(line.size());
        const std::size_t end = std::min(line.find_first_of("\r\n"), line.size());
        AppendPrintable(out, mask(line.substr(0, end)));
        out.append(line.substr(end));
    }
    return out;
}
} // namespace

void AppendPrintable(std::string& out, std::string_view text)
{
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte >= 0x20 || c == '\n' || c == '\r' || c == '\t' ? c : '.');
    }
}

std::string MaskedHeaderText(std::string_view data)
{
    return MaskedLines(data,
                       [](std::string_view line)
                       {
                           const std::size_t colon = line.find(':');
                           if (colon != std::string_view::npos && IsMaskedHeader(line.substr(0, colon)))
                           {
                               return std::string(line.substr(0, colon)).append(": ").append(kMask);
                           }
                           return MaskedUrlsOfLine(line);
                       });
}

std::string MaskedInfoText(std::string_view data)
{
    return MaskedLines(data, [](std::string_view line) { return MaskedUrlsOfLine(MaskedUserName(line)); });
}

std::string MaskedUrlUserInfo(std::string_view text)
{
    return MaskedLines(text, MaskedUrlsOfLine);
}

std::string DebugLines::Take(std::string_view piece)
{
    std::string whole;
    while (!piece.empty())
    {
        const std::size_t next = piece.find('\n');
        const bool ends = next != std::string_view::npos;
        const std::string_view part = piece.substr(0, ends ? next + 1 : piece.size());
        piece.remove_prefix(part.size());
        if (m_dropping)
        {
            m_dropping = !ends;
            continue;
        }
        if (m_waiting.size() + part.size() > kMaxLine)
        {
            whole.append(kDroppedLine);
            m_waiting.clear();
            m_dropping = !ends;
            continue;
        }
        m_waiting.append(part);
        if (ends)
        {
            whole.append(m_waiting);
            m_waiting.clear();
        }
    }
    return whole;
}

std::string DebugLines::TakeRest()
{
    m_dropping = false;
    return std::exchange(m_waiting, std::string());
}
} // namespace Orvane::Vazedez
