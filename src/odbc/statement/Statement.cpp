#include "odbc/statement/Statement.h"

#include "dsi/IConnection.h"
#include "dsi/IStatement.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/diagnostics/PostCurrentException.h"
#include "odbc/driver/Driver.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

#include <new>

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
constexpr DescriptorKind kImplicitKinds[] = {DescriptorKind::kImplementationParameter,
                                             DescriptorKind::kImplementationRow,
                                             DescriptorKind::kApplicationParameter, DescriptorKind::kApplicationRow};

bool IsImplementationKind(DescriptorKind kind)
{
    return kind == DescriptorKind::kImplementationParameter || kind == DescriptorKind::kImplementationRow;
}

HandleMap<Descriptor>& MapOf(Driver& driver, DescriptorKind kind)
{
    return IsImplementationKind(kind) ? driver.GetImplDescriptorMap() : driver.GetAppDescriptorMap();
}

std::unique_ptr<Descriptor> MakeImplicitDescriptor(HandleValue value, DescriptorKind kind, Connection& connection,
                                                   Statement& statement)
{
    auto source = connection.GetDSIConnection().GetMessageSource();
    switch (kind)
    {
    case DescriptorKind::kImplementationParameter:
        return std::make_unique<ImplParamDescriptor>(value, source, connection.GetLog(), &statement, &connection);
    case DescriptorKind::kImplementationRow:
        return std::make_unique<ImplRowDescriptor>(value, source, connection.GetLog(), &statement, &connection);
    default:
        return std::make_unique<AppDescriptor>(value, source, connection.GetLog(),
                                               kind == DescriptorKind::kApplicationRow, &connection);
    }
}

// The prefixes of the driver's generated names, compared exactly.
bool HasReservedPrefix(const orvane_wstring& name)
{
    return name.StartsWith(orvane_wstring("SQL_CUR")) || name.StartsWith(orvane_wstring("SQLCUR"));
}
} // namespace

Statement::Statement(HandleValue handle, Connection& connection)
    : m_handle(handle), m_connection(connection), m_dsiStatement(connection.GetDSIConnection().CreateStatement()),
      m_diagnostics(connection.GetDSIConnection().GetMessageSource(), orvane_wstring(""), orvane_wstring("")),
      m_log(m_dsiStatement->GetLog()),
      m_cursorName(orvane_wstring("SQL_CUR") + NumberConverter::ConvertUInt32ToWString(handle))
{
    m_diagnostics.SetODBCVersion(connection.GetDiagManager().GetODBCVersion());
    m_diagnostics.SetLocale(connection.GetDiagManager().GetLocale());
    m_dsiStatement->SetWarningListener(&m_diagnostics);
    m_attributes = std::make_unique<StatementAttributes>(*this, connection.GetAttributes());
    if (connection.GetStatementAsyncDefault())
    {
        m_attributes->SetAttribute(SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0);
    }
    Driver& driver = Driver::Current();
    std::size_t made = 0;
    try
    {
        for (; made < std::size(kImplicitKinds); ++made)
        {
            HandleMap<Descriptor>& map = MapOf(driver, kImplicitKinds[made]);
            const HandleValue value = map.AllocateHandle();
            m_implicitDescriptors[made] = MakeImplicitDescriptor(value, kImplicitKinds[made], connection, *this);
            map.Register(value, m_implicitDescriptors[made].get());
        }
    }
    catch (...)
    {
        for (std::size_t i = 0; i < made; ++i)
        {
            MapOf(driver, kImplicitKinds[i]).Unregister(m_implicitDescriptors[i]->GetHandle());
        }
        throw;
    }
    m_currentAPD = static_cast<AppDescriptor*>(&GetImplicitDescriptor(DescriptorKind::kApplicationParameter));
    m_currentARD = static_cast<AppDescriptor*>(&GetImplicitDescriptor(DescriptorKind::kApplicationRow));
}

Statement::~Statement()
{
    // Explicit descriptors in use forget this statement; they stay usable by others.
    for (AppDescriptor* current : {m_currentAPD, m_currentARD})
    {
        if (current != nullptr && current->IsUserAllocated())
        {
            current->UnregisterListener(*this);
        }
    }
    if (Driver* driver = Driver::GetExistingDriver())
    {
        for (std::size_t i = 0; i < std::size(kImplicitKinds); ++i)
        {
            if (m_implicitDescriptors[i] != nullptr)
            {
                MapOf(*driver, kImplicitKinds[i]).Unregister(m_implicitDescriptors[i]->GetHandle());
            }
        }
    }
    for (std::unique_ptr<Descriptor>& descriptor : m_implicitDescriptors)
    {
        descriptor.reset();
    }
    m_attributes.reset();
    m_dsiStatement->SetWarningListener(nullptr);
}

Descriptor& Statement::GetImplicitDescriptor(DescriptorKind kind)
{
    return *m_implicitDescriptors[static_cast<std::size_t>(kind)];
}

ImplParamDescriptor& Statement::GetIPD()
{
    return static_cast<ImplParamDescriptor&>(GetImplicitDescriptor(DescriptorKind::kImplementationParameter));
}

ImplRowDescriptor& Statement::GetIRD()
{
    return static_cast<ImplRowDescriptor&>(GetImplicitDescriptor(DescriptorKind::kImplementationRow));
}

AppDescriptor& Statement::GetCurrentARD()
{
    return *m_currentARD;
}

AppDescriptor& Statement::GetCurrentAPD()
{
    return *m_currentAPD;
}

