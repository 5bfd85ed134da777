// The authentication mechanisms of a connection ("AuthMech") as the setup shows and stores them.
#pragma once

#include "support/text/orvane_wstring.h"
#include "vazedez/base/QNConnectionSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Orvane::Vazedez
{
using AuthMech = QNAuthMech;

// The mechanism of a text as a connection reads it; none for a text that is no number or a
// number outside 0 to 3.
std::optional<std::int32_t> ParseAuthMech(const Support::orvane_wstring& text);

// The decimal text; a code outside 0 to 3 gives "0".
std::string AuthMechToString(std::int32_t code);
// As ParseAuthMech, with 0 for anything else.
std::int32_t StringToAuthMech(const std::string& text);
std::int32_t WStringToAuthMech(const Support::orvane_wstring& text);
// "No Authentication", "User Name and Password", "Hosted Gateway Service", "Kerberos"; a code
// outside 0 to 3 gives the name of 0.
const char* GetAuthMechDisplayName(std::int32_t code);
} // namespace Orvane::Vazedez
