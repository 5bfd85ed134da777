// Reading the product-information file: one AES-256-CBC stream over the whole file holding an XML
// text whose leaf elements are the properties.
#pragma once

#include "driver_support/DSProductHelper.h"

#include <string_view>

namespace Orvane::DriverSupport
{
// No properties when the file cannot be opened or read, or does not decrypt as a whole.
DSProductProperties ReadProductFile(const Support::orvane_wstring& path, const DSCipherKey& key);

// Element name -> trimmed text of every element that holds no other element; a later element of
// the same name wins. The text is UTF-8; what was read before a parse error stays.
DSProductProperties ParseProductXml(std::string_view text);
} // namespace Orvane::DriverSupport
