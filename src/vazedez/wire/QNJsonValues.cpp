#include "vazedez/wire/QNJsonValues.h"

#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNServerError.h"
#include "vazedez/wire/QNJsonAnswerParse.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <rapidjson/error/en.h>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
// A number kept as text is a string whose first byte is one valid UTF-8 never holds.
constexpr char kNumberMark = '\xFF';

// The memory of a document grows in pieces of this size beyond the memory it was given.
constexpr std::size_t kDocumentChunkBytes = 256 * 1024;

bool IsMarkedNumber(const QNJsonValue& value)
{
    return value.IsString() && value.GetStringLength() > 0 && value.GetString()[0] == kNumberMark;
}

bool IsNumberByte(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}
} // namespace

std::string_view NumberTextBefore(const rapidjson::MemoryStream& stream)
{
    const char* end = stream.src_;
    const char* begin = end;
    while (begin != stream.begin_ && IsNumberByte(begin[-1]))
    {
        --begin;
    }
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

[[noreturn]] void ThrowJsonParseError(const rapidjson::Reader& reader, std::string_view answer)
{
    const std::string text =
        reader.GetParseErrorCode() == rapidjson::kParseErrorTermination
            ? "The answer nests deeper than " + std::to_string(kMaxJsonDepth) + " levels."
            : rapidjson::GetParseError_En(reader.GetParseErrorCode());
    ORVANE_THROW(MakeVazedezError("RapidJSONParseError",
                                  {orvane_wstring(text), orvane_wstring(DescribeAnswerBytes(answer))}));
}

// A fraction, an exponent or an integer beyond 64 bits: the text the server wrote, marked.
bool QNJsonDocumentHandler::Double(double)
{
    const std::string_view number = NumberTextBefore(m_stream);
    const auto length = static_cast<rapidjson::SizeType>(number.size());
    char* text = static_cast<char*>(m_document.GetAllocator().Malloc(length + 2));
    text[0] = kNumberMark;
    std::memcpy(text + 1, number.data(), length);
    text[length + 1] = '\0';
    return m_document.String(text, length + 1, false);
}

void ParseJsonAnswer(std::string_view answer, rapidjson::Document& document)
{
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(answer.data(), answer.size());
    auto generate = [&](rapidjson::Document& target)
    {
        QNJsonNesting nesting;
        QNJsonDocumentHandler handler(target, stream, nesting);
        return !reader.Parse<kJsonParseFlags>(stream, handler).IsError();
    };
    document.Populate(generate);
    if (reader.HasParseError())
    {
        ThrowJsonParseError(reader, answer);
    }
}

QNJsonAnswerSpace::QNJsonAnswerSpace() = default;
QNJsonAnswerSpace::~QNJsonAnswerSpace() = default;

const rapidjson::Document& QNJsonAnswerSpace::Parse(std::string_view answer)
{
    m_document.reset();
    if (m_allocator && m_allocator->Capacity() > m_bytes)
    {
        // The last answer outgrew the memory (took pieces beyond it): the next gets room for it
        // and a quarter more.
        const std::size_t used = m_allocator->Size();
        const std::size_t words = (used + used / 4) / sizeof(std::max_align_t) + 1;
        m_allocator.reset();
        m_memory = std::make_unique_for_overwrite<std::max_align_t[]>(words);
        m_bytes = words * sizeof(std::max_align_t);
    }
    if (m_memory)
    {
        m_allocator.emplace(m_memory.get(), m_bytes, kDocumentChunkBytes);
    }
    else
    {
        m_allocator.emplace(kDocumentChunkBytes);
    }
    m_document.emplace(&*m_allocator);
    ParseJsonAnswer(answer, *m_document);
    return *m_document;
}

QNJsonKind JsonKind(const QNJsonValue& value)
{
    if (IsMarkedNumber(value))
    {
        return kJsonNumber;
    }
    return static_cast<QNJsonKind>(value.GetType());
}

const char16_t* JsonKindName(QNJsonKind kind)
{
    static constexpr const char16_t* kNames[] = {u"null",  u"false",  u"true",  u"object",
                                                 u"array", u"string", u"number"};
    return kind < std::size(kNames) ? kNames[kind] : u"unknown";
}

bool IsJsonNumber(const QNJsonValue& value)
{
    return value.IsNumber() || IsMarkedNumber(value);
}

bool IsJsonText(const QNJsonValue& value)
{
    return value.IsString() && !IsMarkedNumber(value);
}

std::string_view JsonText(const QNJsonValue& value)
{
    return std::string_view(value.GetString(), value.GetStringLength());
}

std::string JsonNumberText(const QNJsonValue& value)
{
    if (IsMarkedNumber(value))
    {
        return std::string(value.GetString() + 1, value.GetStringLength() - 1);
    }
    if (value.IsUint64())
    {
        return std::to_string(value.GetUint64());
    }
    if (value.IsInt64())
    {
        return std::to_string(value.GetInt64());
    }
    return std::string();
}

bool JsonInt64(const QNJsonValue& value, std::int64_t& out)
{
    if (!value.IsInt64())
    {
        return false;
    }
    out = value.GetInt64();
    return true;
}

bool JsonUInt64(const QNJsonValue& value, std::uint64_t& out)
{
    if (!value.IsUint64())
    {
        return false;
    }
    out = value.GetUint64();
    return true;
}

bool JsonDouble(const QNJsonValue& value, double& out)
{
    if (value.IsNumber())
    {
        out = value.GetDouble();
        return true;
    }
    if (!IsMarkedNumber(value))
    {
        return false;
    }
    const char* begin = value.GetString() + 1;
    const char* end = value.GetString() + value.GetStringLength();
    // A value beyond the range of a double is no double.
    const auto [p, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && p == end;
}

const QNJsonValue* FindJsonMember(const QNJsonValue& holder, const char* name)
{
    if (!holder.IsObject())
    {
        return nullptr;
    }
    const auto found = holder.FindMember(name);
    return found == holder.MemberEnd() ? nullptr : &found->value;
}

const QNJsonValue& RequiredJsonMember(const QNJsonValue& holder, const char* name)
{
    const QNJsonValue* member = FindJsonMember(holder, name);
    if (member == nullptr)
    {
        ORVANE_THROW(MakeVazedezError("GetMemberElementValueRequiredError", {orvane_wstring(name)}));
    }
    return *member;
}

std::string RequiredJsonText(const QNJsonValue& holder, const char* name)
{
    const QNJsonValue& member = RequiredJsonMember(holder, name);
    if (!IsJsonText(member))
    {
        ORVANE_THROW(MakeVazedezError("GetMemberElementValueRequiredError", {orvane_wstring(name)}));
    }
    return std::string(JsonText(member));
}

std::optional<std::string> OptionalJsonText(const QNJsonValue& holder, const char* name)
{
    const QNJsonValue* member = FindJsonMember(holder, name);
    if (member == nullptr || !IsJsonText(*member))
    {
        return std::nullopt;
    }
    return std::string(JsonText(*member));
}

std::optional<std::int64_t> OptionalJsonInt64(const QNJsonValue& holder, const char* name)
{
    const QNJsonValue* member = FindJsonMember(holder, name);
    std::int64_t value = 0;
    if (member == nullptr || !JsonInt64(*member, value))
    {
        return std::nullopt;
    }
    return value;
}

bool JsonFlag(const QNJsonValue& holder, const char* name)
{
    const QNJsonValue* member = FindJsonMember(holder, name);
    return member != nullptr && member->IsTrue();
}

bool SameAnswerKind(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (lower(a[i]) != lower(b[i]))
        {
            return false;
        }
    }
    return true;
}
} // namespace Orvane::Vazedez
