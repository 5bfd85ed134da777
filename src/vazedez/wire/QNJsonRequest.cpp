/*
 * Builds the request text in one pass: the constructor opens the object, each member call appends
 * a name and its value, and Finish closes it. Nothing is kept apart from the buffer, so members
 * appear in call order and a repeated name is written twice.
 */
#include "vazedez/wire/QNJsonRequest.h"

namespace Orvane::Vazedez
{
namespace
{
rapidjson::SizeType Size(std::string_view text)
{
    return static_cast<rapidjson::SizeType>(text.size());
}
} // namespace

QNJsonRequest::QNJsonRequest(const char* operation) : m_buffer(nullptr, 256), m_writer(m_buffer)
{
    m_writer.StartObject();
    Text("request", operation);
}

QNJsonRequest::Writer& QNJsonRequest::Member(const char* member)
{
    // The caller must write exactly one value before the next member or Finish.
    m_writer.Key(member);
    return m_writer;
}

QNJsonRequest& QNJsonRequest::Text(const char* member, std::string_view value)
{
    Member(member).String(value.data(), Size(value));
    return *this;
}

QNJsonRequest& QNJsonRequest::TextOrNull(const char* member, std::string_view value)
{
    return value.empty() ? Null(member) : Text(member, value);
}

QNJsonRequest& QNJsonRequest::Null(const char* member)
{
    Member(member).Null();
    return *this;
}

QNJsonRequest& QNJsonRequest::Int64(const char* member, std::int64_t value)
{
    Member(member).Int64(value);
    return *this;
}

QNJsonRequest& QNJsonRequest::Uint64(const char* member, std::uint64_t value)
{
    Member(member).Uint64(value);
    return *this;
}

QNJsonRequest& QNJsonRequest::Bool(const char* member, bool value)
{
    Member(member).Bool(value);
    return *this;
}

std::string_view QNJsonRequest::Finish()
{
    // The flag lets Finish be called again without a second closing brace; members must not be
    // added after it.
    if (!m_finished)
    {
        m_writer.EndObject();
        m_finished = true;
    }
    // The view points into m_buffer, so it must not outlive this request.
    return std::string_view(m_buffer.GetString(), m_buffer.GetSize());
}
} // namespace Orvane::Vazedez
