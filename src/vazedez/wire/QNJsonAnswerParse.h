// The parse every JSON answer goes through, whether it is read into a document or partly streamed
// into a column frame: the parser's flags, the bound on nesting, the exact text of numbers that
// are no 64-bit integers, the document built from the parser's events, and the diagnostic of an
// answer that is no JSON.
#pragma once

#include "vazedez/wire/QNJsonValues.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <string_view>

namespace Orvane::Vazedez
{
// The reader's recursive parse with its own integer parse; the handlers bound the nesting before
// the parser descends a level, so the parser's stack stays small.
inline constexpr unsigned kJsonParseFlags = rapidjson::kParseValidateEncodingFlag;

// The handlers read a number's text from the stream, which must be the parser's own, not a copy.
static_assert(rapidjson::StreamTraits<rapidjson::MemoryStream>::copyOptimization == 0);

// The text of the number the parser has just read (a fraction, an exponent or an integer beyond
// 64 bits): it ends where the parser stands and starts after the delimiter before it.
std::string_view NumberTextBefore(const rapidjson::MemoryStream& stream);

// "RapidJSONParseError": the parser's reason (or the nesting bound's) and the answer described.
[[noreturn]] void ThrowJsonParseError(const rapidjson::Reader& reader, std::string_view answer);

// The levels of objects and arrays open in an answer; entering the one beyond kMaxJsonDepth
// fails, which ends the parse.
class QNJsonNesting
{
public:
    bool Enter() { return ++m_depth <= kMaxJsonDepth; }
    void Leave() { --m_depth; }
    int Depth() const { return m_depth; }

private:
    int m_depth = 0;
};

// Builds a document from the parser's events: integers that fit 64 bits become numbers, every
// other number a marked text (see QNJsonValues.cpp).
class QNJsonDocumentHandler
{
public:
    QNJsonDocumentHandler(rapidjson::Document& document, const rapidjson::MemoryStream& stream,
                          QNJsonNesting& nesting)
        : m_document(document), m_stream(stream), m_nesting(nesting)
    {
    }

    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    // The parser reads integers of up to 64 bits exactly.
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned u) { return m_document.Uint(u); }
    bool Int64(std::int64_t i) { return m_document.Int64(i); }
    bool Uint64(std::uint64_t u) { return m_document.Uint64(u); }
    bool Double(double);
    // Never heard: the parser hands numbers over parsed, not as text.
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return m_document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy)
    {
        return m_document.Key(text, length, copy);
    }
    bool StartObject() { return m_nesting.Enter() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType members)
    {
        m_nesting.Leave();
        return m_document.EndObject(members);
    }
    bool StartArray() { return m_nesting.Enter() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements)
    {
        m_nesting.Leave();
        return m_document.EndArray(elements);
    }

private:
    rapidjson::Document& m_document;
    const rapidjson::MemoryStream& m_stream;
    QNJsonNesting& m_nesting;
};
} // namespace Orvane::Vazedez
