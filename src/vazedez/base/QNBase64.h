// Base64 in the standard alphabet ("+" and "/"), padded with "=": the text form in which the
// server takes binary parameter values and the JSON dialects send binary values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
std::string EncodeBase64(const void* bytes, std::size_t length);
// The bytes of a Base64 text: groups of four characters, the last one padded with "=" (or left
// short, as some writers do). None for a character outside the alphabet or padding amid the text.
std::optional<std::string> DecodeBase64(std::string_view text);
} // namespace Orvane::Vazedez
