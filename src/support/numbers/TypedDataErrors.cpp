/*
 * Builds the exceptions of the typed-data layer and the number converters and throws them, so that
 * callers hand over only a code or key and a few plain values. None of the functions returns.
 * ThrowNumericArithmetic goes through ThrowSupport, while the two functions that take a source
 * position share SourcePosition for their parameter list.
 */
#include "support/numbers/TypedDataErrors.h"

#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/ProductException.h"
#include "support/exceptions/SupportException.h"
#include "support/trace/TraceMacros.h"

#include <string>

namespace Orvane::Support::TypedDataErrors
{
namespace
{
MessageParameters SourcePosition(const char* what, const char* sourceFile, int line)
{
    return {orvane_wstring(what), orvane_wstring(sourceFile), orvane_wstring(std::to_string(line))};
}
} // namespace

void ThrowSupport(SupportErrorType code, std::initializer_list<orvane_wstring> msgParams)
{
    ORVANE_THROW(SupportException(SupportError(code), MessageParameters(msgParams)));
}

void ThrowNumericArithmetic(const char* operation)
{
    ThrowSupport(SI_ERR_TDW_NUMERIC_ARITHMETIC, {orvane_wstring(operation)});
}

void ThrowInvalidArgParam(const char* what, const char* sourceFile, int line)
{
    ORVANE_THROW(InvalidArgumentException(SupportError(SI_ERR_INVALID_ARG_PARAM),
                                          SourcePosition(what, sourceFile, line)));
}

void ThrowInvalidOperation(const char* operation, const char* sourceFile, int line)
{
    ORVANE_THROW(InvalidOperationException(SupportError(SI_ERR_INVALID_OPR),
                                           SourcePosition(operation, sourceFile, line)));
}

void ThrowNumberInvalidData(const char* key, const orvane_wstring& text)
{
    // A null text is left out altogether, so the exception then carries the key alone.
    if (text.IsNull())
    {
        ORVANE_THROW(NumberConversionInvalidDataException(orvane_wstring(key)));
    }
    ORVANE_THROW(NumberConversionInvalidDataException(orvane_wstring(key), MessageParameters{text}));
}

void ThrowNumberOutOfRange(const char* key, const orvane_wstring& text)
{
    ORVANE_THROW(NumberConversionOutOfRangeException(orvane_wstring(key), MessageParameters{text}));
}
} // namespace Orvane::Support::TypedDataErrors
