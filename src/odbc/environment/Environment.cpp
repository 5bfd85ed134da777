/*
 * Runs the ODBC calls made on an environment handle. Each SQL method goes through RunMethod, which
 * logs the call, clears the old diagnostics, runs the body and turns exceptions into return codes.
 * The body takes m_handleLock and passes the call to the current state object, which may return a
 * successor that is stored while the lock is still held. The count of open transactions is
 * separate and has its own lock.
 */
#include "odbc/environment/Environment.h"

#include "driver_support/DSLog.h"
#include "dsi/IEnvironment.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/EnvironmentAttributes.h"
#include "odbc/diagnostics/PostCurrentException.h"
#include "odbc/environment/EnvironmentState.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"
#include "support/trace/TraceMacros.h"

#include <new>
#include <string_view>

namespace Orvane::ODBC
{
using namespace Support;

#define ODBC_ENV_SITE(fn) DS_LOG_SITE("Orvane::ODBC", "Environment", fn)

// Members initialise in declaration order, so m_dsiEnvironment is ready when m_log and
// m_diagnostics read from it, and m_diagnostics exists before the attributes take its address.
Environment::Environment(std::unique_ptr<DSI::IEnvironment> dsiEnvironment)
    : m_dsiEnvironment(std::move(dsiEnvironment)), m_state(std::make_unique<EnvironmentState1Allocated>(*this)),
      m_log(m_dsiEnvironment->GetLog()),
      m_diagnostics(m_dsiEnvironment->GetMessageSource(), orvane_wstring(""), orvane_wstring("")),
      m_attributes(std::make_unique<EnvironmentAttributes>(*this))
{
}

Environment::~Environment()
{
    // A connection still here must not resolve while, or after, it is destroyed.
    const DriverLease driver;
    for (std::unique_ptr<Connection>& connection : m_connections)
    {
        // The lease can be empty; the connection is then destroyed without being unregistered.
        if (driver)
        {
            driver->UnregisterConnection(connection->GetHandle());
        }
        connection.reset();
    }
    m_connections.clear();
    m_state.reset();
    m_attributes.reset();
    // Detached here because m_dsiEnvironment, declared first, is destroyed last and outlives the
    // other members, m_diagnostics among them.
    m_dsiEnvironment->SetWarningListener(nullptr);
}

// Diagnostics are cleared before the body runs, so a warning found afterwards came up during this
// call and turns SQL_SUCCESS into SQL_SUCCESS_WITH_INFO; other results pass unchanged. Exceptions
// from the body end here as a posted record and SQL_ERROR, apart from the SQL_NO_DATA case.
template <typename Body>
SQLRETURN Environment::RunMethod(const char* name, bool logAttribute, std::int32_t attribute, Body body)
{
    DriverSupport::LogEntrance(m_log, ODBC_ENV_SITE(name));
    m_diagnostics.Clear();
    if (logAttribute)
    {
        DriverSupport::LogInfoLine(m_log, ODBC_ENV_SITE(name), "Attribute: %s (%d)",
                                   EnvironmentAttributes::GetAttributeName(attribute), attribute);
    }
    try
    {
        const SQLRETURN result = body();
        return result == SQL_SUCCESS && m_diagnostics.HasWarning() ? SQL_SUCCESS_WITH_INFO : result;
    }
    catch (const NoDataException&)
    {
        // An attribute without a value: SQL_NO_DATA and no record.
        if (std::string_view(name) == "SQLGetEnvAttr")
        {
            // Depends on the name text passed to RunMethod: if SQLGetEnvAttr passed another
            // literal, a missing value would be posted as an error.
            return SQL_NO_DATA;
        }
        PostCurrentException(m_diagnostics, m_log, "Environment", name);
    }
    catch (...)
    {
        PostCurrentException(m_diagnostics, m_log, "Environment", name);
    }
    return SQL_ERROR;
}

SQLRETURN Environment::SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle, SQLHANDLE* outputHandle)
{
    return RunMethod("SQLAllocHandle", false, 0, [&] {
        CriticalSectionLock lock(m_handleLock);
        auto [next, result] = m_state->SQLAllocHandle(handleType, inputHandle, outputHandle);
        if (next != nullptr)
        {
            // Null means the state stays. Otherwise this assignment destroys the state object
            // whose method has just returned, so a state must hand back its successor and not
            // replace itself while it is running.
            m_state = std::move(next);
        }
        return result;
    });
}

SQLRETURN Environment::SQLEndTran(SQLSMALLINT completionType)
{
    return RunMethod("SQLEndTran", false, 0, [&] {
        CriticalSectionLock lock(m_handleLock);
        auto [next, result] = m_state->SQLEndTran(completionType);
        if (next != nullptr)
        {
            m_state = std::move(next);
        }
        return result;
    });
}

SQLRETURN Environment::SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle)
{
    const SQLRETURN result = RunMethod("SQLFreeHandle", false, 0, [&] {
        CriticalSectionLock lock(m_handleLock);
        if (std::unique_ptr<EnvironmentState> next = m_state->SQLFreeHandle(handleType, handle))
        {
            m_state = std::move(next);
        }
        return SQL_SUCCESS;
    });
    // ODBC defines no SQL_SUCCESS_WITH_INFO for SQLFreeHandle, so a warning posted while freeing
    // is not signalled; SQL_ERROR passes through.
    return result == SQL_SUCCESS_WITH_INFO ? SQL_SUCCESS : result;
}

SQLRETURN Environment::SQLGetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                     SQLINTEGER* stringLength)
{
    return RunMethod("SQLGetEnvAttr", true, attribute, [&] {
        CriticalSectionLock lock(m_handleLock);
        m_state->SQLGetEnvAttr(attribute, value, bufferLength, stringLength);
        return SQL_SUCCESS;
    });
}

SQLRETURN Environment::SQLSetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength)
{
    return RunMethod("SQLSetEnvAttr", true, attribute, [&] {
        CriticalSectionLock lock(m_handleLock);
        m_state->SQLSetEnvAttr(attribute, value, stringLength);
        return SQL_SUCCESS;
    });
}

void Environment::BeginTransaction(Connection& connection)
{
    const std::shared_ptr<const AttributeData> multiple = connection.GetInfo(SQL_MULTIPLE_ACTIVE_TXN);
    // A missing info value counts as not allowed.
    const bool multipleAllowed = multiple != nullptr && multiple->GetWStringValue() == orvane_wstring("Y");
    CriticalSectionLock lock(m_transactionLock);
    if (m_openTransactions > 0 && !multipleAllowed)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("MultipleTransNotSupported")));
    }
    const std::shared_ptr<const AttributeData> capable = connection.GetInfo(SQL_TXN_CAPABLE);
    if (capable != nullptr && capable->GetUInt16Value() == SQL_TC_NONE)
    {
        ORVANE_THROW(OdbcError(DIAG_OPTL_FEAT_NOT_IMPLD, "TransNotSupported"));
    }
    // Reached only when neither check threw, so a refused transaction leaves the count as it was
    // and needs no EndTransaction.
    ++m_openTransactions;
}

void Environment::EndTransaction()
{
    CriticalSectionLock lock(m_transactionLock);
    // Keeps an unmatched call from leaving -1: the next BeginTransaction would then bring the
    // count to 0, and a second open transaction would pass the limit.
    if (m_openTransactions > 0)
    {
        --m_openTransactions;
    }
}

std::int32_t Environment::GetOpenTransactionCount()
{
    CriticalSectionLock lock(m_transactionLock);
    return m_openTransactions;
}
} // namespace Orvane::ODBC
