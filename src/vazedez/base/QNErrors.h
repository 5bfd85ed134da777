// Failures of the Vazedez driver: component 101, whose texts are in the message file
// "QNMessages"; a general error (HY000) unless the caller names another state.
#pragma once

#include "support/exceptions/ErrorException.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Vazedez
{
inline constexpr std::int32_t kVazedezComponent = 101;

Support::ErrorException MakeVazedezError(const char* messageKey, const Support::MessageParameters& params = {},
                                         Support::DiagState state = Support::DIAG_GENERAL_ERROR);

// True for a failure that says the connection to the server is gone: the link broke after the
// connect ("QNCommunicationLinkFailure") or the server no longer knows the connection
// ("QNConnectionLost"). A statement's error, a time limit or a cancel says nothing of the kind.
bool SaysConnectionIsGone(const Support::ErrorException& failure);

// "QNAnswerTooLarge": an answer beyond bytes, the most the driver takes of it.
Support::ErrorException AnswerTooLargeError(std::size_t bytes);
} // namespace Orvane::Vazedez
