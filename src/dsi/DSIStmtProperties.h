// The statement properties, their limit properties, and the two process-wide tables that map ODBC
// statement attributes to properties and properties to their limits.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace Orvane::DSI
{
enum DSIStmtPropertyKey : std::int32_t
{
    kStmtMaxLength = 1,       // SQL_ATTR_MAX_LENGTH
    kStmtMaxRows = 2,         // SQL_ATTR_MAX_ROWS
    kStmtQueryTimeout = 3,    // SQL_ATTR_QUERY_TIMEOUT
    kStmtReserved4 = 4,
    kStmtRetrieveData = 5,    // SQL_ATTR_RETRIEVE_DATA; every value is supported
    kStmtRowsetSize = 6,      // the rowset size told before fetching
    kStmtMaxLengthMax = 100,  // the limits: 0 as a maximum means none
    kStmtMaxLengthMin = 101,
    kStmtMaxRowsMax = 102,
    kStmtMaxRowsMin = 103,
    kStmtQueryTimeoutMax = 104,
    kStmtQueryTimeoutMin = 105,
    kStmtRowsetSizeMax = 106, // no default: a driver may set them
    kStmtRowsetSizeMin = 107,
};

// The ids of a property's (maximum, minimum) limit properties.
using StatementPropertyLimits = std::pair<std::int32_t, std::int32_t>;

// ODBC statement attribute -> statement property id.
const std::map<std::int32_t, std::int32_t>& GetStatementAttributeTable();
// Statement property id -> its limit properties.
const std::map<std::int32_t, StatementPropertyLimits>& GetStatementPropertyLimitTable();

// True and value set when the key is in the map.
bool LookupIntMap(const std::map<std::int32_t, std::int32_t>& map, std::int32_t key, std::int32_t& value);
} // namespace Orvane::DSI
