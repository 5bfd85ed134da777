/*
 * Compares and upper-cases setting names through ICU, independently of the process locale.
 */
#include "support/settings/ConfigurationReader.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Orvane::Support
{
bool WStringCaseInsensitiveLess::operator()(const orvane_wstring& left, const orvane_wstring& right) const
{
    const icu::UnicodeString* a = left.GetUnicodeString();
    const icu::UnicodeString* b = right.GetUnicodeString();
    if (a == nullptr || b == nullptr)
    {
        // A null sorts before any text and two nulls count as equal, which keeps the strict order
        // std::map needs.
        return a == nullptr && b != nullptr;
    }
    return a->caseCompare(*b, U_FOLD_CASE_DEFAULT) < 0;
}

orvane_wstring ToUpperCase(const orvane_wstring& text)
{
    if (text.IsNull())
    {
        return text;
    }
    icu::UnicodeString upper(*text.GetUnicodeString());
    upper.toUpper(icu::Locale::getRoot());
    return orvane_wstring(upper.getBuffer(), upper.length());
}
} // namespace Orvane::Support
