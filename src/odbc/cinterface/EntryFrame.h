// The frame every export runs in: entry and exit lines, the handle found from its value (an
// unknown value answers SQL_INVALID_HANDLE and posts nothing), the driver's event hook, and every
// exception that escapes turned into exactly one record on the handle, looked up again by value.
// Exports never call other exports: they call the handle methods.
#pragma once

#include "odbc/connection/Connection.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/statement/Statement.h"
#include "support/OdbcTypes.h"
#include "support/logging/ILogger.h"
#include "support/trace/Trace.h"

#include <optional>

namespace Orvane::ODBC
{
// The Driver's logger, or one that writes nothing while there is no Driver; held for one use
// (the lease keeps the Driver from being destroyed meanwhile), never across an export's body.
LoggerLease FrameLogger();

// Entry and exit lines of one export, at trace level 4 and logger level TRACE. The logger is
// looked up at each end (the export that frees the last environment ends without a Driver),
// unless the entry found a Driver whose logger does not trace: a Driver's level is set once, as
// it starts, so its exit line would not be written either.
//
// The common case, nothing to write at either end, is decided inline from one reading of the trace
// word and of the Driver's log level: a configured word below level 4 stays so for the call (it is
// configured once), and so does the level.
class ProfileLogger
{
public:
    explicit ProfileLogger(const char* name) noexcept;
    // The entry line through the Driver of a lease the caller holds.
    ProfileLogger(const char* name, const DriverLease& driver) noexcept : m_name(name)
    {
        if (!WritesNothing(driver))
        {
            m_writes = true;
            EnterWriting(driver);
        }
    }
    ~ProfileLogger()
    {
        if (m_writes)
        {
            ExitWriting();
        }
    }
    ProfileLogger(const ProfileLogger&) = delete;
    ProfileLogger& operator=(const ProfileLogger&) = delete;

private:
    static bool WritesNothing(const DriverLease& driver) noexcept
    {
        const std::int32_t word = Support::GetTraceWord();
        return (word & 0xFF) < 4 && driver && driver->GetLogger()->GetLogLevel() < Support::kLogLevelTrace;
    }
    void EnterWriting(const DriverLease& driver) noexcept;
    void Enter(const DriverLease& driver);
    void ExitWriting() noexcept;

    const char* m_name;
    bool m_writes = false;
    bool m_exitLooksUpLogger = true;
};

// Entry and exit events for the DSI driver's event handler, when it has one.
enum EventKind : int
{
    kEventEnvironment = 2,
    kEventConnection = 3,
    kEventStatement = 4,
    kEventExit = 5,
};

class EventHandlerHelper
{
public:
    explicit EventHandlerHelper(int functionId) noexcept;
    ~EventHandlerHelper();
    EventHandlerHelper(const EventHandlerHelper&) = delete;
    EventHandlerHelper& operator=(const EventHandlerHelper&) = delete;

