/*
 * Builds the result of a catalog request as a chain of wrapped results. MakeNewMetadataResult
 * turns the restrictions into filters and a restriction map, asks for a source of rows, and wraps
 * that source in filtering, then sorting for clients other than OLE DB, then the schema adapter.
 * The client kind and ODBC version, read from the environment at construction, steer the type
 * codes, columns and wrapping. A failure on the way is logged and thrown on.
 */
#include "dsi/DSIDataEngine.h"

#include "dsi/DSIDriverProperties.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/DSIException.h"
#include "dsi/DSILog.h"
#include "dsi/IConnection.h"
#include "dsi/IDriver.h"
#include "dsi/IEnvironment.h"
#include "dsi/IStatement.h"
#include "dsi/catalog/CatalogSortOrder.h"
#include "dsi/catalog/DSIMetadataFilter.h"
#include "dsi/catalog/DSIMetadataFilterFactory.h"
#include "dsi/catalog/DSIMetadataRestrictionGenerator.h"
#include "dsi/catalog/DSIOutputMetadataColumnFactory.h"
#include "dsi/catalog/FilteredMetadataResult.h"
#include "dsi/catalog/SortedMetadataResult.h"
#include "dsi/catalog/oledb/CreateSchemaResultAdapter.h"
#include "support/OdbcTypes.h"
#include "support/logging/LogCurrentException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DSI
{
using Support::NumberConverter;
using Support::orvane_wstring;

namespace
{
// Follows statement, connection and environment without null checks, so the statement must already
// belong to a connection.
IEnvironment& EnvironmentOf(IStatement& statement)
{
    return *statement.GetParentConnection()->GetParentEnvironment();
}

// The ODBC 2 and ODBC 3 codes of the date, time and timestamp types, either way.
std::int16_t DateTimeCodeFor(std::int16_t code, bool odbc3)
{
    if (odbc3)
    {
        // With ODBC 3, SQL_DATE (9) becomes SQL_TYPE_DATE (91). A code already in the wanted form,
        // or of another type such as SQL_VARCHAR (12), passes unchanged.
        return code == SQL_DATE ? SQL_TYPE_DATE : code == SQL_TIME ? SQL_TYPE_TIME : code == SQL_TIMESTAMP ? SQL_TYPE_TIMESTAMP : code;
    }
    return code == SQL_TYPE_DATE ? SQL_DATE : code == SQL_TYPE_TIME ? SQL_TIME : code == SQL_TYPE_TIMESTAMP ? SQL_TIMESTAMP : code;
}
} // namespace

// Both values are read once, so a later change of the environment's version does not reach this
// engine. Any version other than SQL_OV_ODBC2 counts as ODBC 3, which covers 3.80 too.
DSIDataEngine::DSIDataEngine(IStatement* statement)
    : m_statement(statement), m_clientKind(EnvironmentOf(*statement).GetProperty(kEnvClientKind)->GetInt32Value()),
      m_odbc3(EnvironmentOf(*statement).GetProperty(kEnvOdbcVersion)->GetInt32Value() != SQL_OV_ODBC2)
{
}

Support::ILogger* DSIDataEngine::GetLog()
{
    return m_statement->GetLog();
}

bool DSIDataEngine::IsDsiFiltering()
{
    // Only the value 1 turns this on. It is read anew on each call, and one request asks twice,
    // for the restriction generator and for the filtered result, so it should not change in
    // between.
    return EnvironmentOf(*m_statement).GetParentDriver()->GetProperty(kDriverFilterCatalogRows)->GetUInt32Value() == 1;
}

std::vector<Support::Variant> DSIDataEngine::TypeInfoRestrictions(const std::vector<Support::Variant>& restrictions,
                                                                  std::int32_t wrapKind)
{
    if (wrapKind == kOleDbClientKind)
    {
        // An OLE DB request asks for all types whatever its restrictions say; the caller still
        // hands the original restrictions to the schema adapter.
        return {Support::Variant(std::int16_t{SQL_ALL_TYPES})};
    }
    std::vector<Support::Variant> converted;
    converted.reserve(restrictions.size());
    for (const Support::Variant& restriction : restrictions)
    {
        // Restrictions arrive as text: "9" from an ODBC 3 application is parsed to 9 and leaves as
        // 91.
        const std::int16_t code = NumberConverter::ConvertWStringToInt16(restriction.GetWStringValue());
        converted.emplace_back(DateTimeCodeFor(code, m_odbc3));
    }
    return converted;
}

std::unique_ptr<IResult> DSIDataEngine::MakeNewMetadataResult(DSIMetadataTableID tableId,
                                                              const std::vector<Support::Variant>& restrictions,
                                                              const orvane_wstring& escape,
                                                              const orvane_wstring& identifierQuote, bool identifiers)
{
    ORVANE_DSI_ENTRY(GetLog(), "DSIDataEngine", "MakeNewMetadataResult");
    try
    {
        // Stays 0 unless identifiers is set, even for an OLE DB client. The columns and the
        // sorting below go by m_clientKind instead, so the two can differ within one request.
        const std::int32_t wrapKind = identifiers ? m_clientKind : 0;
        // Only type information has its restrictions converted. The filters and the map work on
        // this copy, while the sort order and the adapter take the caller's originals.
        const std::vector<Support::Variant> used =
            tableId == DSI_TYPE_INFO_METADATA ? TypeInfoRestrictions(restrictions, wrapKind) : restrictions;
        DSIMetadataFilters filters;
        DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(tableId, used, escape, identifierQuote, identifiers,
                                                                m_odbc3, filters);
        DSIMetadataRestrictions map;
        // Needs the filters already filled, and must itself run before the source is made, which
        // receives the map.
        DSIMetadataRestrictionGenerator(map, IsDsiFiltering()).Generate(tableId, used, filters);
        std::unique_ptr<DSIMetadataSource> source =
            MakeNewMetadataTable(tableId, map, escape, identifierQuote, identifiers);
        DSIOutputMetadataColumns columns;
        DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
            *m_statement, tableId, m_clientKind == kOleDbClientKind, IsOdbc3Behavior(), columns,
            HasWideCatalogText());
        std::unique_ptr<IResult> result =
            GetMetadataResultImplementation(tableId, map, std::move(source), columns, filters);
        if (m_clientKind != kOleDbClientKind)
        {
            // ODBC defines the order of each catalog result; sources and servers answer in
            // their own.
            result = std::make_unique<SortedMetadataResult>(std::move(result),
                                                            CatalogSortColumns(tableId, restrictions));
        }
        // Goes on last, so the adapter sees rows already filtered and, where it applies, sorted.
        return CreateSchemaResultAdapter(wrapKind, tableId, restrictions, std::move(result));
    }
    catch (...)
    {
        // Every filter, column and source made so far is gone with its owner.
        Support::LogCurrentException(GetLog(), kDsiNamespace, "DSIDataEngine", "MakeNewMetadataResult");
        throw;
    }
}

std::unique_ptr<IResult> DSIDataEngine::GetMetadataResultImplementation(DSIMetadataTableID tableId,
                                                                        const DSIMetadataRestrictions& restrictions,
                                                                        std::unique_ptr<DSIMetadataSource> source,
                                                                        DSIOutputMetadataColumns& columns,
                                                                        DSIMetadataFilters& filters)
{
    // A null source means there are no rows to offer and gives an empty result that still has its
    // columns. This comes before the id check, so an invalid table id throws only when a source
    // was made for it.
    if (!source)
    {
        return std::make_unique<FilteredMetadataResult>(std::make_unique<DSIEmptyMetadataSource>(restrictions), columns,
                                                        filters, GetLog(), true);
    }
    if (!IsValidMetadataTableID(tableId))
    {
        ORVANE_THROW(DSIException(orvane_wstring("InvalidMetadataTableID"),
                                  {NumberConverter::ConvertInt32ToWString(tableId)}));
    }
    return std::make_unique<FilteredMetadataResult>(std::move(source), columns, filters, GetLog(), IsDsiFiltering());
}
} // namespace Orvane::DSI
