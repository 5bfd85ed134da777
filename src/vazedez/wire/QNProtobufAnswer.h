// The protobuf dialect's envelope on both ways: a request travels as a WireMessage named
// "org.apache.calcite.avatica.proto.Requests$" + its type, an answer as one named
// "org.apache.calcite.avatica.proto.Responses$" + its type. Answers are checked before use: the
// bounded parse must take the envelope and its content whole, and the name must be the one
// expected; the server's ErrorResponse becomes the server's error.
#pragma once

#include "support/exceptions/ErrorException.h"

#include <functional>
#include <google/protobuf/message_lite.h>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
inline constexpr std::string_view kRequestNamePrefix = "org.apache.calcite.avatica.proto.Requests$";
inline constexpr std::string_view kResponseNamePrefix = "org.apache.calcite.avatica.proto.Responses$";

// The name of message's type without its package: the name an envelope gives it after its prefix.
std::string MessageTypeName(const google::protobuf::MessageLite& message);

// The HTTP body of a request: the envelope named for the request's own message type.
std::string WrapRequest(const google::protobuf::MessageLite& request);

// Reads the answer to a request of requestType into response, which names the expected type. An
// envelope named ErrorResponse raises the server's error (MakeServerError); anything else that
// is not the expected answer raises "QNAvaticaProtobufResponseError" (request type, the answer's
// bytes described).
void ReadAnswer(std::string_view answer, std::string_view requestType,
                google::protobuf::MessageLite& response);

// The same for an answer named responseType whose message decode reads (false for bytes it
// refuses) instead of the protobuf runtime.
void ReadAnswer(std::string_view answer, std::string_view requestType, std::string_view responseType,
                const std::function<bool(std::string_view)>& decode);

// The server's ErrorResponse carried by the body of a failed exchange, as its error; none when
// the body holds no ErrorResponse.
std::optional<Support::ErrorException> DecodeErrorAnswer(std::string_view answer);
} // namespace Orvane::Vazedez
