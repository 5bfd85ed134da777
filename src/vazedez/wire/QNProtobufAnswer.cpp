#include "vazedez/wire/QNProtobufAnswer.h"

#include "common.pb.h"
#include "responses.pb.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/ParseFromNetwork.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNServerError.h"

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
bool IsNamed(const Protobuf::WireMessage& envelope, std::string_view type)
{
    const std::string& name = envelope.name();
    return name.size() == kResponseNamePrefix.size() + type.size() &&
           std::string_view(name).substr(0, kResponseNamePrefix.size()) == kResponseNamePrefix &&
           std::string_view(name).substr(kResponseNamePrefix.size()) == type;
}

std::optional<Support::ErrorException> ErrorOfEnvelope(const Protobuf::WireMessage& envelope)
{
    Protobuf::ErrorResponse error;
    if (!IsNamed(envelope, Protobuf::ErrorResponse::descriptor()->name()) ||
        !Protobuf::ParseFromNetwork(envelope.wrapped_message(), error))
    {
        return std::nullopt;
    }
    // error_code is unsigned on the wire: -1 arrives as 4294967295.
    return MakeServerError(error.error_message(), error.sql_state(),
                           static_cast<std::int32_t>(error.error_code()));
}
} // namespace

std::string WrapRequest(const google::protobuf::Message& request)
{
    Protobuf::WireMessage envelope;
    std::string name(kRequestNamePrefix);
    name += request.GetDescriptor()->name();
    envelope.set_name(name);
    request.SerializeToString(envelope.mutable_wrapped_message());
    return envelope.SerializeAsString();
}

void ReadAnswer(std::string_view answer, std::string_view requestType, google::protobuf::Message& response)
{
    Protobuf::WireMessage envelope;
    if (Protobuf::ParseFromNetwork(answer, envelope))
    {
        if (IsNamed(envelope, response.GetDescriptor()->name()) &&
            Protobuf::ParseFromNetwork(envelope.wrapped_message(), response))
        {
            return;
        }
        if (std::optional<Support::ErrorException> error = ErrorOfEnvelope(envelope))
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
    Protobuf::WireMessage envelope;
    if (answer.empty() || !Protobuf::ParseFromNetwork(answer, envelope))
    {
        return std::nullopt;
    }
    return ErrorOfEnvelope(envelope);
}
} // namespace Orvane::Vazedez
