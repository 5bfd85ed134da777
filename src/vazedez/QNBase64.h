// Base64 in the standard alphabet ("+" and "/"), padded with "=": the text form in which the
// server takes binary parameter values.
#pragma once

#include <cstddef>
#include <string>

namespace Orvane::Vazedez
{
std::string EncodeBase64(const void* bytes, std::size_t length);
} // namespace Orvane::Vazedez
