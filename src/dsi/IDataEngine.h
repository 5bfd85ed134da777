// The data engine of a statement: prepares queries and answers catalog functions.
#pragma once

#include "dsi/catalog/DSIMetadataRestrictions.h"
#include "dsi/catalog/DSIMetadataTableID.h"
#include "dsi/catalog/DSIOutputMetadataColumn.h"
#include "support/attributes/Variant.h"

#include <memory>
#include <vector>

namespace Orvane::DSI
{
class DSIMetadataSource;
class IQueryExecutor;
class IResult;

class IDataEngine
{
public:
    virtual ~IDataEngine() = default;

    // The finished result of a catalog function: the table id (0 to 17), its arguments in the
    // order of its parameters, the search-pattern escape and identifier quote of the connection,
    // and whether SQL_ATTR_METADATA_ID is on.
    virtual std::unique_ptr<IResult> MakeNewMetadataResult(DSIMetadataTableID tableId,
                                                           const std::vector<Support::Variant>& restrictions,
                                                           const Support::orvane_wstring& escape,
                                                           const Support::orvane_wstring& identifierQuote,
                                                           bool identifiers) = 0;
    virtual std::unique_ptr<IQueryExecutor> Prepare(const Support::orvane_wstring& sql) = 0;
    // The next Prepare is for SQLExecDirect.
    virtual void SetDirectExecute() = 0;
    // The driver's source for a catalog call, or null when it has none.
    virtual std::unique_ptr<DSIMetadataSource> MakeNewMetadataTable(DSIMetadataTableID tableId,
                                                                    const DSIMetadataRestrictions& restrictions,
                                                                    const Support::orvane_wstring& escape,
                                                                    const Support::orvane_wstring& identifierQuote,
                                                                    bool identifiers) = 0;
    // The result over the source, the columns and the filters (the result takes them).
    virtual std::unique_ptr<IResult> GetMetadataResultImplementation(DSIMetadataTableID tableId,
                                                                     const DSIMetadataRestrictions& restrictions,
                                                                     std::unique_ptr<DSIMetadataSource> source,
                                                                     DSIOutputMetadataColumns& columns,
                                                                     DSIMetadataFilters& filters) = 0;
    virtual bool IsOdbc3Behavior() = 0;
};
} // namespace Orvane::DSI
