/*
 * Sorts the exception being handled by rethrowing it, so that one catch (...) in a caller can
 * serve every failure. The inner try turns it into an ErrorException, posts that and then logs it;
 * the outer try keeps whatever those two steps throw from leaving the function.
 */
#include "odbc/diagnostics/PostCurrentException.h"

#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"

#include <new>

namespace Orvane::ODBC
{
using namespace Support;

void PostCurrentException(DiagManager& diagnostics, ILogger* log, const char* cls, const char* fn)
{
    try
    {
        try
        {
            // With no exception being handled, a bare throw ends the process through
            // std::terminate.
            throw;
        }
        catch (ErrorException& e)
        {
            diagnostics.PostError(e);
            log->LogError("Orvane::ODBC", cls, fn, e);
        }
        catch (const std::bad_alloc&)
        {
            ErrorException e = OdbcError(DIAG_MEM_ALLOC_ERROR, "MemAllocErr");
            diagnostics.PostError(e);
            log->LogError("Orvane::ODBC", cls, fn, e);
        }
        catch (...)
        {
            ErrorException e =
                OdbcError(DIAG_GENERAL_ERROR, "GenErr1", {ErrorException::GetCurrentExceptionMessage(nullptr, "")});
            diagnostics.PostError(e);
            log->LogError("Orvane::ODBC", cls, fn, e);
        }
    }
    catch (...)
    {
        // The exception in flight is now the one a handler above threw, not the original.
        LogCurrentException(log, "Orvane::ODBC", cls, fn);
    }
}

bool IsCurrentErrorException()
{
    try
    {
        throw;
    }
    catch (const ErrorException&)
    {
        return true;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace Orvane::ODBC
