/*
 * Answers questions about C type codes by looking them up in the TypeFacts tables. The class
 * questions share one helper that tests a code's class bits against a mask, while the name and the
 * metadata flag come from the code's row. The custom-type methods return fixed answers and ignore
 * the code, which leaves them to a derived class to override.
 */
#include "support/typed_data/CTypeUtilities.h"

#include "support/numbers/NumberConverter.h"
#include "support/typed_data/TypeFacts.h"

namespace Orvane::Support
{
namespace
{
// True when the code has at least one of the given classes, so masks can be joined with | to ask
// for either.
bool Has(std::int16_t code, std::uint16_t classes)
{
    return (TypeFacts::Classes(TypeFacts::IndexOfCCode(code)) & classes) != 0;
}
} // namespace

bool CTypeUtilities::IsCharacterOrBinaryType(std::int16_t code) const
{
    return Has(code, kTcNarrowCharacter | kTcWideCharacter | kTcBinary);
}

bool CTypeUtilities::IsApproximateNumericType(std::int16_t code) const
{
    return Has(code, kTcApproximateNumeric);
}

bool CTypeUtilities::IsExactNumericType(std::int16_t code) const
{
    return Has(code, kTcExactNumeric);
}

bool CTypeUtilities::IsDatetimeType(std::int16_t code) const
{
    return Has(code, kTcDatetime);
}

bool CTypeUtilities::IsIntegerType(std::int16_t code) const
{
    return Has(code, kTcInteger);
}

bool CTypeUtilities::IsIntervalType(std::int16_t code) const
{
    return Has(code, kTcInterval);
}

bool CTypeUtilities::IsCustomType(std::int16_t) const
{
    return false;
}

bool CTypeUtilities::IsCustomConversionSupported(std::int16_t, std::int16_t) const
{
    return false;
}

std::int32_t CTypeUtilities::GetCustomTypeSize(std::int16_t) const
{
    return 4;
}

bool CTypeUtilities::IsTimeWithFractionType(std::int16_t code) const
{
    return Has(code, kTcTimeWithFraction);
}

orvane_wstring CTypeUtilities::GetTypeName(std::int16_t code) const
{
    const CCodeRow* row = TypeFacts::FindCCode(code);
    // A row can exist without being marked as named; its code is then given as decimal text, like
    // an unknown one.
    if (row != nullptr && row->named)
    {
        return orvane_wstring(row->name.data(), static_cast<std::ptrdiff_t>(row->name.size()));
    }
    return NumberConverter::ConvertInt16ToWString(code);
}

bool CTypeUtilities::GetMetadataFlag(std::int16_t code) const
{
    const CCodeRow* row = TypeFacts::FindCCode(code);
    // An unknown code answers true, and the null test must come first because the row is read
    // after it.
    return row == nullptr || TypeFacts::C(row->index).metadataFlag;
}
} // namespace Orvane::Support
