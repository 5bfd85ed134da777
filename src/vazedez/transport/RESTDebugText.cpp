#include "vazedez/transport/RESTDebugText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <curl/curl.h>
#include <strings.h>
#include <utility>
#include <vector>

namespace Orvane::Vazedez
{
namespace
{
constexpr auto npos = std::string_view::npos;
constexpr const char* kMaskedHeaders[] = {"authorization", "proxy-authorization", "cookie", "set-cookie"};
constexpr std::string_view kMask = "*****";
// What stands for a header's value after its colon.
constexpr std::string_view kValueMask = " *****";
// The length of libcurl's error text, which it cuts there; its other messages go longer.
constexpr std::size_t kCutLineLength = CURL_ERROR_SIZE - 1;
constexpr std::string_view kDroppedLine = "(a line of more than 262144 bytes, not shown)\n";

// Each rule marks the parts of the text as it came that it masks, and they are masked together:
// a secret that stands in a header's name does not hide that header's value from its rule.
// A part of a text to mask, and what stands for it.
struct Span
{
    std::size_t begin;
    std::size_t end;
    std::string_view with;
};

// The spans of one line, gathered for the whole text: positions within the line.
class LineSpans
{
public:
    LineSpans(std::vector<Span>& spans, std::size_t lineStart) : m_spans(spans), m_lineStart(lineStart) {}
    void Add(std::size_t begin, std::size_t end, std::string_view with = kMask)
    {
        m_spans.push_back({m_lineStart + begin, m_lineStart + end, with});
    }

private:
    std::vector<Span>& m_spans;
    std::size_t m_lineStart;
};

// Whether the header name masked stands at position at, in any letter case.
bool IsMaskedHeaderAt(std::string_view text, std::size_t at, const char* masked)
{
    const std::size_t length = std::strlen(masked);
    return text.size() - at >= length && ::strncasecmp(text.data() + at, masked, length) == 0;
}

bool IsMaskedHeader(std::string_view name)
{
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
    {
        name.remove_suffix(1);
    }
    return std::any_of(std::begin(kMaskedHeaders), std::end(kMaskedHeaders),
                       [&](const char* masked)
                       { return name.size() == std::strlen(masked) && IsMaskedHeaderAt(name, 0, masked); });
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsQuote(char c)
{
    return c == '\'' || c == '"';
}

// A character of a header name.
bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

// A quote that opens a quoted text: at the line's start or after a blank.
bool OpensQuote(std::string_view line, std::size_t at)
{
    return IsQuote(line[at]) && (at == 0 || IsBlank(line[at - 1]));
}

// Where the text after the line's last opening quote begins, when no quote closes it; npos when
// that quote is closed, or there is none.
std::size_t UnclosedQuoteEnd(std::string_view line)
{
    for (std::size_t i = line.size(); i > 0; --i)
    {
        if (OpensQuote(line, i - 1))
        {
            return line.find(line[i - 1], i) == npos ? i : npos;
        }
    }
    return npos;
}

// Where the user information that ends at the "@" at position at begins; nothing before from
// (the line's start for the first "@", else just after the "@" before) belongs to it. npos where
// it extends the user information of the "@" before.
std::size_t UserInfoStart(std::string_view line, std::size_t from, std::size_t at, bool first)
{
    std::size_t quoted = npos;
    for (std::size_t i = at; i > from; --i)
    {
        if (OpensQuote(line, i - 1))
        {
            quoted = i;
            break;
        }
    }
    // A password may hold "://": the URL's scheme is its first.
    const std::size_t floor = quoted != npos ? quoted : from;
    if (const std::size_t scheme = line.substr(floor, at - floor).find("://"); scheme != npos)
    {
        return floor + scheme + 3;
    }
    if (quoted != npos)
    {
        return quoted;
    }
    if (!first)
    {
        return npos;
    }
    const std::size_t blank = line.substr(0, at).find_last_of(" \t");
    std::size_t start = blank == npos ? 0 : blank + 1;
    while (start < at && (IsQuote(line[start]) || std::strchr("([<{", line[start]) != nullptr))
    {
        ++start;
    }
    return start;
}

// Where the "/", "?" or "#" that ends the authority beginning at from stands, a "://" (which a
// password may hold) not counted; npos for none.
std::size_t AuthorityEnd(std::string_view line, std::size_t from)
{
    std::size_t end = line.find_first_of("/?#", from);
    while (end != npos && end > 0 && line.compare(end - 1, 3, "://") == 0)
    {
        end = line.find_first_of("/?#", end + 2);
    }
    return end;
}

// Where the masked end of a cut line begins: the authority of its last URL when no "/", "?" or
// "#" closes it, else (no "://") what follows the last opening quote when no quote closes it;
// npos for neither.
std::size_t CutSecretStart(std::string_view line)
{
    std::size_t scheme = line.rfind("://");
    if (scheme == npos)
    {
        return UnclosedQuoteEnd(line);
    }
    // A "://" within the authority of a URL before it is its password's.
    while (scheme > 0)
    {
        const std::size_t earlier = line.rfind("://", scheme - 1);
        if (earlier == npos || AuthorityEnd(line, earlier + 3) < scheme)
        {
            break;
        }
        scheme = earlier;
    }
    return AuthorityEnd(line, scheme + 3) == npos ? scheme + 3 : npos;
}

// The user information of every URL of the line.
void AddUrlUserInfo(std::string_view line, LineSpans& spans)
{
    std::size_t start = 0;
    std::size_t from = 0;
    for (std::size_t at = line.find('@'); at != npos; at = line.find('@', at + 1))
    {
        if (const std::size_t begins = UserInfoStart(line, from, at, from == 0); begins != npos)
        {
            start = begins;
        }
        spans.Add(start, at);
        from = at + 1;
    }
    if (line.size() >= kCutLineLength)
    {
        if (const std::size_t cut = CutSecretStart(line); cut != npos)
        {
            spans.Add(cut, line.size());
        }
    }
}

// The user name of "with user 'NAME'", libcurl's line about the credentials it sends.
void AddUserName(std::string_view line, LineSpans& spans)
{
    constexpr std::string_view kUser = "with user '";
    const std::size_t user = line.find(kUser);
    if (user == npos)
    {
        return;
    }
    // The name runs to the line's last quote (a quote inside the name hides nothing), or to the
    // line's end when there is none.
    const std::size_t nameStart = user + kUser.size();
    std::size_t close = line.rfind('\'');
    if (close == npos || close < nameStart)
    {
        close = line.size();
    }
    spans.Add(nameStart, close);
}

// The value of every credential header the line names: in "[name: value]" (libcurl's line of
// each header of an HTTP/2 or HTTP/3 request) to the line's last closing bracket, else to the
// line's end.
void AddHeaderMentions(std::string_view line, LineSpans& spans)
{
    for (std::size_t at = 0; at < line.size(); ++at)
    {
        if (at > 0 && IsNameCharacter(line[at - 1]))
        {
            continue;
        }
        for (const char* masked : kMaskedHeaders)
        {
            if (!IsMaskedHeaderAt(line, at, masked))
            {
                continue;
            }
            std::size_t colon = at + std::strlen(masked);
            while (colon < line.size() && IsBlank(line[colon]))
            {
                ++colon;
            }
            if (colon >= line.size() || line[colon] != ':')
            {
                continue;
            }
            std::size_t end = line.size();
            if (const std::size_t bracket = line.rfind(']');
                at > 0 && line[at - 1] == '[' && bracket != npos && bracket > colon)
            {
                end = bracket;
            }
            spans.Add(colon + 1, end, kValueMask);
            at = end;
            break;
        }
    }
}

// The value of a cookie libcurl's cookie engine took: "Added cookie NAME="VALUE" for domain
// DOMAIN, path PATH, expire TIME" (or "Replaced cookie ...").
void AddCookieValue(std::string_view line, LineSpans& spans)
{
    for (const std::string_view kind : {"Added cookie ", "Replaced cookie "})
    {
        const std::size_t at = line.find(kind);
        if (at == npos)
        {
            continue;
        }
        const std::size_t equals = line.find('=', at + kind.size());
        const std::size_t domain = line.rfind(" for domain ");
        const std::size_t begin = equals != npos ? equals + 1 : at + kind.size();
        spans.Add(begin, domain != npos && domain > begin ? domain : line.size());
        return;
    }
}

// A credential header's value, else the user information of the line's URLs.
void AddHeaderValue(std::string_view line, LineSpans& spans)
{
    const std::size_t colon = line.find(':');
    if (colon != npos && IsMaskedHeader(line.substr(0, colon)))
    {
        spans.Add(colon + 1, line.size(), kValueMask);
        return;
    }
    AddUrlUserInfo(line, spans);
}

void AddInfoSecrets(std::string_view line, LineSpans& spans)
{
    AddUserName(line, spans);
    AddHeaderMentions(line, spans);
    AddCookieValue(line, spans);
    AddUrlUserInfo(line, spans);
}

// Where the line that begins at position at ends: after its line end, else at the text's end.
std::size_t LineEnd(std::string_view text, std::size_t at)
{
    const std::size_t next = text.find('\n', at);
    return next == npos ? text.size() : next + 1;
}

std::string_view WithoutLineEnd(std::string_view line)
{
    const std::size_t last = line.find_last_not_of("\r\n");
    return line.substr(0, last == npos ? 0 : last + 1);
}

// Appends text with every byte that is no printable text (but line ends and tabs) shown as ".".
void AppendPrintable(std::string& out, std::string_view text)
{
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte >= 0x20 || c == '\n' || c == '\r' || c == '\t' ? c : '.');
    }
}

// The text with the spans masked, overlapping ones as one, the rest shown printable.
std::string Applied(std::string_view text, std::vector<Span> spans)
{
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b)
              { return a.begin < b.begin || (a.begin == b.begin && a.end > b.end); });
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t i = 0; i < spans.size();)
    {
        Span merged = spans[i];
        for (++i; i < spans.size() && spans[i].begin < merged.end; ++i)
        {
            merged.end = std::max(merged.end, spans[i].end);
        }
        AppendPrintable(out, text.substr(copied, merged.begin - copied));
        out.append(merged.with);
        copied = merged.end;
    }
    AppendPrintable(out, text.substr(copied));
    return out;
}

