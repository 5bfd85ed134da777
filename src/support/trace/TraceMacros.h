// The tracing conventions every thrower and entry point follows, written once:
// ORVANE_THROW(expr) traces "Throwing: <expr as written>" at level 1, then throws expr;
// ORVANE_TRACE_ENTRY() traces "Entering function" at level 4;
// ORVANE_TRACE_ERROR(format, ...) traces one level-1 line.
// Each tests the trace word first, so nothing is built while tracing is off.
#pragma once

#include "support/trace/Trace.h"

namespace Orvane::Support::TraceDetail
{
// The expression argument is the source text of the thrown expression, not its value. Being
// noexcept matters here: the call runs just before the throw, and an exception of its own would
// end the process instead of reaching the caller's handler.
void TraceThrow(const char* prettyFunction, const char* sourceFile, int line,
                const char* expression) noexcept;
// Takes no level, because ORVANE_TRACE_ENTRY has already tested it; a direct call would skip that
// test.
void TraceEntry(const char* prettyFunction, const char* sourceFile, int line) noexcept;
// The attribute lets the compiler check the arguments against the format string. Its numbers count
// parameters from 1: format is the fourth and the variable arguments start at the fifth, so both
// must change if a parameter is added before them.
void TraceError(const char* prettyFunction, const char* sourceFile, int line, const char* format,
                ...) noexcept __attribute__((format(printf, 4, 5)));
} // namespace Orvane::Support::TraceDetail

// Variadic, so that an expression with commas inside braces or template arguments still arrives
// whole. The trace only turns the expression into text, without expanding macros in it, so the
// exception object is built once, by the throw. The throw stands outside the test and happens
// whether or not tracing is on. The do/while wrapper makes the macro a single statement, usable in
// an if without braces that has an else.
#define ORVANE_THROW(...)                                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (::Orvane::Support::GetTraceWord() != 0)                                                          \
        {                                                                                                    \
            ::Orvane::Support::TraceDetail::TraceThrow(__PRETTY_FUNCTION__, __FILE__, __LINE__,              \
                                                       #__VA_ARGS__);                                        \
        }                                                                                                    \
        throw __VA_ARGS__;                                                                                   \
    } while (false)

// Needs a trace word of 4 or more; with 1, 2 or 3 the throw and error macros trace but this one
// stays silent. It has to be used directly in the function being traced, because
// __PRETTY_FUNCTION__ and __LINE__ are taken where the macro is expanded.
#define ORVANE_TRACE_ENTRY()                                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if (::Orvane::Support::GetTraceWord() > 3)                                                           \
        {                                                                                                    \
            ::Orvane::Support::TraceDetail::TraceEntry(__PRETTY_FUNCTION__, __FILE__, __LINE__);             \
        }                                                                                                    \
    } while (false)

// The arguments are evaluated only when the trace word is not 0, so they must not have side
// effects that the surrounding code relies on. The format is part of the variable arguments, so a
// call with a format alone leaves no stray comma.
#define ORVANE_TRACE_ERROR(...)                                                                              \
    do                                                                                                       \
    {                                                                                                        \
        if (::Orvane::Support::GetTraceWord() != 0)                                                          \
        {                                                                                                    \
            ::Orvane::Support::TraceDetail::TraceError(__PRETTY_FUNCTION__, __FILE__, __LINE__,              \
                                                       __VA_ARGS__);                                         \
        }                                                                                                    \
    } while (false)

// The caught-exception line of a catch block, when tracing is on.
#define ORVANE_TRACE_CAUGHT(exception)                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        if (::Orvane::Support::GetTraceWord() != 0)                                                          \
        {                                                                                                    \
            char orvaneTraceName_[256];                                                                      \
            ::Orvane::Support::TraceCaughtException(                                                         \
                ::Orvane::Support::trace_function_name(__PRETTY_FUNCTION__, orvaneTraceName_,                \
                                                       sizeof orvaneTraceName_),                             \
                __FILE__, __LINE__, (exception));                                                            \
        }                                                                                                    \
    } while (false)
