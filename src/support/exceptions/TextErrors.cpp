/*
 * Turns failures described by plain narrow strings into exceptions. Each function builds its key
 * and parameters and throws, so control never comes back to the caller.
 */
#include "support/text/TextErrors.h"

#include "support/exceptions/ErrorException.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/text/orvane_wstring.h"

#include <charconv>
#include <new>

namespace Orvane::Support
{
void ThrowTextError(const char* key)
{
    throw ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, orvane_wstring(key));
}

void ThrowTextError(const char* key, const orvane_wstring& parameter)
{
    throw ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, orvane_wstring(key),
                         MessageParameters{parameter});
}

void ThrowInvalidText()
{
    throw ErrorException(DIAG_INVALID_CHAR_VAL_FOR_CAST, SUPPORT_ERROR,
                         orvane_wstring("InvalidCharacterInText"));
}

void ThrowInvalidArgument(const char* operation, const char* file, int line)
{
    char digits[16];
    // to_chars writes no terminator, so the length is passed on as end - digits. The longest
    // 32-bit value, -2147483648, takes 11 of the 16 characters, which is why the error code is not
    // looked at.
    const auto end = std::to_chars(digits, digits + sizeof(digits), line).ptr;
    throw InvalidArgumentException(SupportError(SI_ERR_INVALID_ARG),
                                   MessageParameters{orvane_wstring(operation), orvane_wstring(file),
                                                     orvane_wstring(digits, end - digits)});
}

void ThrowOutOfMemory()
{
    throw std::bad_alloc();
}
} // namespace Orvane::Support
