// The data engine of a Vazedez statement: prepares statements (without the catalog name) into
// query executors, and answers each catalog function with its source.
#pragma once

#include "dsi/DSIDataEngine.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/base/QNConnectionSettings.h"

namespace Orvane::Vazedez
{
class QNDataEngine : public DSI::DSIDataEngine
{
public:
    // The client and the settings are the connection's and outlive the engine.
    QNDataEngine(DSI::IStatement* statement, IQNAvaticaClient& client, const QNConnectionSettings& settings);

    // The statement prepared on the server; its failure propagates.
    std::unique_ptr<DSI::IQueryExecutor> Prepare(const Support::orvane_wstring& sql) override;
    // Catalogs, schemas, tables, table types, columns and type information; every other catalog
    // function has no rows and sends nothing. A catalog restriction, and a schema restriction
    // naming the catalog, become empty.
    std::unique_ptr<DSI::DSIMetadataSource> MakeNewMetadataTable(DSI::DSIMetadataTableID tableId,
                                                                 const DSI::DSIMetadataRestrictions& restrictions,
                                                                 const Support::orvane_wstring& escape,
                                                                 const Support::orvane_wstring& identifierQuote,
                                                                 bool identifiers) override;

protected:
    // As the character types SQLGetTypeInfo lists: wide only under UseUnicodeSqlCharacterTypes.
    bool HasWideCatalogText() override { return m_settings.UseUnicodeSqlCharacterTypes; }

private:
    IQNAvaticaClient& m_client;
    const QNConnectionSettings& m_settings;
};

// The restrictions of a catalog call as the sources take them: a catalog restriction becomes the
// empty text, and so does a schema restriction naming the catalog (in any letter case).
DSI::DSIMetadataRestrictions ToServerRestrictions(const DSI::DSIMetadataRestrictions& restrictions);
} // namespace Orvane::Vazedez
