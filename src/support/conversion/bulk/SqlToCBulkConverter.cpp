#include "support/conversion/bulk/SqlToCBulkConverter.h"

#include "support/exceptions/InvalidArgumentException.h"
#include "support/numbers/TypedDataErrors.h"
#include "support/trace/TraceMacros.h"

#include <string>

namespace Orvane::Support::BulkRows
{
namespace
{
constexpr const char* kSourceFile = "conversion/bulk/SqlToCBulkConverter";
} // namespace

void ThrowInvalidSource()
{
    const MessageParameters msgParams{orvane_wstring(kSourceFile), orvane_wstring(std::to_string(__LINE__))};
    ORVANE_THROW(InvalidArgumentException(SupportError(SI_ERR_INVALID_ARG), msgParams));
}

void ThrowCustomLayout()
{
    TypedDataErrors::ThrowInvalidOperation("SqlToCBulkConverter::ConvertCustom", kSourceFile, __LINE__);
}
} // namespace Orvane::Support::BulkRows
