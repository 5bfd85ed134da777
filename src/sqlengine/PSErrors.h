// Throw helpers for the programming errors of the parse tree and the SQL generators. The message
// parameters name the source file (without its folders) and the line of the call; the trace
// facility's "Throwing: " line names the calling function.
#pragma once

namespace Orvane::SQLEngine
{
// SEInvalidArgumentException, key "InvalidArgument", parameters (file, line).
[[noreturn]] void ThrowInvalidArgument(const char* function = __builtin_FUNCTION(),
                                       const char* file = __builtin_FILE(), int line = __builtin_LINE());

// SEInvalidOperationException, key "InvalidOperation", parameters (operation, file, line).
[[noreturn]] void ThrowInvalidOperation(const char* operation, const char* function = __builtin_FUNCTION(),
                                        const char* file = __builtin_FILE(), int line = __builtin_LINE());

// SEInvalidParseTreeException, key "InvalidParseTree", parameters (file, line).
[[noreturn]] void ThrowInvalidParseTree(const char* function = __builtin_FUNCTION(),
                                        const char* file = __builtin_FILE(), int line = __builtin_LINE());
} // namespace Orvane::SQLEngine
