/*
 * Holds two constant maps, each built on its first call and returned by reference from then on,
 * and a general finder for maps from integer to integer.
 */
#include "dsi/DSIStmtProperties.h"

#include "support/OdbcTypes.h"

namespace Orvane::DSI
{
const std::map<std::int32_t, std::int32_t>& GetStatementAttributeTable()
{
    static const std::map<std::int32_t, std::int32_t> table = {
        {SQL_ATTR_QUERY_TIMEOUT, kStmtQueryTimeout},
        {SQL_ATTR_MAX_ROWS, kStmtMaxRows},
        {SQL_ATTR_MAX_LENGTH, kStmtMaxLength},
        {SQL_ATTR_RETRIEVE_DATA, kStmtRetrieveData},
    };
    return table;
}

const std::map<std::int32_t, StatementPropertyLimits>& GetStatementPropertyLimitTable()
{
    // The id of the maximum comes first in each pair. kStmtRetrieveData has no entry, since it has
    // no limits to compare with.
    static const std::map<std::int32_t, StatementPropertyLimits> table = {
        {kStmtMaxLength, {kStmtMaxLengthMax, kStmtMaxLengthMin}},
        {kStmtMaxRows, {kStmtMaxRowsMax, kStmtMaxRowsMin}},
        {kStmtQueryTimeout, {kStmtQueryTimeoutMax, kStmtQueryTimeoutMin}},
        {kStmtRowsetSize, {kStmtRowsetSizeMax, kStmtRowsetSizeMin}},
    };
    return table;
}

// On a miss, value keeps what the caller put there.
bool LookupIntMap(const std::map<std::int32_t, std::int32_t>& map, std::int32_t key, std::int32_t& value)
{
    const auto found = map.find(key);
    if (found == map.end())
    {
        return false;
    }
    value = found->second;
    return true;
}
} // namespace Orvane::DSI
