// The one process-wide object of the ODBC layer: it runs the data store interface's start-up,
// hands out handle values and keeps the maps that turn them back into handle objects, and creates
// and frees environments. It lives from the first environment to the last. One process lock
// covers getting or creating it, creating and freeing environments, and deleting it, so no thread
// can use a Driver another thread is deleting.
#pragma once

#include "dsi/IDriver.h"
#include "odbc/driver/HandleMap.h"
#include "support/OdbcTypes.h"
#include "support/exceptions/ErrorException.h"

#include <atomic>
#include <memory>
#include <optional>

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::ODBC
{
class Connection;
class Descriptor;
class Driver;
class Environment;
class Statement;

// The Driver for one short use (a handle lookup, a property read), or null while there is none.
// While a lease lives the Driver is not destroyed: the last environment's release waits for it.
// A lease is one count up and down, taken at any depth; leases nest on one thread; never hold
// one across a call that may free an environment.
class DriverLease
{
public:
    DriverLease();
    ~DriverLease();
    DriverLease(const DriverLease&) = delete;
    DriverLease& operator=(const DriverLease&) = delete;

    Driver* get() const noexcept { return m_driver; }
    Driver* operator->() const noexcept { return m_driver; }
    explicit operator bool() const noexcept { return m_driver != nullptr; }

private:
    Driver* m_driver;
    // The count this lease is in.
    std::atomic<unsigned>* m_count;
};

// The Driver's logger for one use, or one that writes nothing while there is no Driver; hold one
// only for the moment of logging.
class LoggerLease
{
public:
    LoggerLease();

    Support::ILogger& operator*() const noexcept { return *m_logger; }
    Support::ILogger* operator->() const noexcept { return m_logger; }
    Support::ILogger* get() const noexcept { return m_logger; }

private:
    DriverLease m_driver;
    Support::ILogger* m_logger;
};

class Driver
{
public:
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The Driver, created on first use.
    static Driver& GetDriver();
    // The Driver when one exists, else null; never creates one. Safe to use only while a handle
    // object of it exists; elsewhere take a DriverLease.
    static Driver* GetExistingDriver();
    // The Driver of the handle objects, which exist only while it does.
    static Driver& Current();

    // SQLAllocHandle(SQL_HANDLE_ENV) and SQLFreeHandle(SQL_HANDLE_ENV): the Driver is created
    // before the first environment and deleted after the last, all under the process lock.
    static SQLRETURN AllocEnvironment(SQLHENV* output);
    static SQLRETURN ReleaseEnvironment(SQLHENV handle);

    Environment* GetEnvironment(SQLHANDLE handle);
    Connection* GetConnection(SQLHANDLE handle);
    Statement* GetStatement(SQLHANDLE handle) { return m_statements.Find(handle); }
    // Implicit descriptors first, then application descriptors.
    Descriptor* GetDescriptor(SQLHANDLE handle);
    Descriptor* GetAppDescriptor(SQLHANDLE handle);

    HandleValue RegisterConnection(Connection& connection);
    void RegisterStatement(HandleValue handle, Statement& statement);
    void RegisterImplDescriptor(HandleValue handle, Descriptor& descriptor);
    void RegisterAppDescriptor(HandleValue handle, Descriptor& descriptor);
    void UnregisterEnvironment(HandleValue handle);
    void UnregisterConnection(HandleValue handle);
    void UnregisterStatement(HandleValue handle);
    void UnregisterImplDescriptor(HandleValue handle);
    void UnregisterAppDescriptor(HandleValue handle);

    HandleMap<Statement>& GetStatementMap() noexcept { return m_statements; }
    HandleMap<Connection>& GetConnectionMap() noexcept { return m_connections; }
    HandleMap<Descriptor>& GetImplDescriptorMap() noexcept { return m_implicitDescriptors; }
    HandleMap<Descriptor>& GetAppDescriptorMap() noexcept { return m_applicationDescriptors; }

    // Never null: a driver log, or one that writes nothing.
    Support::ILogger* GetLogger() noexcept { return m_logger; }
    DSI::DriverEventHandler GetEventHandler() noexcept { return m_eventHandler; }
    DSI::IDriver& GetDSIDriver() noexcept { return *m_dsiDriver; }
    // Why start-up failed; none after a start-up that succeeded.
    const std::optional<Support::ErrorException>& GetStartUpError() const noexcept { return m_startUpError; }

    // The statement and connection handle methods skip the connection lock (kDriverHandlesSkipConnectionLock).
    static bool IsConnectionLockBypassed() noexcept;

private:
    Driver();
    void Initialize();
    SQLRETURN CreateEnvironment(SQLHENV* output);
    // Returns whether the last environment went.
    bool FreeEnvironment(HandleValue handle);

    Support::ILogger* m_logger = nullptr;
    DSI::DriverEventHandler m_eventHandler = nullptr;
    HandleGenerator m_generator;
    HandleMap<Statement> m_statements{m_generator};
    HandleMap<Connection> m_connections{m_generator};
    HandleMap<Environment> m_environments{m_generator};
    HandleMap<Descriptor> m_implicitDescriptors{m_generator};
    HandleMap<Descriptor> m_applicationDescriptors{m_generator};
    std::vector<Environment*> m_environmentList;
    bool m_startedUp = false;
    std::optional<Support::ErrorException> m_startUpError;
    // The driver of a failed start-up: its connections report the failure at connect.
    std::unique_ptr<DSI::IDriver> m_fallbackDriver;
    DSI::IDriver* m_dsiDriver = nullptr;
};
} // namespace Orvane::ODBC
