/*
 * Turns a statement's text into a query executor and a catalog call into the metadata source that
 * answers it. Prepared text loses its catalog name first, and the restrictions of a catalog call
 * pass through ToServerRestrictions before a source sees them. The client and the settings are
 * held by reference and handed on to whatever the engine makes that needs them.
 */
#include "vazedez/engine/QNDataEngine.h"

#include "driver_support/DSLog.h"
#include "dsi/IStatement.h"
#include "vazedez/catalog/QNCatalogName.h"
#include "vazedez/catalog/QNCatalogSources.h"
#include "vazedez/engine/QNQueryExecutor.h"
#include "vazedez/catalog/QNTypeInfoMetadataSource.h"

namespace Orvane::Vazedez
{
using namespace DSI;

namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNDataEngine";
#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)
} // namespace

DSIMetadataRestrictions ToServerRestrictions(const DSIMetadataRestrictions& restrictions)
{
    // Works on a copy, so the caller's map stays as it was. Looking entries up with find, not by
    // index, keeps a restriction that was not given absent instead of adding an empty one.
    DSIMetadataRestrictions own = restrictions;
    if (const auto schema = own.find(DSI_SCHEMA_NAME_COLUMN_TAG);
        schema != own.end() && schema->second.IsEqual(Support::orvane_wstring(kCatalogName), false))
    {
        schema->second = Support::orvane_wstring(u"");
    }
    if (const auto catalog = own.find(DSI_CATALOG_NAME_COLUMN_TAG); catalog != own.end())
    {
        catalog->second = Support::orvane_wstring(u"");
    }
    return own;
}

QNDataEngine::QNDataEngine(IStatement* statement, IQNAvaticaClient& client, const QNConnectionSettings& settings)
    : DSIDataEngine(statement), m_client(client), m_settings(settings)
{
    DriverSupport::LogEntrance(GetLog(), QN_SITE("QNDataEngine"));
}

std::unique_ptr<IQueryExecutor> QNDataEngine::Prepare(const Support::orvane_wstring& sql)
{
    DriverSupport::LogEntrance(GetLog(), QN_SITE("Prepare"));
    return std::make_unique<QNQueryExecutor>(StripCatalogName(sql), m_client, GetLog(), GetStatement());
}

std::unique_ptr<DSIMetadataSource> QNDataEngine::MakeNewMetadataTable(DSIMetadataTableID tableId,
                                                                      const DSIMetadataRestrictions& restrictions,
                                                                      const Support::orvane_wstring&,
                                                                      const Support::orvane_wstring&, bool)
{
    DriverSupport::LogEntrance(GetLog(), QN_SITE("MakeNewMetadataTable"));
    // This call owns the copy, so the one case that runs can move it into its source.
    DSIMetadataRestrictions own = ToServerRestrictions(restrictions);
    switch (tableId)
    {
    case DSI_TABLES_METADATA:
        return std::make_unique<QNTablesMetadataSource>(std::move(own), m_client, m_settings);
    case DSI_CATALOGONLY_METADATA:
        return std::make_unique<QNCatalogOnlyMetadataSource>(std::move(own));
    case DSI_SCHEMAONLY_METADATA:
        return std::make_unique<QNSchemaOnlyMetadataSource>(std::move(own), m_client, m_settings);
    case DSI_TABLETYPEONLY_METADATA:
        return std::make_unique<DSITableTypeOnlyMetadataSource>(std::move(own));
    case DSI_COLUMNS_METADATA:
        // The last argument is true here when the behavior is not ODBC 3, but true for ODBC 3 in
        // the type information case below, so the two flags must not be made alike.
        return std::make_unique<QNColumnsMetadataSource>(std::move(own), m_client, m_settings, !IsOdbc3Behavior());
    case DSI_TYPE_INFO_METADATA:
        return std::make_unique<QNTypeInfoMetadataSource>(std::move(own), m_settings, IsOdbc3Behavior());
    default:
        return std::make_unique<DSIEmptyMetadataSource>(std::move(own));
    }
}
} // namespace Orvane::Vazedez
