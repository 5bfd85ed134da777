// One request of the JSON dialects being written: a compact JSON object whose first member is
// "request", the operation's name. Texts are escaped as JSON does (control characters, CR and LF
// among them, become escapes), so the text is always one line.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string_view>

namespace Orvane::Vazedez
{
class QNJsonRequest
{
public:
    using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

    explicit QNJsonRequest(const char* operation);
    QNJsonRequest(const QNJsonRequest&) = delete;
    QNJsonRequest& operator=(const QNJsonRequest&) = delete;

    QNJsonRequest& Text(const char* member, std::string_view value);
    // null for an empty text.
    QNJsonRequest& TextOrNull(const char* member, std::string_view value);
    QNJsonRequest& Null(const char* member);
    QNJsonRequest& Int64(const char* member, std::int64_t value);
    QNJsonRequest& Uint64(const char* member, std::uint64_t value);
    QNJsonRequest& Bool(const char* member, bool value);
    // The member's name; its value is written through GetWriter.
    Writer& Member(const char* member);
    Writer& GetWriter() { return m_writer; }

    // Closes the object; the request text.
    std::string_view Finish();

private:
    rapidjson::StringBuffer m_buffer;
    Writer m_writer;
    bool m_finished = false;
};
} // namespace Orvane::Vazedez
