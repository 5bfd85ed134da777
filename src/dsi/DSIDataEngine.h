// Base of a driver's data engine. It answers every catalog function around the driver's metadata
// source: filters from the arguments, a restriction map for the driver, the catalog's output
// columns, a filtered result, and for an OLE DB client a schema adapter. A driver supplies Prepare
// and MakeNewMetadataTable.
#pragma once

#include "dsi/IDataEngine.h"

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::DSI
{
class IStatement;

class DSIDataEngine : public IDataEngine
{
public:
    // Reads the client kind (kEnvClientKind) and the ODBC version (kEnvOdbcVersion) of the
    // statement's environment; a missing property throws "DSIEnvPropNotFound".
    explicit DSIDataEngine(IStatement* statement);

    std::unique_ptr<IResult> MakeNewMetadataResult(DSIMetadataTableID tableId,
                                                   const std::vector<Support::Variant>& restrictions,
                                                   const Support::orvane_wstring& escape,
                                                   const Support::orvane_wstring& identifierQuote,
                                                   bool identifiers) override;
    void SetDirectExecute() override { m_directExecute = true; }
    // A table id above 17 throws "InvalidMetadataTableID"; without a source the result has the
    // catalog's columns and no rows.
    std::unique_ptr<IResult> GetMetadataResultImplementation(DSIMetadataTableID tableId,
                                                             const DSIMetadataRestrictions& restrictions,
                                                             std::unique_ptr<DSIMetadataSource> source,
                                                             DSIOutputMetadataColumns& columns,
                                                             DSIMetadataFilters& filters) override;
    bool IsOdbc3Behavior() override { return m_odbc3; }

    // The statement's logger.
    Support::ILogger* GetLog();

protected:
    IStatement* GetStatement() const { return m_statement; }
    // Whether the catalog results' character columns are wide: a driver whose SQLGetTypeInfo
    // lists only narrow character types describes them narrow.
    virtual bool HasWideCatalogText() { return true; }
    bool IsDirectExecute() const { return m_directExecute; }

private:
    // Driver property kDriverFilterCatalogRows is 1: the DSI layer filters every catalog row.
    bool IsDsiFiltering();
    // SQLGetTypeInfo's data type for the ODBC version of the application.
    std::vector<Support::Variant> TypeInfoRestrictions(const std::vector<Support::Variant>& restrictions,
                                                       std::int32_t wrapKind);

    IStatement* m_statement;
    bool m_directExecute = false;
    std::int32_t m_clientKind;
    bool m_odbc3;
};
} // namespace Orvane::DSI
