/*
 * Writes one level-1 trace line for a caught exception; as the function is noexcept, a failure
 * while the text is built is caught and a fixed line is traced instead.
 */
#include "support/exceptions/ErrorException.h"
#include "support/trace/Trace.h"

namespace Orvane::Support
{
void TraceCaughtException(const char* functionName, const char* sourceFile, int line,
                          const ErrorException& exception) noexcept
{
    try
    {
        const std::string text = exception.ToString().GetAsUTF8();
        trace_printf(1, functionName, sourceFile, line, "Exception: %s", text.c_str());
    }
    catch (...)
    {
        trace_printf(1, functionName, sourceFile, line, "Exception: (text unavailable)");
    }
}
} // namespace Orvane::Support
