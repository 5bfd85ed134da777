/*
 * Runs a statement's current query: it walks the DSI results one at a time and serves rowset
 * fetches through a forward-only cursor over the current one. The first fetch creates the cursor
 * from the statement's attributes and the driver's properties, and later fetches reuse it until it
 * is deleted. A prepared query owns the DSI executor, a context that answers from the statement,
 * and the parameter executor that refers to both. The cursor reads a result owned by the data
 * engine, so it is deleted before the results advance or the executor goes. The statement is held
 * by reference and must outlive the manager, whose teardown still touches its descriptor.
 */
#include "odbc/query/QueryManager.h"

#include "dsi/DSIDriverProperties.h"
#include "dsi/DSIStmtProperties.h"
#include "dsi/IConnection.h"
#include "dsi/IDriver.h"
#include "dsi/IQueryExecutor.h"
#include "dsi/IStatement.h"
#include "dsi/results/IResults.h"
#include "odbc/connection/Connection.h"
#include "odbc/cursor/ForwardOnlyCursor.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/environment/EnvironmentAttributes.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/query/QueryExecutor.h"
#include "odbc/statement/Statement.h"
#include "support/attributes/AttributeData.h"
#include "support/attributes/AttributeInteger.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using Support::AttributeData;
using Support::orvane_wstring;

namespace
{
// Being noreturn lets functions that return a reference end in this call without a return
// statement.
[[noreturn]] void ThrowInternal(const char* key)
{
    ORVANE_THROW(ODBCInternalException(orvane_wstring(key)));
}

// A DSI driver property as a number, or its table default when the driver answers none.
std::int64_t DriverNumber(DSI::DSIDriverPropertyKey id)
{
    const AttributeData* value = Driver::Current().GetDSIDriver().GetProperty(id);
    return value != nullptr ? Support::GetIntegerValue(*value) : DSI::DriverPropertyDefault(id);
}

// An absent attribute counts as 0, which ODBC defines as a forward-only cursor, no row limit and
// bookmarks off, so the callers below need no defaults of their own.
SQLULEN AttributeNumber(Statement& statement, std::int32_t attribute)
{
    const AttributeData* value = statement.GetAttributes().GetAttributeDataLocked(attribute);
    return value != nullptr ? static_cast<SQLULEN>(value->GetUIntNativeValue()) : 0;
}
} // namespace

QueryManager::QueryManager(Statement& statement) : m_statement(statement)
{
    // Without this property the size stays at the member's initial 1.
    if (const AttributeData* size = statement.GetDSIStatement().GetProperty(DSI::kStmtRowsetSize))
    {
        m_rowsetSize = static_cast<SQLULEN>(size->GetUIntNativeValue());
    }
}

// Defined here because destroying the cursor pointer needs the complete cursor type, which the
// header only forward-declares.
QueryManager::~QueryManager() = default;

QueryExecutor& QueryManager::GetQueryExecutor()
{
    ThrowInternal("NoQueryExecutor");
}

DSI::IQueryExecutor& QueryManager::GetDSIQueryExecutor()
{
    ThrowInternal("NoQueryExecutor");
}

// The checks come before the old cursor is deleted, so a failed check leaves it in place.
void QueryManager::InitializeCursor()
{
    DSI::IResult* result = GetCurrentResult();
    if (result == nullptr)
    {
        ThrowInternal("NoMoreDataToFetch");
    }
    if (AttributeNumber(m_statement, SQL_ATTR_CURSOR_TYPE) != SQL_CURSOR_FORWARD_ONLY)
    {
        ThrowInternal("InvalidCursorType");
    }
    CursorSettings settings;
    settings.maxRows = AttributeNumber(m_statement, SQL_ATTR_MAX_ROWS);
    settings.bookmarks = AttributeNumber(m_statement, SQL_ATTR_USE_BOOKMARKS) == SQL_UB_VARIABLE;
    // Any value other than exactly 1 restricts the columns.
    settings.restrictedColumns = DriverNumber(DSI::kDriverGetDataExtensionsMode) != 1;
    settings.output = OutputSettings::FromDriver(Driver::Current().GetDSIDriver());
    // The lambda keeps a reference to the DSI connection and asks for the factory only when
    // called, so the connection must outlive every use of it.
    settings.bulkConverters = [&connection = m_statement.GetParentConnection().GetDSIConnection()]()
        -> Support::ISqlToCBulkConverterFactory& { return connection.GetSqlToCBulkConverterFactory(); };
    // Assigning alone would build the new cursor while the old one still existed over the result.
    DeleteCursor();
    m_cursor = std::make_unique<ForwardOnlyCursor>(*result, m_statement.GetDiagManager(), settings,
                                                   m_statement.GetLog());
}

