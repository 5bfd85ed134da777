// The throw sites of the typed-data layer and the number converters, in one place: each builds
// the exception that its failure is documented to raise. Kept with the number converters, the
// lowest folder that raises them.
#pragma once

#include "support/exceptions/SupportError.h"
#include "support/text/orvane_wstring.h"

#include <initializer_list>

namespace Orvane::Support::TypedDataErrors
{
// SupportException from a Support error code and its message parameters.
[[noreturn]] void ThrowSupport(SupportErrorType code, std::initializer_list<orvane_wstring> msgParams);

// SI_ERR_TDW_NUMERIC_ARITHMETIC naming the failing operation.
[[noreturn]] void ThrowNumericArithmetic(const char* operation);

// InvalidArgumentException SI_ERR_INVALID_ARG_PARAM: (argument or operation, source file, line).
[[noreturn]] void ThrowInvalidArgParam(const char* what, const char* sourceFile, int line);

// InvalidOperationException SI_ERR_INVALID_OPR: (operation, source file, line).
[[noreturn]] void ThrowInvalidOperation(const char* operation, const char* sourceFile, int line);

// NumberConversionInvalidDataException / NumberConversionOutOfRangeException with a key and the
// caller's text as parameter; an empty parameter list when the text is null.
[[noreturn]] void ThrowNumberInvalidData(const char* key, const orvane_wstring& text);
[[noreturn]] void ThrowNumberOutOfRange(const char* key, const orvane_wstring& text);
} // namespace Orvane::Support::TypedDataErrors
