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
    DSI_CONN_KEYWORDS = 62,
    DSI_CONN_MAX_BINARY_LITERAL_LEN = 65,
    DSI_CONN_MAX_CATALOG_NAME_LEN = 66,
    DSI_CONN_MAX_CHAR_LITERAL_LEN = 67,
    DSI_CONN_MAX_COLUMN_NAME_LEN = 68,
    DSI_CONN_MAX_COLUMNS_IN_GROUP_BY = 69,
    DSI_CONN_MAX_COLUMNS_IN_INDEX = 70,
    DSI_CONN_MAX_COLUMNS_IN_ORDER_BY = 71,
    DSI_CONN_MAX_COLUMNS_IN_SELECT = 72,
    DSI_CONN_MAX_COLUMNS_IN_TABLE = 73,
    DSI_CONN_MAX_CURSOR_NAME_LEN = 75,
    DSI_CONN_MAX_IDENTIFIER_LEN = 76,
    DSI_CONN_MAX_INDEX_SIZE = 77,
    DSI_CONN_MAX_PROCEDURE_NAME_LEN = 78,
    DSI_CONN_MAX_ROW_SIZE = 79,
    DSI_CONN_MAX_ROW_SIZE_INCLUDES_LONG = 80,
    DSI_CONN_MAX_SCHEMA_NAME_LEN = 81,
    DSI_CONN_MAX_STATEMENT_LEN = 82,
    DSI_CONN_MAX_TABLE_NAME_LEN = 83,
    DSI_CONN_MAX_TABLES_IN_SELECT = 84,
    DSI_CONN_MAX_USER_NAME_LEN = 85,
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
