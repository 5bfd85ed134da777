// Encoding names as settings write them (or as ICU reports its default) mapped to EncodingType,
// resolved through ICU's aliases.
#pragma once

#include "support/text/EncodingType.h"

#include <map>
#include <string>

namespace Orvane::Support
{
class ICUUtils
{
public:
    // The encoding for a name, trying ICU's aliases of the name when the name itself is not
    // listed; throws "EncodingNotRecog" when nothing resolves.
    static EncodingType GetEncodingEnum(const std::string& name);

    // The encoding listed under the name (compared upper-cased), or kEncInvalid.
    static EncodingType LookUpEncodingName(const std::string& name);

    // The process's narrow-text encoding: nl_langinfo(CODESET), else ICU's default converter;
    // ASCII (the C locale) means UTF-8.
    static EncodingType GetDefaultAnsiEncoding();

    // Upper-case name -> encoding: every canonical name and a few common aliases.
    static const std::map<std::string, EncodingType>& GetEncodingNameMap();
};
} // namespace Orvane::Support
