// Reading the JSON dialects' answers. An answer is parsed as one JSON document; numbers that are
// no 64-bit integers (fractions, exponents, longer integers) keep their exact text, so that a
// decimal is read from its own digits and never through a double. Nesting is bounded and the
// text must be valid UTF-8. The readers below tell each value's kind and read members the way
// the clients, contexts and result sets all need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <rapidjson/document.h>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
using QNJsonValue = rapidjson::Value;

// Answers nest deeper than this only when they are not the server's.
inline constexpr int kMaxJsonDepth = 64;

// Parses the answer into the document; "RapidJSONParseError" (the parser's text, the answer
// described) when it is no single JSON value.
void ParseJsonAnswer(std::string_view answer, rapidjson::Document& document);

// Parses answers one after another in the memory the last one took, so that a reader of many
// large answers (the fetches of a result) does not map and fault fresh pages for each. One answer
// at a time: a document lives until the next Parse.
class QNJsonAnswerSpace
{
public:
    QNJsonAnswerSpace();
    ~QNJsonAnswerSpace();
    QNJsonAnswerSpace(const QNJsonAnswerSpace&) = delete;
    QNJsonAnswerSpace& operator=(const QNJsonAnswerSpace&) = delete;

    // The answer read as ParseJsonAnswer reads it.
    const rapidjson::Document& Parse(std::string_view answer);

private:
    std::unique_ptr<std::max_align_t[]> m_memory;
    std::size_t m_bytes = 0;
    std::optional<rapidjson::MemoryPoolAllocator<>> m_allocator;
    std::optional<rapidjson::Document> m_document;
};

// The kinds of JSON values.
enum QNJsonKind : std::uint16_t
{
    kJsonNull = 0,
    kJsonFalse = 1,
    kJsonTrue = 2,
    kJsonObject = 3,
    kJsonArray = 4,
    kJsonString = 5,
    kJsonNumber = 6,
};

QNJsonKind JsonKind(const QNJsonValue& value);
// The kind's name in JSON's own terms ("string", "number", ...), as diagnostics show it.
const char16_t* JsonKindName(QNJsonKind kind);
bool IsJsonNumber(const QNJsonValue& value);
bool IsJsonText(const QNJsonValue& value);
// The text of a string value (callers check IsJsonText first).
std::string_view JsonText(const QNJsonValue& value);
// The exact text of a number value as the server wrote it (integers in plain decimal).
std::string JsonNumberText(const QNJsonValue& value);
// A number that is an integer in the range; false for anything else.
bool JsonInt64(const QNJsonValue& value, std::int64_t& out);
bool JsonUInt64(const QNJsonValue& value, std::uint64_t& out);
// A number as the nearest double; false for a value that is no number.
bool JsonDouble(const QNJsonValue& value, double& out);

// The member of an object; null when the holder is no object or lacks it.
const QNJsonValue* FindJsonMember(const QNJsonValue& holder, const char* name);
// The member of an object; "GetMemberElementValueRequiredError" (name) when it is missing.
const QNJsonValue& RequiredJsonMember(const QNJsonValue& holder, const char* name);
// The text of a member that must be a string ("GetMemberElementValueRequiredError" otherwise).
std::string RequiredJsonText(const QNJsonValue& holder, const char* name);
// Optional members: the value when the member is there and of the kind, else none.
std::optional<std::string> OptionalJsonText(const QNJsonValue& holder, const char* name);
std::optional<std::int64_t> OptionalJsonInt64(const QNJsonValue& holder, const char* name);
// True only for a member that is JSON true.
bool JsonFlag(const QNJsonValue& holder, const char* name);

// Equal ignoring the letter case of ASCII letters.
bool SameAnswerKind(std::string_view a, std::string_view b);
} // namespace Orvane::Vazedez