namespace
{
void MakeCurrent(AppDescriptor*& current, AppDescriptor& next, IDescriptorStatement& statement)
{
    if (current != nullptr && current->IsUserAllocated())
    {
        current->UnregisterListener(statement);
    }
    if (next.IsUserAllocated())
    {
        next.RegisterListener(statement);
    }
    current = &next;
}
} // namespace

void Statement::SetAppRowDescriptor(AppDescriptor& descriptor)
{
    MakeCurrent(m_currentARD, descriptor, *this);
}

void Statement::SetAppParamDescriptor(AppDescriptor& descriptor)
{
    MakeCurrent(m_currentAPD, descriptor, *this);
}

void Statement::DropDescriptor(Descriptor& descriptor)
{
    if (!descriptor.IsUserAllocated())
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("DropImplicitAppDesc")));
    }
    bool found = false;
    if (&descriptor == m_currentAPD)
    {
        SetAppParamDescriptor(static_cast<AppDescriptor&>(GetImplicitDescriptor(DescriptorKind::kApplicationParameter)));
        found = true;
    }
    if (&descriptor == m_currentARD)
    {
        SetAppRowDescriptor(static_cast<AppDescriptor&>(GetImplicitDescriptor(DescriptorKind::kApplicationRow)));
        found = true;
    }
    if (!found)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("ExplAppDescNotFound")));
    }
}

bool Statement::AreBookmarksOff()
{
    const AttributeData* bookmarks = m_attributes->GetKeptAttribute(SQL_ATTR_USE_BOOKMARKS);
    return bookmarks == nullptr || bookmarks->GetUIntNativeValue() == SQL_UB_OFF;
}

template <typename Body>
SQLRETURN Statement::RunMethod(const char* name, Body body)
{
    CriticalSectionLock lock(m_lock);
    m_diagnostics.Clear();
    try
    {
        const SQLRETURN result = body();
        return result == SQL_SUCCESS && m_diagnostics.HasWarning() ? SQL_SUCCESS_WITH_INFO : result;
    }
    catch (...)
    {
        PostCurrentException(m_diagnostics, m_log, "Statement", name);
    }
    return SQL_ERROR;
}

bool Statement::IsCursorOpen()
{
    CriticalSectionLock cancel(m_cancelLock);
    return m_cursorOpen;
}

void Statement::SetCursorOpen(bool open)
{
    bool changed = false;
    {
        CriticalSectionLock cancel(m_cancelLock);
        changed = m_cursorOpen != open;
        m_cursorOpen = open;
    }
    // The connection's count follows outside the cancel lock.
    if (changed)
    {
        open ? m_connection.GetStateTracker().CursorOpened() : m_connection.GetStateTracker().CursorClosed();
    }
}

SQLRETURN Statement::SQLCloseCursor()
{
    return RunMethod("SQLCloseCursor", [&] {
        SetCursorOpen(false);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    return RunMethod("SQLSetStmtAttrW", [&] {
        m_attributes->SetAttribute(attribute, value, length);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                     SQLINTEGER* stringLength)
{
    return RunMethod("SQLGetStmtAttrW", [&] {
        m_attributes->GetAttributeValue(attribute, value, bufferLength, stringLength);
        return SQLRETURN{SQL_SUCCESS};
    });
}

SQLRETURN Statement::SQLExecute()
{
    return RunMethod("SQLExecute", [&]() -> SQLRETURN {
        // A statement that was never prepared: the statement states answer this.
        ORVANE_THROW(OdbcError(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr"));
    });
}

SQLRETURN Statement::SQLExecDirectW(SQLWCHAR*, SQLINTEGER)
{
    return RunMethod("SQLExecDirectW", [&]() -> SQLRETURN {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("NoQueryExecutor")));
    });
}

SQLRETURN Statement::ExecuteCatalogFunction(std::int32_t, const std::vector<Variant>&)
{
    return RunMethod("ExecuteCatalogFunction", [&]() -> SQLRETURN {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("NoQueryExecutor")));
    });
}

void Statement::EndTransaction(SQLSMALLINT completionType, bool flag)
{
    CriticalSectionLock lock(m_lock);
    {
        CriticalSectionLock cancel(m_cancelLock);
        m_lastTransactionEnd = std::make_pair(completionType, flag);
    }
    const std::shared_ptr<const AttributeData> behavior =
        m_connection.GetInfo(completionType == SQL_COMMIT ? SQL_CURSOR_COMMIT_BEHAVIOR : SQL_CURSOR_ROLLBACK_BEHAVIOR);
    if (behavior == nullptr || behavior->GetUInt16Value() != SQL_CB_PRESERVE)
    {
        SetCursorOpen(false);
    }
}

std::optional<std::pair<SQLSMALLINT, bool>> Statement::GetLastTransactionEnd()
{
    CriticalSectionLock cancel(m_cancelLock);
    return m_lastTransactionEnd;
}

orvane_wstring Statement::GetCursorName()
{
    std::lock_guard<std::mutex> guard(m_nameLock);
    return m_cursorName;
}

void Statement::SetCursorName(const orvane_wstring& name)
{
    CriticalSectionLock lock(m_lock);
    if (HasReservedPrefix(name))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_CURSOR_NAME, "CursorNameBeginWithReservedPrefix"));
    }
    {
        std::lock_guard<std::mutex> guard(m_nameLock);
        m_cursorName = name;
    }
    m_dsiStatement->SetCursorName(name);
}
} // namespace Orvane::ODBC
