#include "support/platform/LoadTimeConstants.h"

#include "support/numbers/NumberConverter.h"
#include "support/text/icu/ICUUtils.h"
#include "support/text/orvane_wstring.h"

#include <string>

namespace Orvane::Support
{
namespace
{
orvane_wstring FromBytes(std::string_view text)
{
    return orvane_wstring(std::string(text));
}

// One object, so that the texts are built in member order and destroyed in the reverse order.
// They may be built before the platform exists: the wide-string constructors then convert
// through ICU directly, to the same text.
struct SupportTexts
{
    orvane_wstring falseWord{"false"};
    orvane_wstring noWord{"no"};
    orvane_wstring invalidArgumentKey{"InvalidArgument"};
    orvane_wstring invalidOperationKey{"InvalidOperation"};
    orvane_wstring positiveInfinity{FromBytes(NumberConverter::kInfinityText)};
    orvane_wstring negativeInfinity{FromBytes(NumberConverter::kNegativeInfinityText)};
    orvane_wstring notANumber{FromBytes(NumberConverter::kNanText)};
    orvane_wstring empty{std::string()};
    orvane_wstring quote{"'"};
    orvane_wstring hexPrefix{"0x"};
};

const SupportTexts& Texts()
{
    static const SupportTexts texts;
    return texts;
}
} // namespace

const orvane_wstring& LoadTimeConstants::FalseWord()
{
    return Texts().falseWord;
}

const orvane_wstring& LoadTimeConstants::NoWord()
{
    return Texts().noWord;
}

const orvane_wstring& LoadTimeConstants::InvalidArgumentKey()
{
    return Texts().invalidArgumentKey;
}

const orvane_wstring& LoadTimeConstants::InvalidOperationKey()
{
    return Texts().invalidOperationKey;
}

const orvane_wstring& LoadTimeConstants::PositiveInfinityText()
{
    return Texts().positiveInfinity;
}

const orvane_wstring& LoadTimeConstants::NegativeInfinityText()
{
    return Texts().negativeInfinity;
}

const orvane_wstring& LoadTimeConstants::NotANumberText()
{
    return Texts().notANumber;
}

const orvane_wstring& LoadTimeConstants::EmptyText()
{
    return Texts().empty;
}

const orvane_wstring& LoadTimeConstants::QuoteText()
{
    return Texts().quote;
}

const orvane_wstring& LoadTimeConstants::HexPrefixText()
{
    return Texts().hexPrefix;
}

void LoadTimeConstants::Build()
{
    Texts();
    // Built whole here, before any thread can look a name up, so that lookups need no lock.
    ICUUtils::GetEncodingNameMap();
}
} // namespace Orvane::Support
