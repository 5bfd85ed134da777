/*
 * Resolves an encoding name by looking up its upper-cased form in one table and, failing that, by
 * trying the names ICU lists as its aliases. The table is built on first use and is constant from
 * then on. The default narrow-text encoding takes the same path, so a system code page that cannot
 * be resolved throws just as an unknown setting does.
 */
#include "support/text/icu/ICUUtils.h"

#include "support/text/TextErrors.h"

#include <unicode/ucnv.h>

#include <langinfo.h>

#include <cctype>
#include <utility>

namespace Orvane::Support
{
namespace
{
std::string ToUpperAscii(std::string text)
{
    for (char& c : text)
    {
        // toupper is undefined for negative values, which a plain char above 0x7F can have, hence
        // the cast.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::map<std::string, EncodingType> BuildEncodingNameMap()
{
    std::map<std::string, EncodingType> map;
    for (std::int32_t e = 0; e < kEncodingCount; ++e)
    {
        const auto encoding = static_cast<EncodingType>(e);
        map.emplace(ToUpperAscii(GetCanonicalEncodingName(encoding)), encoding);
    }
    static constexpr std::pair<const char*, std::int32_t> kFurtherNames[] = {
        {"ISO-2022-JP-1", 17}, {"JIS_ENCODING", 17}, {"SHIFT-JIS", 18},   {"ISO-646-IRV", 20},
        {"ISO-2022-KR", 22},   {"ISO-2022-JP", 24},  {"ISO-2022-JP-2", 25}, {"TIS-620", 90},
        {"WINDOWS-949", 111},  {"IBM-1363", 112},    {"WINDOWS-936", 113}, {"WINDOWS-950", 115},
    };
    for (const auto& [name, value] : kFurtherNames)
    {
        // emplace keeps an existing entry, so a canonical name wins over a further name spelled
        // the same. These names are not folded here and must be written in upper case to be found.
        map.emplace(name, static_cast<EncodingType>(value));
    }
    return map;
}
} // namespace

const std::map<std::string, EncodingType>& ICUUtils::GetEncodingNameMap()
{
    static const std::map<std::string, EncodingType> map = BuildEncodingNameMap();
    return map;
}

EncodingType ICUUtils::LookUpEncodingName(const std::string& name)
{
    const auto& map = GetEncodingNameMap();
    const auto found = map.find(ToUpperAscii(name));
    return found == map.end() ? kEncInvalid : found->second;
}

EncodingType ICUUtils::GetEncodingEnum(const std::string& name)
{
    EncodingType result = LookUpEncodingName(name);
    if (result == kEncInvalid)
    {
        UErrorCode status = U_ZERO_ERROR;
        const std::uint16_t aliases = ucnv_countAliases(name.c_str(), &status);
        for (std::uint16_t i = 0; i < aliases && result == kEncInvalid; ++i)
        {
            // ICU calls do nothing while the status holds an error, so one failed alias would
            // block those after it.
            status = U_ZERO_ERROR;
            const char* alias = ucnv_getAlias(name.c_str(), i, &status);
            if (alias != nullptr && U_SUCCESS(status))
            {
                result = LookUpEncodingName(alias);
            }
        }
    }
    if (result == kEncInvalid)
    {
        ThrowTextError("EncodingNotRecog");
    }
    return result;
}

EncodingType ICUUtils::GetDefaultAnsiEncoding()
{
    const char* name = nl_langinfo(CODESET);
    if (name == nullptr || *name == '\0')
    {
        name = ucnv_getDefaultName();
    }
    const EncodingType encoding = GetEncodingEnum(name);
    // The C locale reports ASCII; its narrow text is read as UTF-8, of which ASCII is a subset.
    return encoding == kEncUsAscii || encoding == kEncIso646Irv ? kEncUtf8 : encoding;
}
} // namespace Orvane::Support
