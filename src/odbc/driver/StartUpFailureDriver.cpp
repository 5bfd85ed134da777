/*
 * Carries one start-up error down a chain of DSI objects until a connect can report it. The driver
 * copies the error into each environment it creates, the environment into each connection, and the
 * connection throws it from Connect and UpdateConnectionSettings. Creating these objects does not
 * throw it, so an application gets as far as a connection handle.
 */
#include "odbc/driver/StartUpFailureDriver.h"

#include "dsi/DSIConnection.h"
#include "dsi/DSIDriver.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/DSIStatement.h"
#include "dsi/DriverRegistration.h"
#include "dsi/IDataEngine.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
namespace
{
using Support::ErrorException;

class FailureStatement final : public DSI::DSIStatement
{
public:
    using DSIStatement::DSIStatement;
    // Null because Connect on the owning connection always throws, so there is no session to run a
    // statement on.
    std::unique_ptr<DSI::IDataEngine> CreateDataEngine() override { return nullptr; }
};

class FailureConnection final : public DSI::DSIConnection
{
public:
    FailureConnection(DSI::IEnvironment* environment, const ErrorException& failure)
        : DSIConnection(environment), m_failure(failure)
    {
    }

    // Throws a copy, so m_failure stays intact and a second attempt to connect reports the same
    // error.
    void Connect(const DSI::ConnSettingRequestMap&) override { ORVANE_THROW(ErrorException(m_failure)); }
    std::unique_ptr<DSI::IStatement> CreateStatement() override { return std::make_unique<FailureStatement>(this); }
    void Disconnect() override {}
    bool PromptDialog(DSI::ConnSettingResponseMap&, DSI::ConnSettingRequestMap&, void*, bool) override
    {
        return false;
    }
    void UpdateConnectionSettings(const DSI::ConnSettingRequestMap&, DSI::ConnSettingResponseMap&) override
    {
        ORVANE_THROW(ErrorException(m_failure));
    }
    void ReapplyDriverProperties() override {}

private:
    // Held by value, so it does not depend on how long the caller's exception object lives.
    ErrorException m_failure;
};

class FailureEnvironment final : public DSI::DSIEnvironment
{
public:
    FailureEnvironment(DSI::IDriver* driver, const ErrorException& failure)
        : DSIEnvironment(driver), m_failure(failure)
    {
    }
    using DSIEnvironment::CreateConnection;
    // An override hides the base overloads of the same name, which the using-declaration above
    // brings back.
    std::unique_ptr<DSI::IConnection> CreateConnection() override
    {
        return std::make_unique<FailureConnection>(this, m_failure);
    }

private:
    ErrorException m_failure;
};

class FailureDriver final : public DSI::DSIDriver
{
public:
    explicit FailureDriver(const ErrorException& failure) : m_failure(failure) {}
    std::unique_ptr<DSI::IEnvironment> CreateEnvironment() override
    {
        return std::make_unique<FailureEnvironment>(this, m_failure);
    }
    // No settings could be read to configure a log: the one that writes nothing.
    Support::ILogger* GetDriverLog() override { return &DSI::GetRegisteredDriverLog(); }

private:
    ErrorException m_failure;
};
} // namespace

std::unique_ptr<DSI::IDriver> MakeStartUpFailureDriver(const ErrorException& failure)
{
    return std::make_unique<FailureDriver>(failure);
}
} // namespace Orvane::ODBC