std::vector<Span> SecretSpans(std::string_view text, const RESTLogSecrets& secrets)
{
    std::vector<Span> spans;
    for (const auto& [begin, end] : secrets.Occurrences(text))
    {
        spans.push_back({begin, end, kMask});
    }
    return spans;
}

// The text with the connection's secrets masked wherever they stand, and each line (without its
// line end) masked as rule says. With quotedLinesJoin a line whose opening quote is not closed
// runs on to the line that closes it.
template <typename Rule>
std::string Masked(std::string_view text, const RESTLogSecrets& secrets, bool quotedLinesJoin, Rule rule)
{
    std::vector<Span> spans = SecretSpans(text, secrets);
    for (std::size_t at = 0; at < text.size();)
    {
        std::size_t end = LineEnd(text, at);
        while (quotedLinesJoin && end < text.size() &&
               UnclosedQuoteEnd(WithoutLineEnd(text.substr(at, end - at))) != npos)
        {
            end = LineEnd(text, end);
        }
        LineSpans lineSpans(spans, at);
        rule(WithoutLineEnd(text.substr(at, end - at)), lineSpans);
        at = end;
    }
    return Applied(text, std::move(spans));
}
} // namespace

std::string MaskedHeaderText(std::string_view data, const RESTLogSecrets& secrets)
{
    return Masked(data, secrets, false, AddHeaderValue);
}

std::string MaskedInfoText(std::string_view data, const RESTLogSecrets& secrets)
{
    return Masked(data, secrets, true, AddInfoSecrets);
}

std::string MaskedUrlUserInfo(std::string_view text, const RESTLogSecrets& secrets)
{
    return Masked(text, secrets, true, AddUrlUserInfo);
}

std::string MaskedDataText(std::string_view data, const RESTLogSecrets& secrets)
{
    return Applied(data, SecretSpans(data, secrets));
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
