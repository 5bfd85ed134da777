// The answers of the JSON dialects as a whole: the kind an answer names in "response", and the
// server's error answer ({"response":"error", "errorMessage", "sqlState", "errorCode"}), which
// comes with a failed HTTP status or, from some servers, with success.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "vazedez/wire/QNJsonValues.h"

#include <optional>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
// The text of the root's "response": "GetMemberElementValueRequiredError" ("response") when the
// root is no object or has no text there.
std::string AnswerKind(const QNJsonValue& root);

// The server's error of an error answer (MakeServerError); none for any other value.
std::optional<Support::ErrorException> ErrorOfAnswer(const QNJsonValue& root);
// The same for an answer text that may not be JSON at all.
std::optional<Support::ErrorException> DecodeJsonErrorAnswer(std::string_view answer);

// Parses the answer; an error answer raises the server's error, and an answer of another kind
// than expected "QNAvaticaResponseMismatchError" (expected, received).
void ReadJsonAnswer(std::string_view answer, const char* expectedKind, rapidjson::Document& document);
} // namespace Orvane::Vazedez
