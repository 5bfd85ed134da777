// The catalog functions of the statement states: the argument checks, the SQLTables list forms,
// the data engine's metadata result and the query that holds it.
#include "dsi/IDataEngine.h"
#include "dsi/IStatement.h"
#include "dsi/results/IResult.h"
#include "odbc/catalog/CatalogFunctionUtilities.h"
#include "odbc/catalog/StatementCatalogContext.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/diagnostics/PostCurrentException.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/query/CatalogQueryManager.h"
#include "odbc/query/StatisticsResultAdapter.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementAttributes.h"
#include "odbc/statement/StatementState.h"
#include "odbc/statement/StatementStateCursor.h"
#include "odbc/statement/StatementStateSupport.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
// The host application whose SQLStatistics results must not carry ASC_OR_DESC.
bool HostNeedsStatisticsWithoutSortOrder()
{
    // The match is case-sensitive and runs over the whole path, so a folder name can satisfy it as
    // well as the file name.
    return Platform::GetApplicationPath().GetAsUTF8().find("MSACCESS") != std::string::npos;
}
} // namespace

// Runs the argument checks before it drops the old query, then builds the new one and fills the
// IRD. A failure leaves as an exception, which ExecuteCatalogFunctionOrReset turns into a
// diagnostic and a state.
void StatementState::DoExecuteCatalogFunction(std::int32_t functionId, const std::vector<Variant>& arguments)
{
    ORVANE_TRACE_ENTRY();
    Statement& statement = GetStatement();
    const AttributeData* metadataAttribute = statement.GetAttributes().GetAttributeDataLocked(SQL_ATTR_METADATA_ID);
    // An absent attribute counts as SQL_FALSE.
    const bool metadataId = metadataAttribute != nullptr && metadataAttribute->GetUIntNativeValue() == SQL_TRUE;

    StatementCatalogContext context(statement);
    const auto id = static_cast<std::uint32_t>(functionId);
    if (id == kCatalogTypeInfo && !arguments.empty())
    {
        const auto dataType = static_cast<SQLSMALLINT>(arguments[0].GetInt32Value());
        if (dataType != SQL_ALL_TYPES && !StatementStateSupport::IsKnownSqlType(dataType))
        {
            ORVANE_THROW(OdbcError(DIAG_INVALID_SQL_DATA_TYPE, "SqlTypeNotSupported"));
        }
    }
    CatalogFunctionUtilities::ValidateParametersForCatalogFunction(context, id, arguments, metadataId);
    CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(context, id, arguments);
    // The table follows the id that the shortcut check returns, not functionId itself, while the
    // two checks above work on the id that was called.
    const std::uint32_t tableId = CatalogFunctionInfo::GetDSIMetadataTableIdForCatalogFunctionId(
        static_cast<std::uint32_t>(CheckCatalogFunctionShortcuts(functionId, arguments, metadataId)));

    // A copy, because the schema list overwrites the first entry and the caller's arguments must
    // stay as given.
    std::vector<Variant> restrictions = arguments;
    if (tableId == DSI::DSI_SCHEMAONLY_METADATA && !restrictions.empty())
    {
        // The schemas of the current catalog.
        restrictions[0] = Variant(CatalogFunctionUtilities::GetCurrentCatalog(context, false));
    }
    const orvane_wstring escape = context.GetInfoText(SQL_SEARCH_PATTERN_ESCAPE);
    const orvane_wstring quote = context.GetInfoText(SQL_IDENTIFIER_QUOTE_CHAR);

    // From here on the old query is gone, so a throw before InstallQuery leaves the statement
    // without one.
    statement.DropQuery();
    // Declared ahead of the result so that, on a throw, the result is destroyed before the engine
    // that made it.
    std::unique_ptr<DSI::IDataEngine> engine = statement.GetDSIStatement().CreateDataEngine();
    if (engine == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("NoQueryExecutor")));
    }
    std::unique_ptr<DSI::IResult> result = engine->MakeNewMetadataResult(
        static_cast<DSI::DSIMetadataTableID>(tableId), restrictions, escape, quote, metadataId);
    if (result == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("NoAvailableResultSet")));
    }
    // The table test comes first, so the application path is looked up for statistics only.
    if (tableId == DSI::DSI_STATISTICS_METADATA && HostNeedsStatisticsWithoutSortOrder())
    {
        result = std::make_unique<StatisticsResultAdapter>(std::move(result));
    }
    // Read before the move empties result. The pointer outlives the move, since only ownership
    // passes to the query, and it comes from the adapter when one wraps the result.
    DSI::IColumns* columns = result->GetSelectColumns();
    auto query = std::make_unique<CatalogQueryManager>(statement, std::move(result));
    statement.GetIRD().Populate(columns);
    statement.InstallQuery(std::move(query), std::move(engine));
    // With the flag off, closing the cursor drops this query and goes to S1 instead of keeping it
    // for S3.
    statement.SetPrepared(false);
}

StateResult StatementState::ExecuteCatalogFunctionOrReset(const char* className, std::int32_t functionId,
                                                          const std::vector<Variant>& arguments)
{
    Statement& statement = GetStatement();
    try
    {
        DoExecuteCatalogFunction(functionId, arguments);
        // The S5 constructor needs the query installed above and can throw too. Inside the try,
        // its failure also ends in S1.
        return {std::make_unique<StatementState5>(statement), SQL_SUCCESS};
    }
    catch (...)
    {
        const char* const operation = "ExecuteCatalogFunction";
        PostCurrentException(statement.GetDiagManager(), statement.GetLog(), className, operation);
    }
    return {std::make_unique<StatementState1>(statement), SQL_ERROR};
}
} // namespace Orvane::ODBC
