// The one place that defines the output columns of every catalog and metadata table: their names
// in ODBC 3, ODBC 2 and OLE DB naming, their SQL types, lengths and nullability.
#pragma once

#include "dsi/catalog/DSIMetadataTableID.h"
#include "dsi/catalog/DSIOutputMetadataColumn.h"

namespace Orvane::DSI
{
class IStatement;

class DSIOutputMetadataColumnFactory
{
public:
    // Appends the columns of the table in order. Tables 15 to 17 always take ODBC 3 names. A table
    // id outside 0 to 17 throws "InvalidMetadataTableID"; on a failure the columns appended so far
    // stay in the list. The character columns are wide (SQL_WVARCHAR, SQL_WCHAR) or, for a data
    // source that lists only narrow character types, narrow (SQL_VARCHAR, SQL_CHAR).
    static void PopulateDSIOutputMetadataColumnList(IStatement& statement, DSIMetadataTableID tableId, bool isOleDb,
                                                    bool isOdbc3, DSIOutputMetadataColumns& columns,
                                                    bool wideText = true);

    // The column of a tag, named for the table and the flags; a tag without a column throws
    // "InvalidColumnTag".
    static std::unique_ptr<DSIOutputMetadataColumn> CreateDSIMetadataColumn(IStatement& statement,
                                                                           DSIMetadataTableID tableId,
                                                                           DSIOutputMetadataColumnTag tag,
                                                                           std::int32_t derivedColumnId,
                                                                           bool isOleDb, bool isOdbc3,
                                                                           bool wideText = true);

    // The connection's name-length property of that key; 0 means 1024.
    static std::uint16_t GetMaxNameLength(IStatement& statement, std::int32_t propertyKey);

    static std::unique_ptr<DSIOutputMetadataColumn> CreateCharacterColumn(DSIOutputMetadataColumnTag tag,
                                                                         std::int32_t derivedColumnId,
                                                                         std::uint16_t length,
                                                                         const Support::orvane_wstring& name,
                                                                         bool isNullable, bool isVarying,
                                                                         bool isWide = true);
};
} // namespace Orvane::DSI
