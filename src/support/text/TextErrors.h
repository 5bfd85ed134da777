// The failures the text layer raises, in one place so that every throw site builds its
// exception the same way. Declared here and defined with the exception family
// (support/exceptions/TextErrors.cpp), which the text folder, lying below it, does not include.
#pragma once

namespace Orvane::Support
{
class orvane_wstring;

// ErrorException with DIAG_GENERAL_ERROR, SUPPORT_ERROR and the given message key.
[[noreturn]] void ThrowTextError(const char* key);
[[noreturn]] void ThrowTextError(const char* key, const orvane_wstring& parameter);

// Text that is not valid in its encoding (an invalid byte sequence, a lone surrogate, a character
// cut at the end): ErrorException with DIAG_INVALID_CHAR_VAL_FOR_CAST (22018), "InvalidCharacterInText".
[[noreturn]] void ThrowInvalidText();

// A caller broke an operation's contract (a programming error): InvalidArgumentException with
// SI_ERR_INVALID_ARG and the operation's name, the source file and the line.
[[noreturn]] void ThrowInvalidArgument(const char* operation, const char* file, int line);

// ICU could not allocate: raised as the standard out-of-memory exception, never as a null text.
[[noreturn]] void ThrowOutOfMemory();
} // namespace Orvane::Support
