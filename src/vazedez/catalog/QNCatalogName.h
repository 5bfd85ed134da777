// The catalog name "VAZEDEZ#" stands for the server's only catalog: the catalog sources report it
// (also as the schema of tables without one), and statement texts and catalog restrictions lose it
// before they reach the server.
#pragma once

#include "support/text/orvane_wstring.h"

namespace Orvane::Vazedez
{
inline constexpr char16_t kCatalogName[] = u"VAZEDEZ#";

// Replaces each catalog prefix by one blank: the quoted name "VAZEDEZ#" (exact case) followed by
// a full stop, and the bare name in any letter case followed by a full stop. String literals,
// other quoted names and comments are left as they are.
Support::orvane_wstring StripCatalogName(const Support::orvane_wstring& sql);
} // namespace Orvane::Vazedez
