/*
 * Decides what an environment handle may do by whether connections exist on it. Without any,
 * attributes can be set and the first allocation leads to the second state; there, attributes are
 * fixed, transactions are ended connection by connection, and freeing the last connection leads
 * back. A method reports a change by returning the new state, or null to stay. The connection list
 * is used here without locking, so the caller must hold the environment's handle lock, as
 * Environment's methods do.
 */
#include "odbc/environment/EnvironmentState.h"

#include "dsi/DSIDriverProperties.h"
#include "dsi/DSIException.h"
#include "dsi/IConnection.h"
#include "dsi/IDriver.h"
#include "dsi/IEnvironment.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/environment/EnvironmentAttributes.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/attributes/AttributeInteger.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"
#include "support/security/OrvaneCredentialFactory.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
// The local user's credentials when the DSI driver asks for them (bit 0 of driver property 20,
// whatever its integer kind); none when it does not, or has no such property.
std::unique_ptr<OrvaneLocalCredentials> LocalCredentialsIfAsked(DSI::IDriver& driver)
{
    const AttributeData* useLocalCredentials = nullptr;
    try
    {
        // Only this lookup is guarded: a DSIException here means that no credentials are wanted,
        // while one thrown when they are created below reaches the caller.
        useLocalCredentials = driver.GetProperty(DSI::kDriverUseLocalCredentials);
    }
    catch (const DSI::DSIException&)
    {
        return nullptr;
    }
    // Other bits are ignored: 1 and 3 ask for credentials, 0 and 2 do not.
    if ((GetIntegerValue(*useLocalCredentials) & 1) == 0)
    {
        return nullptr;
    }
    return driver.CreateCredentialFactory()->GetLocalCredentials();
}
} // namespace

void EnvironmentState::SQLGetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                     SQLINTEGER* stringLength)
{
    m_environment.GetAttributes().GetAttributeValue(attribute, value, bufferLength, stringLength);
}

void EnvironmentState::AllocateConnection(SQLSMALLINT handleType, SQLHANDLE* outputHandle)
{
    // Tested before anything is built, so a wrong type leaves the list and the output handle
    // untouched.
    if (handleType != SQL_HANDLE_DBC)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("AllocNonConnInEnv")));
    }
    DSI::IEnvironment& dsiEnvironment = m_environment.GetDSIEnvironment();
    std::unique_ptr<OrvaneLocalCredentials> credentials =
        LocalCredentialsIfAsked(*dsiEnvironment.GetParentDriver());
    // The credentials are lent here and moved into the Connection afterwards; the move changes
    // their owner, not their address.
    std::unique_ptr<DSI::IConnection> dsiConnection = credentials != nullptr
                                                          ? dsiEnvironment.CreateConnection(*credentials)
                                                          : dsiEnvironment.CreateConnection();
    auto connection =
        std::make_unique<Connection>(m_environment, std::move(dsiConnection), std::move(credentials));
    // Attached before the connection is registered, so it already has its listener when its handle
    // starts to resolve.
    connection->GetDSIConnection().SetWarningListener(&connection->GetDiagManager());
    // The map keeps a plain pointer. It stays valid when the unique_ptr moves into the list and
    // when the list grows, because the Connection itself does not move.
    const HandleValue handle = Driver::Current().RegisterConnection(*connection);
    connection->SetHandle(handle);
    m_environment.GetConnections().push_back(std::move(connection));
    *outputHandle = ToSqlHandle(handle);
}

EnvironmentState::Result EnvironmentState1Allocated::SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE,
                                                                    SQLHANDLE* outputHandle)
{
    AllocateConnection(handleType, outputHandle);
    // AllocateConnection throws on failure, so the state changes only once a connection is in the
    // list.
    return {std::make_unique<EnvironmentState2Connection>(m_environment), SQL_SUCCESS};
}

EnvironmentState::Result EnvironmentState1Allocated::SQLEndTran(SQLSMALLINT)
{
    // Returned and not thrown, so RunMethod passes it on without posting a record.
    return {nullptr, SQL_ERROR};
}

std::unique_ptr<EnvironmentState> EnvironmentState1Allocated::SQLFreeHandle(SQLSMALLINT, SQLHANDLE)
{
    ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidFreeHandleOperationInEnvAllocState")));
}

void EnvironmentState1Allocated::SQLSetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength)
{
    m_environment.GetAttributes().SetAttribute(attribute, value, stringLength);
}

EnvironmentState::Result EnvironmentState2Connection::SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE,
                                                                     SQLHANDLE* outputHandle)
{
    AllocateConnection(handleType, outputHandle);
    return {nullptr, SQL_SUCCESS};
}

EnvironmentState::Result EnvironmentState2Connection::SQLEndTran(SQLSMALLINT completionType)
{
    // Checked first, so a bad completion type ends no connection's transaction.
    if (completionType != SQL_COMMIT && completionType != SQL_ROLLBACK)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_TRANSACTION_OPCODE, "InvalidTransType"));
    }
    try
    {
        for (const std::unique_ptr<Connection>& connection : m_environment.GetConnections())
        {
            if (!connection->GetTransactionManager().IsTransactionOpen())
            {
                continue;
            }
            const SQLRETURN result = connection->SQLEndTran(SQL_HANDLE_ENV, completionType);
            if (result != SQL_SUCCESS)
            {
                // Stops at anything but SQL_SUCCESS, SQL_SUCCESS_WITH_INFO included. With three
                // open transactions and a failure in the second, the first has already ended and
                // the third is not tried.
                return {nullptr, result};
            }
        }
    }
    catch (...)
    {
        // The exception goes to the log only: it ends here, so RunMethod sees a plain SQL_ERROR
        // and posts no record for it.
        LogCurrentException(m_environment.GetLog(), "Orvane::ODBC", "EnvironmentState2Connection", "SQLEndTran");
        return {nullptr, SQL_ERROR};
    }
    return {nullptr, SQL_SUCCESS};
}

std::unique_ptr<EnvironmentState> EnvironmentState2Connection::SQLFreeHandle(SQLSMALLINT, SQLHANDLE handle)
{
    Driver& driver = Driver::Current();
    Connection* connection = driver.GetConnection(handle);
    auto& connections = m_environment.GetConnections();
    // The driver resolves handles of every environment, so a live connection may belong to another
    // one; only a connection in this list may be freed here.
    const auto found = std::find_if(connections.begin(), connections.end(),
                                    [connection](const auto& c) { return c.get() == connection; });
    if (connection == nullptr || found == connections.end())
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidConn")));
    }
    // Unregister first: the handle must not resolve while the connection is destroyed.
    driver.UnregisterConnection(connection->GetHandle());
    // Moved out and erased before it is destroyed, so the list holds neither an empty slot nor a
    // dying connection while the destructor runs.
    std::unique_ptr<Connection> freed = std::move(*found);
    connections.erase(found);
    freed.reset();
    if (connections.empty())
    {
        // With the last connection gone, attributes can be set again.
        return std::make_unique<EnvironmentState1Allocated>(m_environment);
    }
    return nullptr;
}

void EnvironmentState2Connection::SQLSetEnvAttr(SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    // ODBC allows environment attributes to be set only while no connection is allocated on the
    // environment, so the arguments are not looked at.
    ORVANE_THROW(OdbcError(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr"));
}
} // namespace Orvane::ODBC
