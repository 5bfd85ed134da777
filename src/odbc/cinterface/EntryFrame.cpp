/*
 * Writes the entry and exit lines of an exported call, passes events to the driver's event handler
 * and turns an exception in flight into a diagnostic record. A ProfileLogger settles at entry
 * whether its exit has to look the logger up again, and an EventHandlerHelper sends its exit event
 * only once Arm has succeeded. Failures while writing a line or sending the exit event are logged
 * and swallowed, so they leave the export's result alone. PostFrameFailure has to run inside a
 * catch block, because it rethrows the current exception to learn its type.
 */
#include "odbc/cinterface/EntryFrame.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "support/exceptions/ErrorException.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"
#include "support/logging/NullLogger.h"
#include "support/trace/Trace.h"

#include <new>

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
constexpr char kClass[] = "CInterface";

bool TracesEntries() noexcept
{
    const std::int32_t word = GetTraceWord();
    // The level is the low byte alone: a configured word of 0x0104 gives 4 and traces, 0x0203
    // gives 3 and does not.
    return word != kTraceNotConfigured && (word & 0xFF) >= 4;
}

ErrorException CurrentAsErrorException()
{
    try
    {
        throw;
    }
    catch (ErrorException& e)
    {
        return e;
    }
    catch (const std::bad_alloc&)
    {
        return OdbcError(DIAG_MEM_ALLOC_ERROR, "MemAllocErr");
    }
    catch (...)
    {
        return OdbcError(DIAG_GENERAL_ERROR, "GenErr1", {ErrorException::GetCurrentExceptionMessage(nullptr, "")});
    }
}
} // namespace

LoggerLease FrameLogger()
{
    return LoggerLease();
}

ProfileLogger::ProfileLogger(const char* name) noexcept : m_name(name), m_writes(true)
{
    try
    {
        const DriverLease driver;
        Enter(driver);
    }
    catch (...)
    {
        LogCurrentException(FrameLogger().get(), "", kClass, m_name);
    }
}

void ProfileLogger::EnterWriting(const DriverLease& driver) noexcept
{
    try
    {
        Enter(driver);
    }
    catch (...)
    {
        LogCurrentException(FrameLogger().get(), "", kClass, m_name);
    }
}

void ProfileLogger::Enter(const DriverLease& driver)
{
    if (TracesEntries())
    {
        trace_printf(4, m_name, __FILE__, __LINE__, "Entering function");
    }
    ILogger& log = driver ? *driver->GetLogger() : NullLogger::Instance();
    const bool traces = log.GetLogLevel() >= kLogLevelTrace;
    // Without a Driver at entry, one may have started by the time the call ends, so the exit has
    // to look again.
    m_exitLooksUpLogger = traces || !driver;
    if (traces)
    {
        log.LogFunctionEntrance("", kClass, m_name);
    }
}

void ProfileLogger::ExitWriting() noexcept
{
    try
    {
        if (TracesEntries())
        {
            trace_printf(4, m_name, __FILE__, __LINE__, "----- exit -----");
        }
        if (!m_exitLooksUpLogger)
        {
            return;
        }
        LoggerLease log = FrameLogger();
        if (log->GetLogLevel() >= kLogLevelTrace)
        {
            log->LogTrace("", kClass, m_name, "----- exit -----");
        }
    }
    catch (...)
    {
        LogCurrentException(FrameLogger().get(), "", kClass, m_name);
    }
}

EventHandlerHelper::EventHandlerHelper(int functionId) noexcept : m_functionId(functionId)
{
    if (const DriverLease driver; driver)
    {
        m_handler = driver->GetEventHandler();
    }
}

void EventHandlerHelper::Arm(int kind, void* object)
{
    if (m_handler != nullptr)
    {
        m_handler(kind, object);
    }
    // Set only after the handler has returned: if it throws, no exit event follows an entry event
    // that failed.
    m_armed = true;
}

EventHandlerHelper::~EventHandlerHelper()
{
    if (!m_armed || m_handler == nullptr)
    {
        return;
    }
    try
    {
        // The function id travels in the pointer argument, so for this kind the handler gets a
        // number, not an address.
        m_handler(kEventExit, reinterpret_cast<void*>(static_cast<std::intptr_t>(m_functionId)));
    }
    catch (...)
    {
        LogCurrentException(FrameLogger().get(), "Orvane::ODBC", "EventHandlerHelper", "~EventHandlerHelper");
    }
}

void LogInvalidHandle(const char* name, const char* text)
{
    FrameLogger()->LogError("", kClass, name, "%s", text);
}

void PostFrameFailure(DiagManager* diagnostics, const char* name)
{
    try
    {
        ErrorException error = CurrentAsErrorException();
        FrameLogger()->LogError("", kClass, name, error);
        if (diagnostics != nullptr)
        {
            diagnostics->Clear();
            diagnostics->PostError(error);
        }
    }
    catch (...)
    {
        // The exception current here is the one raised while reporting, not the one the export
        // failed with.
        LogCurrentException(FrameLogger().get(), "", kClass, name);
        try
        {
            if (diagnostics != nullptr)
            {
                ErrorException general = OdbcError(DIAG_GENERAL_ERROR, "GenErr");
                diagnostics->Clear();
                diagnostics->PostError(general);
            }
        }
        catch (...)
        {
        }
    }
}
} // namespace Orvane::ODBC
