#include "vazedez/wire/QNJsonValues.h"

#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNServerError.h"

#include <charconv>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
// A number kept as text is a string whose first byte is one valid UTF-8 never holds.
constexpr char kNumberMark = '\xFF';

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;

bool IsMarkedNumber(const QNJsonValue& value)
{
    return value.IsString() && value.GetStringLength() > 0 && value.GetString()[0] == kNumberMark;
}

// Builds the document from the parser's events: integers that fit 64 bits become numbers, every
// other number a marked text; deeper nesting than kMaxJsonDepth ends the parse.
class AnswerHandler
{
public:
    explicit AnswerHandler(rapidjson::Document& document) : m_document(document) {}

    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned u) { return m_document.Uint(u); }
    bool Int64(std::int64_t i) { return m_document.Int64(i); }
    bool Uint64(std::uint64_t u) { return m_document.Uint64(u); }
    bool Double(double d) { return m_document.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        const char* end = text + length;
        if (std::string_view(text, length).find_first_of(".eE") == std::string_view::npos)
        {
            std::int64_t signedValue = 0;
            if (const auto [p, ec] = std::from_chars(text, end, signedValue); ec == std::errc() && p == end)
            {
                return m_document.Int64(signedValue);
            }
            std::uint64_t unsignedValue = 0;
            if (const auto [p, ec] = std::from_chars(text, end, unsignedValue); ec == std::errc() && p == end)
            {
                return m_document.Uint64(unsignedValue);
            }
        }
        m_scratch.assign(1, kNumberMark);
        m_scratch.append(text, length);
        return m_document.String(m_scratch.data(), static_cast<rapidjson::SizeType>(m_scratch.size()), true);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return m_document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_document.Key(text, length, copy); }
    bool StartObject() { return Enter() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType members)
    {
        --m_depth;
        return m_document.EndObject(members);
    }
    bool StartArray() { return Enter() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements)
    {
        --m_depth;
        return m_document.EndArray(elements);
    }

private:
    bool Enter() { return ++m_depth <= kMaxJsonDepth; }

    rapidjson::Document& m_document;
    std::string m_scratch;
    int m_depth = 0;
};
} // namespace

void ParseJsonAnswer(std::string_view answer, rapidjson::Document& document)
{
    rapidjson::Reader reader;
    auto generate = [&](rapidjson::Document& target) {
        rapidjson::MemoryStream stream(answer.data(), answer.size());
        AnswerHandler handler(target);
        return !reader.Parse<kParseFlags>(stream, handler).IsError();
    };
    document.Populate(generate);
    if (reader.HasParseError())
    {
        const std::string text = reader.GetParseErrorCode() == rapidjson::kParseErrorTermination
                                     ? "The answer nests deeper than " + std::to_string(kMaxJsonDepth) + " levels."
                                     : rapidjson::GetParseError_En(reader.GetParseErrorCode());
        ORVANE_THROW(MakeVazedezError("RapidJSONParseError",
                                      {orvane_wstring(text), orvane_wstring(DescribeAnswerBytes(answer))}));
    }
}

QNJsonKind JsonKind(const QNJsonValue& value)
{
    if (IsMarkedNumber(value))
    {
        return kJsonNumber;
    }
    return static_cast<QNJsonKind>(value.GetType());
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
