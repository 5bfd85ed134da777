// Base of a driver's connection, as far as the SQL parser reads it: the connection properties, an
// ordered map from property id to an owned value, filled with the defaults of the SQL limits.
#pragma once

#include "support/attributes/AttributeData.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Orvane::DSI
{
// Property ids of the SQL limits (each answers the SQLGetInfo information type in its name).
enum DSIConnPropertyKey : std::int32_t
{
    kDSIConnKeywords = 62,
    kDSIConnMaxBinaryLiteralLen = 65,
    kDSIConnMaxCatalogNameLen = 66,
    kDSIConnMaxCharLiteralLen = 67,
    kDSIConnMaxColumnNameLen = 68,
    kDSIConnMaxColumnsInGroupBy = 69,
    kDSIConnMaxColumnsInIndex = 70,
    kDSIConnMaxColumnsInOrderBy = 71,
    kDSIConnMaxColumnsInSelect = 72,
    kDSIConnMaxColumnsInTable = 73,
    kDSIConnMaxCursorNameLen = 75,
    kDSIConnMaxIdentifierLen = 76,
    kDSIConnMaxIndexSize = 77,
    kDSIConnMaxProcedureNameLen = 78,
    kDSIConnMaxRowSize = 79,
    kDSIConnMaxRowSizeIncludesLong = 80,
    kDSIConnMaxSchemaNameLen = 81,
    kDSIConnMaxStatementLen = 82,
    kDSIConnMaxTableNameLen = 83,
    kDSIConnMaxTablesInSelect = 84,
    kDSIConnMaxUserNameLen = 85,
};

class DSIConnection
{
public:
    DSIConnection();
    DSIConnection(const DSIConnection&) = delete;
    DSIConnection& operator=(const DSIConnection&) = delete;
    virtual ~DSIConnection() = default;

    // The stored value (still owned by the connection); an id it does not hold throws
    // DSIException "DSIConnPropNotFound" with the id.
    const Support::AttributeData* GetProperty(std::int32_t id) const;

    // Takes ownership; the value it replaces is deleted.
    void SetProperty(std::int32_t id, std::unique_ptr<Support::AttributeData> value);

private:
    std::map<std::int32_t, std::unique_ptr<Support::AttributeData>> m_properties;
};
} // namespace Orvane::DSI
