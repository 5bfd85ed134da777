/*
 * Turns a misuse found elsewhere in the engine into a typed exception. Each throw helper first
 * offers a line to the trace facility and then throws, with the file name and line number as text
 * in the message parameters. The position comes from default arguments evaluated at the call, so a
 * wrapper around a helper would report its own position unless it passes its caller's on.
 */
#include "sqlengine/PSErrors.h"

#include "sqlengine/SEInvalidParseTreeException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

#include <string_view>

namespace Orvane::SQLEngine
{
using Support::MessageParameters;
using Support::orvane_wstring;

namespace
{
// Keeps what follows the last '/', so "src/sqlengine/PSErrors.cpp" gives "PSErrors.cpp"; a path
// without a slash is kept whole.
orvane_wstring FileName(const char* file)
{
    const std::string_view path = file;
    const std::size_t slash = path.find_last_of('/');
    return orvane_wstring(std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
}

// The "Throwing: " line of the trace facility, on behalf of the caller that found the error.
void TraceThrow(const char* function, const char* file, int line, const char* expression)
{
    // A trace word of zero means the facility is not called at all; the exception is thrown either
    // way.
    if (Support::GetTraceWord() != 0)
    {
        Support::TraceDetail::TraceThrow(function, file, line, expression);
    }
}

orvane_wstring Line(int line)
{
    return Support::NumberConverter::ConvertIntNativeToWString(line);
}
} // namespace

// The message key and the codes are fixed here, so a caller supplies only the parameters.
SEInvalidParseTreeException::SEInvalidParseTreeException(const MessageParameters& msgParams)
    : SESqlEngineException(Support::DIAG_GENERAL_ERROR, Support::SQLENGINE_ERROR,
                           orvane_wstring("InvalidParseTree"), msgParams)
{
}

void ThrowInvalidArgument(const char* function, const char* file, int line)
{
    TraceThrow(function, file, line, "SEInvalidArgumentException(L\"InvalidArgument\", msgParams)");
    throw SEInvalidArgumentException(orvane_wstring("InvalidArgument"), {FileName(file), Line(line)});
}

void ThrowInvalidOperation(const char* operation, const char* function, const char* file, int line)
{
    TraceThrow(function, file, line, "SEInvalidOperationException(msgParams)");
    throw SEInvalidOperationException({orvane_wstring(operation), FileName(file), Line(line)});
}

void ThrowInvalidParseTree(const char* function, const char* file, int line)
{
    // Traced before the throw, since nothing after it would run.
    TraceThrow(function, file, line, "SEInvalidParseTreeException(msgParams)");
    throw SEInvalidParseTreeException({FileName(file), Line(line)});
}
} // namespace Orvane::SQLEngine
