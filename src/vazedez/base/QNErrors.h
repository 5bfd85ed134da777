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

// "QNAnswerTooLarge": an answer beyond bytes, the most the driver takes of it.
Support::ErrorException AnswerTooLargeError(std::size_t bytes);
} // namespace Orvane::Vazedez
