#include "vazedez/wire/QNProtobufAnswer.h"

#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/ParseFromNetwork.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNServerError.h"

#include <cstdint>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
// An answer's envelope: its name, and its wrapped message as a view into the answer (a fetch
// answer is parsed where it was received, not copied out first).
struct Envelope
{
    std::string name;
    std::string_view wrapped;
};

// Reads the envelope as the bounded parse reads a message: within maxBytes, a UTF-8 name, the
// input taken whole; other fields are skipped, the last of a repeated field holds.
std::optional<Envelope> ReadEnvelope(std::string_view answer, std::size_t maxBytes = Protobuf::kMaxAnswerBytes)
{
    using google::protobuf::internal::WireFormatLite;
    if (answer.size() > maxBytes)
    {
        return std::nullopt;
    }
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(answer.data()),
                                                 static_cast<int>(answer.size()));
    input.SetRecursionLimit(Protobuf::kMaxNestingDepth);
    Envelope envelope;
    while (const std::uint32_t tag = input.ReadTag())
    {
        const int field = WireFormatLite::GetTagFieldNumber(tag);
        const WireFormatLite::WireType type = WireFormatLite::GetTagWireType(tag);
        if ((field == 1 || field == 2) && type == WireFormatLite::WIRETYPE_LENGTH_DELIMITED)
        {
            std::uint32_t length = 0;
            if (!input.ReadVarint32(&length))
            {
                return std::nullopt;
            }
            const auto at = static_cast<std::size_t>(input.CurrentPosition());
            if (length > answer.size() - at || !input.Skip(static_cast<int>(length)))
            {
                return std::nullopt;
            }
            const std::string_view bytes = answer.substr(at, length);
            if (field == 1)
            {
                envelope.name.assign(bytes);
            }
            else
            {
                envelope.wrapped = bytes;
            }
        }
        else if (type == WireFormatLite::WIRETYPE_END_GROUP || !WireFormatLite::SkipField(&input, tag))
        {
            return std::nullopt;
        }
    }
    if (!input.ConsumedEntireMessage() || input.CurrentPosition() != static_cast<int>(answer.size()) ||
        !WireFormatLite::VerifyUtf8String(envelope.name.data(), static_cast<int>(envelope.name.size()),
                                          WireFormatLite::PARSE, "name"))
    {
        return std::nullopt;
    }
    return envelope;
}

bool IsNamed(const Envelope& envelope, std::string_view type)
{
    const std::string_view name = envelope.name;
    return name.size() == kResponseNamePrefix.size() + type.size() &&
           name.substr(0, kResponseNamePrefix.size()) == kResponseNamePrefix &&
           name.substr(kResponseNamePrefix.size()) == type;
}

std::optional<Support::ErrorException> ErrorOfEnvelope(const Envelope& envelope)
{
    Protobuf::ErrorResponse error;
    if (!IsNamed(envelope, MessageTypeName(error)) || !Protobuf::ParseFromNetwork(envelope.wrapped, error))
    {
        return std::nullopt;
    }
    // error_code is unsigned on the wire: -1 arrives as 4294967295.
    return MakeServerError(error.error_message(), error.sql_state(),
                           static_cast<std::int32_t>(error.error_code()));
}
} // namespace

std::string MessageTypeName(const google::protobuf::MessageLite& message)
{
    // The lite runtime knows a type by its full name only; the schema's types are not nested.
    std::string name = message.GetTypeName();
    name.erase(0, name.rfind('.') + 1);
    return name;
}

std::string WrapRequest(const google::protobuf::MessageLite& request)
{
    Protobuf::WireMessage envelope;
    std::string name(kRequestNamePrefix);
    name += MessageTypeName(request);
    envelope.set_name(name);
    request.SerializeToString(envelope.mutable_wrapped_message());
    return envelope.SerializeAsString();
}

void ReadAnswer(std::string_view answer, std::string_view requestType,
                google::protobuf::MessageLite& response)
{
    ReadAnswer(answer, requestType, MessageTypeName(response),
               [&](std::string_view wrapped) { return Protobuf::ParseFromNetwork(wrapped, response); });
}

void ReadAnswer(std::string_view answer, std::string_view requestType, std::string_view responseType,
                const std::function<bool(std::string_view)>& decode)
{
    // The decode bounds the size of what it reads itself (an answer of rows may be larger).
    if (const std::optional<Envelope> envelope = ReadEnvelope(answer, Protobuf::kMaxRowsAnswerBytes))
    {
        if (IsNamed(*envelope, responseType) && decode(envelope->wrapped))
        {
            return;
        }
        if (std::optional<Support::ErrorException> error = ErrorOfEnvelope(*envelope))
        {
            ORVANE_THROW(*error);
        }
    }
    ORVANE_THROW(MakeVazedezError("QNAvaticaProtobufResponseError",
                                  {orvane_wstring::FromUTF8(std::string(requestType)),
                                   orvane_wstring::FromUTF8(DescribeAnswerBytes(answer))}));
}

std::optional<Support::ErrorException> DecodeErrorAnswer(std::string_view answer)
{
    if (answer.empty())
    {
        return std::nullopt;
    }
    const std::optional<Envelope> envelope = ReadEnvelope(answer);
    return envelope ? ErrorOfEnvelope(*envelope) : std::nullopt;
}
} // namespace Orvane::Vazedez
