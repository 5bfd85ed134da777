// Whether bytes are whole, valid characters of their encoding.
#pragma once

#include "support/text/EncodingType.h"

#include <cstdint>

namespace Orvane::Support
{
// False when the text holds an invalid byte sequence or a lone surrogate, or ends inside a
// character. Encodings the system's own transcoders do not cover are taken as they are.
bool IsWellFormedText(const void* data, std::int32_t byteLength, EncodingType encoding);
} // namespace Orvane::Support
