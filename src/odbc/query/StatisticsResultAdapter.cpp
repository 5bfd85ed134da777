/*
 * Cuts one column out of a wrapped result: a request for column 9 is answered here and never
 * reaches the wrapped RetrieveData.
 */
#include "odbc/query/StatisticsResultAdapter.h"

#include "support/typed_data/SqlData.h"

namespace Orvane::ODBC
{
namespace
{
constexpr std::uint16_t kAscOrDescColumn = 9;
}

bool StatisticsResultAdapter::RetrieveData(std::uint16_t column, Support::SqlData& target, std::int64_t offset,
                                           std::int64_t maxSize)
{
    if (column == kAscOrDescColumn)
    {
        // Offset and maxSize play no part, since a NULL has no data to cut into pieces.
        target.SetNull(true);
        return false;
    }
    return m_wrapped->RetrieveData(column, target, offset, maxSize);
}
} // namespace Orvane::ODBC
