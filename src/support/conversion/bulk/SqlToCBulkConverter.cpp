/*
 * Keeps the failure paths of the bulk row loops out of the header's templates. Two functions throw
 * and so end the whole Convert call, while PostStepFailure turns one row's exception into a posted
 * result, after which the loop goes on.
 */
#include "support/conversion/bulk/SqlToCBulkConverter.h"

#include "support/exceptions/ErrorException.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/numbers/TypedDataErrors.h"
#include "support/trace/TraceMacros.h"

#include <new>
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

void PostStepFailure(IWarningListener& listener)
{
    try
    {
        // Rethrows the exception the caller's catch block is handling, so that its type picks the
        // handler below; with none in flight this would terminate the program.
        throw;
    }
    catch (const ErrorException& e)
    {
        const SqlState state = e.GetCustomState().IsSet() ? e.GetCustomState() : SqlState(e.GetDiagState());
        listener.PostResult(
            ConversionResult(state, e.GetMessageKeyOrText(), e.GetComponentId(), e.IsMessageBuilt()));
    }
    catch (const std::bad_alloc&)
    {
        listener.PostResult(ConversionResult::OUT_OF_MEMORY());
    }
}
} // namespace Orvane::Support::BulkRows