    void Arm(int kind, void* object);

private:
    const int m_functionId;
    DSI::DriverEventHandler m_handler = nullptr;
    bool m_armed = false;
};

// Writes "Invalid ... handle." at ERROR level.
void LogInvalidHandle(const char* name, const char* text);

// Only inside a catch block: the diagnostics (when given) are cleared and get exactly one record
// for the exception in flight: an ErrorException as it is, memory exhaustion as "MemAllocErr",
// anything else as "GenErr1" with its text; "GenErr" when that fails. The exception is logged.
void PostFrameFailure(DiagManager* diagnostics, const char* name);

// The object a handle value names, looked up under a lease on the Driver: null when the value is
// unknown or there is no Driver, never a lookup in a Driver being destroyed.
template <class Object>
Object* FindInDriver(Object* (Driver::*get)(SQLHANDLE), SQLHANDLE handle)
{
    const DriverLease driver;
    return driver ? (driver.get()->*get)(handle) : nullptr;
}

// How each kind of handle is found, named in the log and reported to the event handler.
template <class Object>
struct HandleKind;

template <>
struct HandleKind<Environment>
{
    static constexpr auto kGet = &Driver::GetEnvironment;
    static constexpr char kInvalidText[] = "Invalid environment handle.";
    static Environment* Find(SQLHANDLE handle)
    {
        return FindInDriver(kGet, handle);
    }
    static void Arm(EventHandlerHelper& hook, Environment& object)
    {
        hook.Arm(kEventEnvironment, &object.GetDSIEnvironment());
    }
};

template <>
struct HandleKind<Connection>
{
    static constexpr auto kGet = &Driver::GetConnection;
    static constexpr char kInvalidText[] = "Invalid connection handle.";
    static Connection* Find(SQLHANDLE handle)
    {
        return FindInDriver(kGet, handle);
    }
    static void Arm(EventHandlerHelper& hook, Connection& object)
    {
        hook.Arm(kEventConnection, &object.GetDSIConnection());
    }
};

template <>
struct HandleKind<Statement>
{
    static constexpr auto kGet = &Driver::GetStatement;
    static constexpr char kInvalidText[] = "Invalid statement handle.";
    static Statement* Find(SQLHANDLE handle)
    {
        return FindInDriver(kGet, handle);
    }
    static void Arm(EventHandlerHelper& hook, Statement& object)
    {
        hook.Arm(kEventStatement, &object.GetDSIStatement());
    }
};

template <>
struct HandleKind<Descriptor>
{
    static constexpr auto kGet = &Driver::GetDescriptor;
    static constexpr char kInvalidText[] = "Invalid descriptor handle.";
    static Descriptor* Find(SQLHANDLE handle)
    {
        return FindInDriver(kGet, handle);
    }
    static void Arm(EventHandlerHelper& hook, Descriptor& object)
    {
        hook.Arm(kEventConnection, &object.GetConnection().GetDSIConnection());
    }
};

// One lease of the Driver over an export's entry line and its handle lookup, ended before the
// export takes any lock of its own: a lease is never held across a call (LockOrder.cpp).
class EntryLease
{
public:
    EntryLease() : m_lease(std::in_place) {}

    const DriverLease& Lease() const noexcept { return *m_lease; }
    // The object a handle value names, or null; only before End.
    template <class Object>
    Object* Find(SQLHANDLE handle) const
    {
        Driver* driver = m_lease->get();
        return driver != nullptr ? (driver->*HandleKind<Object>::kGet)(handle) : nullptr;
    }
    void End() noexcept { m_lease.reset(); }

private:
    std::optional<DriverLease> m_lease;
};

// Only inside a catch block: PostFrameFailure on the handle the value names now, if any.
template <class Object>
void PostFrameFailureTo(SQLHANDLE handle, const char* name)
{
    DiagManager* diagnostics = nullptr;
    try
    {
        if (Object* object = HandleKind<Object>::Find(handle))
        {
            diagnostics = &object->GetDiagManager();
        }
    }
    catch (...)
    {
    }
    PostFrameFailure(diagnostics, name);
}

// A synchronous export: body(object) runs on the handle the value names.
template <class Object, class Body>
SQLRETURN RunExport(const char* name, int functionId, SQLHANDLE handle, Body body)
{
    EntryLease entry;
    ProfileLogger profile(name, entry.Lease());
    EventHandlerHelper hook(functionId);
    try
    {
        Object* object = entry.Find<Object>(handle);
        entry.End();
        if (object == nullptr)
        {
            LogInvalidHandle(name, HandleKind<Object>::kInvalidText);
            return SQL_INVALID_HANDLE;
        }
        HandleKind<Object>::Arm(hook, *object);
        return body(*object);
    }
    catch (...)
    {
        entry.End();
        PostFrameFailureTo<Object>(handle, name);
        return SQL_ERROR;
    }
}
} // namespace Orvane::ODBC