SQLRETURN QueryManager::FetchRowset(SQLSMALLINT orientation, SQLLEN offset, SQLULEN rowsetSize,
                                    SQLUSMALLINT* rowStatus, SQLULEN* rowsFetched)
{
    AppDescriptor& ard = m_statement.GetCurrentARD();
    if (m_cursor == nullptr)
    {
        InitializeCursor();
    }
    // The data engine is told only of a change: starting from 1, a fetch of 100 rows sets the
    // property and a second fetch of 100 skips this block.
    if (rowsetSize != m_rowsetSize)
    {
        DSI::IStatement& dsi = m_statement.GetDSIStatement();
        std::unique_ptr<AttributeData> value = Support::MakeNewUIntNativeAttributeData(rowsetSize);
        // The DSI statement may supply its own form of the value; when it returns null, the
        // unsigned native one is sent.
        if (std::unique_ptr<AttributeData> similar = dsi.GetNewSimilarValue(DSI::kStmtRowsetSize, *value))
        {
            value = std::move(similar);
        }
        m_rowsetSize = rowsetSize;
        dsi.SetProperty(DSI::kStmtRowsetSize, std::move(value));
    }
    return m_cursor->FetchRowset(orientation, offset, rowsetSize, ard, rowStatus, rowsFetched);
}

void QueryManager::DeleteCursor()
{
    // The bindings are marked changed only if a cursor existed, so callers that need the mark
    // regardless set it themselves.
    if (m_cursor != nullptr)
    {
        m_statement.GetCurrentARD().SetBindingsChanged(true);
        m_cursor.reset();
    }
}

// What the parameters' executor reads of the statement.
class PreparedQueryManager::Context final : public IExecutionContext
{
public:
    Context(Statement& statement, bool searchedChange) : m_statement(statement), m_searchedChange(searchedChange) {}
    AppDescriptor& GetCurrentAPD() override { return m_statement.GetCurrentAPD(); }
    ImplParamDescriptor& GetIPD() override { return m_statement.GetIPD(); }
    DiagManager& GetDiagManager() override { return m_statement.GetDiagManager(); }
    std::int32_t GetOdbcVersion() override
    {
        const std::shared_ptr<const AttributeData> version =
            m_statement.GetParentConnection().GetEnvironment().GetAttributes().GetAttributeData(SQL_ATTR_ODBC_VERSION);
        // An environment without the attribute is treated as ODBC 3.
        return version != nullptr ? version->GetInt32Value() : SQL_OV_ODBC3;
    }
    bool IsSearchedChange() override { return m_searchedChange; }
    std::uint64_t GetLargestExactPrecision() override { return m_statement.GetLargestExactPrecision(); }

private:
    Statement& m_statement;
    bool m_searchedChange;
};

PreparedQueryManager::PreparedQueryManager(std::unique_ptr<DSI::IQueryExecutor> executor, Statement& statement,
                                           bool searchedChange)
    : QueryManager(statement), m_executor(std::move(executor)),
      m_context(std::make_unique<Context>(statement, searchedChange))
{
    // Tests the member, since the constructor parameter has already been moved from.
    if (m_executor == nullptr)
    {
        ThrowInternal("InvalidExecResults");
    }
    // QueryExecutor takes a size outside its range as the default.
    const std::int64_t bufferSize = DriverNumber(DSI::kDriverConversionBufferSize);
    // The range is checked before narrowing: 65536 passes unchanged, while 3000000000 exceeds
    // INT32_MAX and becomes 0 instead of a wrapped number.
    m_queryExecutor = std::make_unique<QueryExecutor>(
        *m_executor, *m_context,
        bufferSize > 0 && bufferSize <= INT32_MAX ? static_cast<std::int32_t>(bufferSize) : 0);
}

PreparedQueryManager::~PreparedQueryManager()
{
    // The cursor reads a result of the DSI executor: it goes first.
    DeleteCursor();
    GetStatement().GetCurrentARD().SetBindingsChanged(true);
    // The parameter executor holds a reference to the DSI executor, so it is destroyed before it.
    m_queryExecutor.reset();
    m_executor.reset();
}

DSI::IResult* PreparedQueryManager::GetCurrentResult()
{
    DSI::IResults* results = m_executor->GetResults();
    return results != nullptr ? results->GetCurrentResult() : nullptr;
}

bool PreparedQueryManager::MoveToNextResult()
{
    // This happens before the move is tried, so the cursor is gone even when the answer is false.
    DeleteCursor();
    GetStatement().GetCurrentARD().SetBindingsChanged(true);
    DSI::IResults* results = m_executor->GetResults();
    return results != nullptr && results->MoveToNextResult();
}

std::uint16_t PreparedQueryManager::GetNumParams()
{
    return m_executor->GetNumParams();
}

void PreparedQueryManager::Cancel()
{
    // Only the data engine is asked: another thread may be inside the executor.
    m_queryExecutor->Cancel();
}
} // namespace Orvane::ODBC
