#include "vazedez/wire/QNWrongKindError.h"

#include "support/numbers/NumberConverter.h"
#include "vazedez/base/QNErrors.h"

namespace Orvane::Vazedez
{
using Support::NumberConverter;

Support::ErrorException WrongKindError(std::int16_t sqlType, const Support::orvane_wstring& kind,
                                       std::size_t column, const Support::orvane_wstring& columnName,
                                       std::uint64_t row)
{
    return MakeVazedezError("QNWrongStmtResultError",
                            {NumberConverter::ConvertInt16ToWString(sqlType), kind,
                             NumberConverter::ConvertUInt64ToWString(static_cast<std::uint64_t>(column) + 1),
                             columnName, NumberConverter::ConvertUInt64ToWString(row + 1)});
}
} // namespace Orvane::Vazedez
